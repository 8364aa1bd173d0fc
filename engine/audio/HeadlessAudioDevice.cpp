#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/WavInfo.h"

namespace engine {

HeadlessAudioDevice::~HeadlessAudioDevice() {
    shut_down();
}

std::unique_ptr<AudioClip> HeadlessAudioDevice::open_clip(const std::filesystem::path& file,
                                                          std::string& error) {
    // The game ships WAV clips only; a length is all a silent device needs.
    auto info = WavInfo::read(file, error);
    if (!info)
        return nullptr;
    return std::make_unique<AudioClip>(file, info->length(), info->sample_rate, info->channels);
}

} // namespace engine
