/*
 * Stores what is known about a loaded sound, turning a negative length into 0 seconds.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::filesystem::path path, double length, int sample_rate, int channels)
    : m_path(std::move(path)), m_length(length < 0 ? 0 : length), m_sample_rate(sample_rate),
      m_channels(channels) {
}

AudioClip::~AudioClip() = default;

} // namespace engine
