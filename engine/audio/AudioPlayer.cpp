/*
 * A small state machine that counts its own seconds and reports changes to the device while there
 * is one. play(), pause(), resume() and stop() change the state first and then tell the device, so
 * a backend sees the new state. Time moves only in advance(), which wraps or stops the player at
 * the clip's end.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioPlayer::~AudioPlayer() {
    if (m_device) {
        if (m_state != AudioPlayerState::Stopped)
            m_device->voice_stop(*this);
        m_device->forget(this);
    }
}

void AudioPlayer::set_clip(const AudioClip* clip) {
    if (clip == m_clip)
        return;
    // Comes before the new clip is set, so the backend ends the voice while the player still names
    // the old one.
    stop();
    m_clip = clip;
}

void AudioPlayer::set_loop(bool loop) {
    m_loop = loop;
}

void AudioPlayer::set_mute(bool mute) {
    if (mute == m_mute)
        return;
    m_mute = mute;
    if (m_device && m_state != AudioPlayerState::Stopped)
        m_device->voice_volume(*this);
}

void AudioPlayer::set_volume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == m_volume)
        return;
    m_volume = volume;
    if (m_device && m_state != AudioPlayerState::Stopped)
        m_device->voice_volume(*this);
}

void AudioPlayer::play() {
    if (!m_clip)
        return;
    m_time = 0;
    m_state = AudioPlayerState::Playing;
    if (m_device)
        m_device->voice_play(*this);
}

void AudioPlayer::pause() {
    if (m_state != AudioPlayerState::Playing)
        return;
    m_state = AudioPlayerState::Paused;
    if (m_device)
        m_device->voice_pause(*this);
}

void AudioPlayer::resume() {
    if (m_state != AudioPlayerState::Paused)
        return;
    m_state = AudioPlayerState::Playing;
    if (m_device)
        m_device->voice_resume(*this);
}

void AudioPlayer::stop() {
    // Read before the state changes, so stopping a stopped player does not call the backend.
    const bool was_on = m_state != AudioPlayerState::Stopped;
    m_state = AudioPlayerState::Stopped;
    m_time = 0;
    if (was_on && m_device)
        m_device->voice_stop(*this);
}

void AudioPlayer::advance(double dt) {
    if (m_state != AudioPlayerState::Playing || !m_clip || dt <= 0)
        return;
    const double length = m_clip->length();
    m_time += dt;
    if (m_time < length)
        return;
    // At 1.9 s of a 2 s clip, a step of 0.3 s wraps to 0.2 s. A zero length must stop instead,
    // since fmod by 0 gives NaN.
    if (m_loop && length > 0) {
        m_time = std::fmod(m_time, length);
        if (m_device)
            m_device->voice_wrapped(*this);
    } else {
        stop();
    }
}

} // namespace engine
