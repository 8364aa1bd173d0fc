// The sound output. Two backends behind one interface: SDL_mixer in a window, and a silent headless
// one for tests and the script runner. Both run the players' state on frame time, so what the game
// sees (is a sound still playing, where is it) does not depend on the backend.
//
//   auto device = engine::create_audio_device(engine::AudioBackend::Sdl);
//   device->attach(scene);                       // players advance with each frame
//   const AudioClip* click = device->load_clip_resource("MG_AudioClips/MG_AC_Button");
//   auto player = device->create_player();
//   player->set_clip(click);
//   player->play();
//
// Everything here runs on the main thread.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

enum class AudioBackend { Headless, Sdl };

class AudioDevice {
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual AudioBackend backend() const = 0;

    // Loads a clip once and keeps it for the device's life. None, with one error line, when the file
    // is missing or unreadable; asking again for the same file answers none without a new line.
    const AudioClip* load_clip(const std::filesystem::path& file);
    // A clip by resource path ("MG_AudioClips/MG_AC_Button": a .wav or .ogg under the assets folder).
    const AudioClip* load_clip_resource(std::string_view resource_path);

    std::unique_ptr<AudioPlayer> create_player();
    std::size_t player_count() const { return m_players.size(); }

    // Moves every playing player on by `seconds`. attach() does this once a frame.
    void advance(double seconds);
    // Advances the players at the start of each of the scene's frames by the frame's unscaled time
    // (sounds go on when the game's time scale is 0). The scene must outlive the attachment: call
    // detach() or destroy the device first.
    void attach(Scene& scene);
    void detach();

protected:
    AudioDevice() = default;
    // Stops every player, cuts them loose and frees the clips. Backends call it first thing in their
    // destructor, while their mixer still runs.
    void shut_down();

    // Opens a clip; none with `error` set when it cannot.
    virtual std::unique_ptr<AudioClip> open_clip(const std::filesystem::path& file, std::string& error) = 0;

    // The players tell the backend what changed. The headless backend ignores all of it.
    virtual void voice_play(AudioPlayer& player) { (void)player; } // from the start
    virtual void voice_pause(AudioPlayer& player) { (void)player; }
    virtual void voice_resume(AudioPlayer& player) { (void)player; }
    virtual void voice_stop(AudioPlayer& player) { (void)player; }    // also when its clip ended
    virtual void voice_volume(AudioPlayer& player) { (void)player; }  // mute or volume changed
    virtual void voice_wrapped(AudioPlayer& player) { (void)player; } // a looping player went round

private:
    friend class AudioPlayer;
    void forget(AudioPlayer* player);

    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> m_clips; // a failed load is kept as none
    std::vector<AudioPlayer*> m_players;
    Scene* m_scene = nullptr;
    std::uint64_t m_hook = 0;
};

// Makes a device of the given backend. When SDL audio cannot start (no sound device) the reason is
// logged and a headless device is returned, so the game runs silent rather than not at all.
std::unique_ptr<AudioDevice> create_audio_device(AudioBackend backend);

} // namespace engine
