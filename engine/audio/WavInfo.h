// What a WAV file holds, read from its header alone: enough to know how long a clip plays without
// decoding it (the headless backend needs nothing more).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace engine {

struct WavInfo {
    int format = 0; // 1 = integer PCM, 3 = IEEE float (an extensible header reports its sub-format)
    int channels = 0;
    int sample_rate = 0;
    int bits_per_sample = 0;
    std::int64_t frames = 0; // samples per channel

    double length() const { return sample_rate > 0 ? static_cast<double>(frames) / sample_rate : 0.0; }

    // Reads the header of a WAV file. None when the file cannot be read or is not a WAV file this
    // engine plays; `error` then says what is wrong. A data chunk that claims more bytes than the
    // file holds (a truncated download) counts what is actually there.
    [[nodiscard]] static std::optional<WavInfo> read(const std::filesystem::path& file, std::string& error);
    [[nodiscard]] static std::optional<WavInfo> read(std::istream& in, std::uint64_t stream_size,
                                                     std::string& error);
};

} // namespace engine
