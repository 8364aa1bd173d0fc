// Builds small WAV files for the audio tests: a valid header by default, every field overridable so
// a test can damage exactly one thing.
#pragma once

#include <random>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::test {

struct WavLayout {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::int64_t frames = 4410;        // 0.2 s
    std::int64_t block_align = -1;     // -1: channels * bits / 8
    std::int64_t data_size_field = -1; // -1: the real size
    std::int64_t fmt_size = 16;        // 40 for an extensible header
    bool write_fmt = true;
    bool write_data = true;
    bool list_chunk_first = false;   // an odd-sized LIST chunk before the format chunk
    std::int64_t cut_data_bytes = 0; // bytes of sample data left out at the end
};

inline void put16(std::string& s, std::uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

inline std::string wav_bytes(const WavLayout& w) {
    const std::uint32_t align = w.block_align >= 0 ? std::uint32_t(w.block_align) : w.channels * w.bits / 8u;
    const std::uint32_t data_bytes = std::uint32_t(w.frames) * (w.channels * w.bits / 8u);
    std::string body = "WAVE";
    if (w.list_chunk_first) {
        body += "LIST";
        put32(body, 5);
        body += std::string("INFOx") + '\0'; // 5 bytes and a pad byte
    }
    if (w.write_fmt) {
        body += "fmt ";
        put32(body, std::uint32_t(w.fmt_size));
        std::string f;
        put16(f, w.format);
        put16(f, w.channels);
        put32(f, w.rate);
        put32(f, w.rate * align);
        put16(f, align);
        put16(f, w.bits);
        if (w.fmt_size >= 40) {
            put16(f, 22);     // extension size
            put16(f, w.bits); // valid bits
            put32(f, 0);      // channel mask
            put16(f, 1);      // sub-format GUID starts with the PCM tag
            f += std::string(14, '\x00');
        }
        f.resize(std::size_t(w.fmt_size), '\0');
        body += f;
    }
    if (w.write_data) {
        body += "data";
        put32(body, w.data_size_field >= 0 ? std::uint32_t(w.data_size_field) : data_bytes);
        body += std::string(data_bytes - std::uint32_t(w.cut_data_bytes), '\x01');
    }
    std::string out = "RIFF";
    put32(out, std::uint32_t(body.size()));
    return out + body;
}

inline void write_wav(const std::filesystem::path& file, const WavLayout& w) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << wav_bytes(w);
}

// A folder of its own for each test, emptied first.
// ctest runs every test case in a process of its own, several at once: each process gets its own
// folder, or one case would empty the folder another is reading from.
inline std::filesystem::path fresh_dir(const std::string& name) {
    static const std::string process_tag = std::to_string(std::random_device{}());
    auto dir = std::filesystem::path(PA_BINARY_DIR) / "test-tmp" / (name + "-" + process_tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace engine::test
