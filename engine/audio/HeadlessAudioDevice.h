// The silent backend: clips are only measured (from their WAV header), players run on frame time.
#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

class HeadlessAudioDevice : public AudioDevice {
public:
    HeadlessAudioDevice() = default;
    ~HeadlessAudioDevice() override;

    AudioBackend backend() const override { return AudioBackend::Headless; }

protected:
    std::unique_ptr<AudioClip> open_clip(const std::filesystem::path& file, std::string& error) override;
};

} // namespace engine
