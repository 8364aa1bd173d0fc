/*
 * Walks the chunks of a RIFF stream to learn a clip's sample format and length, skipping over the
 * samples themselves. The path overload finds the file's size, opens it in binary and hands both
 * to the stream overload. That one collects the format fields and the data byte count in whichever
 * order they come, and judges them once the loop is over. A failure returns nullopt with the
 * reason in `error`; success leaves `error` untouched.
 */
#include "engine/audio/WavInfo.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <istream>
#include <system_error>

namespace engine {

namespace {

// Built by shifts, so the result doesn't depend on the host's byte order. Each byte is widened to
// unsigned first: as a plain int, a high top byte would be shifted into the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool read_bytes(std::istream& in, unsigned char* out, std::size_t n) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

} // namespace

std::optional<WavInfo> WavInfo::read(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    return read(in, size, error);
}

// `in` must stand at the RIFF header and `stream_size` must count from that same point, because
// the position is tracked by adding sizes, not by asking the stream.
std::optional<WavInfo> WavInfo::read(std::istream& in, std::uint64_t stream_size, std::string& error) {
    std::array<unsigned char, 12> riff{};
    if (!read_bytes(in, riff.data(), riff.size()) ||
        std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff.data() + 8), 4) != "WAVE") {
        error = "not a WAV file (no RIFF/WAVE header)";
        return std::nullopt;
    }

    WavInfo info;
    int block_align = 0;
    bool have_fmt = false;
    std::optional<std::uint64_t> data_bytes;
    std::uint64_t pos = riff.size();
    // Chunks come in any order and players skip the ones they don't know (LIST, fact, cue, ...).
    while (!(have_fmt && data_bytes)) {
        std::array<unsigned char, 8> head{};
        if (!read_bytes(in, head.data(), head.size()))
            break;
        pos += head.size();
        const std::string_view id(reinterpret_cast<char*>(head.data()), 4);
        const std::uint64_t size = le32(head.data() + 4);
        // Clamped to 0, since an earlier chunk's claimed size can carry `pos` past the end and the
        // unsigned subtraction would wrap.
        const std::uint64_t remaining = stream_size > pos ? stream_size - pos : 0;
        if (id == "fmt ") {
            if (size < 16) {
                error = fmt::format("its format chunk is {} bytes, at least 16 expected", size);
                return std::nullopt;
            }
            std::array<unsigned char, 40> f{};
            // A plain 16-byte chunk fills only the start of the buffer; a 50-byte one gives 40
            // bytes here and the seek below skips the other 10.
            const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(size, f.size()));
            if (!read_bytes(in, f.data(), take)) {
                error = "its format chunk is cut off";
                return std::nullopt;
            }
            info.format = le16(f.data());
            info.channels = le16(f.data() + 2);
            info.sample_rate = static_cast<int>(le32(f.data() + 4));
            block_align = le16(f.data() + 12);
            info.bits_per_sample = le16(f.data() + 14);
            // The sub-format sits at bytes 24 and 25, hence 26. A shorter extensible chunk keeps
            // 0xFFFE and is refused by the format check after the loop.
            if (info.format == kFormatExtensible && take >= 26)
                info.format = le16(f.data() + 24); // the first two bytes of the sub-format GUID
            have_fmt = true;
            // RIFF pads chunks to an even length, a byte the size doesn't count: a 17-byte chunk
            // is followed by one more byte to skip.
            in.seekg(static_cast<std::streamoff>(size - take + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            // Streaming writers leave the size at 0 or 0xFFFFFFFF; a cut file holds less than it says.
            data_bytes = (size == 0 || size == 0xFFFFFFFFu || size > remaining) ? remaining : size;
            in.seekg(static_cast<std::streamoff>(*data_bytes + (*data_bytes & 1)), std::ios::cur);
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        pos += size + (size & 1);
        if (!in)
            in.clear(); // a seek past the end: the loop ends at the next read
    }

    if (!have_fmt) {
        error = "it has no format chunk";
        return std::nullopt;
    }
    if (!data_bytes) {
        error = "it has no data chunk";
        return std::nullopt;
    }
    const bool pcm = info.format == kFormatPcm && (info.bits_per_sample == 8 || info.bits_per_sample == 16 ||
                                                   info.bits_per_sample == 24 || info.bits_per_sample == 32);
    const bool fp = info.format == kFormatFloat && (info.bits_per_sample == 32 || info.bits_per_sample == 64);
    if (!pcm && !fp) {
        error = fmt::format("its sample format (format {}, {} bits) is not PCM or float", info.format,
                            info.bits_per_sample);
        return std::nullopt;
    }
    // A rate of 2^31 or more has become negative in the cast to int, so the lower bound refuses it
    // too.
    if (info.channels < 1 || info.channels > 8 || info.sample_rate < 1000 || info.sample_rate > 384000) {
        error = fmt::format("it claims {} channels at {} Hz", info.channels, info.sample_rate);
        return std::nullopt;
    }
    // Two channels of 16 bits need 2 * 16 / 8 = 4. The checks above make the right side at least
    // 1, so passing this test also keeps the division below from dividing by zero.
    if (block_align != info.channels * info.bits_per_sample / 8) {
        error = fmt::format("its block size {} does not match {} channels of {} bits", block_align,
                            info.channels, info.bits_per_sample);
        return std::nullopt;
    }
    // Integer division drops an incomplete last frame: 1003 bytes in blocks of 4 make 250 frames.
    info.frames = static_cast<std::int64_t>(*data_bytes / static_cast<std::uint64_t>(block_align));
    return info;
}

} // namespace engine
