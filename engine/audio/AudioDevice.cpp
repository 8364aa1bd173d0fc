/*
 * Keeps clips by file path and a list of live players, and moves the players on once a frame
 * through a hook in the attached scene. Clips belong to the device and players to whoever asked
 * for them, so each side tells the other when it goes: a player's destructor calls forget(), and
 * shut_down() clears the players' pointers before freeing the clips.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cassert>

namespace engine {

AudioDevice::~AudioDevice() {
    // The derived part is already gone here, so voice_stop() would reach only the empty base
    // version. After a backend's own shut_down() the lists are empty and this does nothing.
    shut_down();
}

void AudioDevice::shut_down() {
    detach();
    for (auto* p : m_players) {
        // Must come before m_device is cleared, because stop() tells the backend through it.
        p->stop();
        p->m_device = nullptr;
        p->m_clip = nullptr;
        p->m_voice = -1;
    }
    m_players.clear();
    m_clips.clear();
}

const AudioClip* AudioDevice::load_clip(const std::filesystem::path& file) {
    // Normalizing is purely textual: "a/../b.wav" and "b.wav" share an entry, while a relative and
    // an absolute path to one file do not.
    const std::string key = file.lexically_normal().string();
    if (auto it = m_clips.find(key); it != m_clips.end())
        return it->second.get();
    std::string error;
    std::unique_ptr<AudioClip> clip;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        error = "no such file";
    else
        clip = open_clip(file, error);
    if (!clip)
        log_error("audio: cannot load the clip {}: {}", file.string(), error);
    return m_clips.emplace(key, std::move(clip)).first->second.get();
}

const AudioClip* AudioDevice::load_clip_resource(std::string_view resource_path) {
    // Resources logs a missing file itself (once), so a missing clip still costs one line.
    auto file = Resources::instance().find_file(resource_path, {".wav", ".ogg"});
    return file ? load_clip(*file) : nullptr;
}

std::unique_ptr<AudioPlayer> AudioDevice::create_player() {
    std::unique_ptr<AudioPlayer> player(new AudioPlayer(this));
    m_players.push_back(player.get());
    return player;
}

void AudioDevice::forget(AudioPlayer* player) {
    auto it = std::find(m_players.begin(), m_players.end(), player);
    assert(it != m_players.end() && "audio: a player the device does not know");
    if (it != m_players.end()) {
        *it = m_players.back();
        m_players.pop_back();
    }
}

void AudioDevice::advance(double seconds) {
    // No player may be created or destroyed during this loop, as both change m_players while it is
    // being walked.
    for (auto* p : m_players)
        p->advance(seconds);
}

void AudioDevice::attach(Scene& scene) {
    detach();
    m_scene = &scene;
    // The Input phase runs before any component's update, so a sound started during a frame is
    // first moved on by the next frame's time, never by the time of the frame that started it.
    m_hook = scene.add_hook(
        FramePhase::Input, [this](float) { advance(Time::instance().unscaled_delta_time()); },
        kHookOrderAudioClock);
}

void AudioDevice::detach() {
    if (m_scene && m_hook)
        m_scene->remove_hook(m_hook);
    m_scene = nullptr;
    m_hook = 0;
}

std::unique_ptr<AudioDevice> create_audio_device(AudioBackend backend) {
    if (backend == AudioBackend::Sdl) {
        if (auto sdl = create_sdl_audio_device())
            return sdl;
        log_warning("audio: no sound device; the game runs silent");
    }
    return std::make_unique<HeadlessAudioDevice>();
}

} // namespace engine
