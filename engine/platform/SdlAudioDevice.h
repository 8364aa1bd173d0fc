// The SDL_mixer backend. The players' state still runs on frame time (see AudioDevice.h); the mixer
// follows it: each playing player holds one mixer channel while it sounds.
#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <vector>

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    // Use create_sdl_audio_device(): opening the mixer can fail.
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    AudioBackend backend() const override { return AudioBackend::Sdl; }

    // True when the mixer is sounding the player's clip right now (for checks in tests).
    bool voice_sounding(const AudioPlayer& player) const;
    int mixer_channels() const { return static_cast<int>(m_channels.size()); }

protected:
    std::unique_ptr<AudioClip> open_clip(const std::filesystem::path& file, std::string& error) override;
    void voice_play(AudioPlayer& player) override;
    void voice_pause(AudioPlayer& player) override;
    void voice_resume(AudioPlayer& player) override;
    void voice_stop(AudioPlayer& player) override;
    void voice_volume(AudioPlayer& player) override;
    void voice_wrapped(AudioPlayer& player) override;

private:
    friend std::unique_ptr<AudioDevice> create_sdl_audio_device();
    bool open(std::string& error);
    bool owns(const AudioPlayer& player) const;
    void start_channel(AudioPlayer& player, bool looping);

    struct Channel {
        const AudioPlayer* owner = nullptr;
        bool looping = false; // started to repeat by itself
    };
    // The mixer hands a free channel to whoever plays next, also one whose sound ended a moment
    // before our frame time said so; the owner table keeps a player from halting a channel that has
    // since gone to another.
    std::vector<Channel> m_channels;
    bool m_open = false;
};

// Opens the default sound device; none (with the reason logged) when SDL audio cannot start.
std::unique_ptr<AudioDevice> create_sdl_audio_device();

} // namespace engine
