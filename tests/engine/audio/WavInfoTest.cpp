// Reading clip lengths from WAV headers: the layouts real encoders write, and damaged files.
#include "engine/audio/WavInfo.h"

#include "engine/audio/TestWav.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;
using engine::test::WavLayout;

namespace {

// Builds small WAV files from a WavLayout, one header detail changed at a time, and checks what
// WavInfo::read makes of them. The helper serialises a layout in memory and passes the stream
// together with its real byte count, so the reader can weigh the header's claims against what is
// there. Success yields channels, frames and length; failure yields an empty optional with the
// reason in the error string. The last test goes through the overload that takes a path.
std::optional<WavInfo> parse(const WavLayout& layout, std::string& error) {
    const std::string bytes = test::wav_bytes(layout);
    std::istringstream in(bytes);
    return WavInfo::read(in, bytes.size(), error);
}

} // namespace

TEST(AudioWavInfoTest, ReadsTheLayoutsEncodersWrite) {
    struct Case {
        const char* what;
        WavLayout layout;
        int channels;
        std::int64_t frames;
        double length;
    };
    auto with = [](auto f) {
        WavLayout s;
        f(s);
        return s;
    };
    // The default layout is mono 16-bit with 4410 frames in 0.2 s, so 22050 Hz and 8820 data
    // bytes. The streamed case cannot trust its size field, so its frames come from the bytes
    // present: 8820 / 2 = 4410. The cut case has 8820 - 4410 = 4410 bytes left, which makes 2205
    // frames and 0.1 s.
    const Case cases[] = {
        {"mono 16-bit", WavLayout{}, 1, 4410, 0.2},
        {"stereo 8-bit", with([](WavLayout& s) {
             s.channels = 2;
             s.bits = 8;
             s.frames = 11025;
         }),
         2, 11025, 0.5},
        {"float 32-bit 44.1 kHz", with([](WavLayout& s) {
             s.format = 3;
             s.bits = 32;
             s.rate = 44100;
             s.frames = 44100;
         }),
         1, 44100, 1.0},
        {"extensible header", with([](WavLayout& s) {
             // An extensible header keeps the real sample format in the extra part of its 40-byte
             // format chunk, so the tag alone must not get the file refused.
             s.format = 0xFFFE;
             s.fmt_size = 40;
         }),
         1, 4410, 0.2},
        {"odd-sized LIST chunk before the format", with([](WavLayout& s) { s.list_chunk_first = true; }), 1,
         4410, 0.2},
        {"streamed, size left at 0xFFFFFFFF", with([](WavLayout& s) { s.data_size_field = 0xFFFFFFFF; }), 1,
         4410, 0.2},
        {"cut off: half the samples missing", with([](WavLayout& s) { s.cut_data_bytes = 4410; }), 1, 2205,
         0.1},
        {"empty", with([](WavLayout& s) { s.frames = 0; }), 1, 0, 0.0},
    };
    for (const auto& c : cases) {
        std::string error;
        auto info = parse(c.layout, error);
        ASSERT_TRUE(info) << c.what << ": " << error;
        EXPECT_EQ(info->channels, c.channels) << c.what;
        EXPECT_EQ(info->frames, c.frames) << c.what;
        EXPECT_NEAR(info->length(), c.length, 1e-9) << c.what;
    }
}

TEST(AudioWavInfoTest, RejectsDamagedHeadersSayingWhy) {
    struct Case {
        const char* what;
        WavLayout layout;
        const char* error_part;
    };
    auto with = [](auto f) {
        WavLayout s;
        f(s);
        return s;
    };
    const Case cases[] = {
        {"no format chunk", with([](WavLayout& s) { s.write_fmt = false; }), "no format chunk"},
        {"no data chunk", with([](WavLayout& s) { s.write_data = false; }), "no data chunk"},
        {"format chunk too short", with([](WavLayout& s) { s.fmt_size = 12; }), "at least 16"},
        {"compressed (ADPCM)", with([](WavLayout& s) {
             s.format = 2;
             s.bits = 4;
         }),
         "not PCM or float"},
        {"12-bit integer samples", with([](WavLayout& s) { s.bits = 12; }), "not PCM or float"},
        {"no channels", with([](WavLayout& s) { s.channels = 0; }), "0 channels"},
        {"absurd rate", with([](WavLayout& s) { s.rate = 10; }), "10 Hz"},
        {"block size lies", with([](WavLayout& s) { s.block_align = 3; }), "block size 3"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.layout, error)) << c.what;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": got '" << error << "'";
    }

    std::string error;
    // The explicit length of 12 keeps the zero bytes, where a plain literal would end at the first
    // one. The last text is a proper RIFF container of another kind, so matching the first four
    // letters is not enough.
    for (std::string junk : {std::string(), std::string("RIFF"), std::string("OggS\0\0\0\0\0\0\0\0", 12),
                             std::string("RIFF\4\0\0\0AVI ", 12)}) {
        std::istringstream in(junk);
        EXPECT_FALSE(WavInfo::read(in, junk.size(), error));
        EXPECT_NE(error.find("not a WAV file"), std::string::npos);
    }
}

TEST(AudioWavInfoTest, ReadsFilesAndReportsMissingOnes) {
    auto dir = test::fresh_dir("wav-info");
    test::write_wav(dir / "a.wav", WavLayout{});
    std::string error;
    auto info = WavInfo::read(dir / "a.wav", error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->length(), 0.2, 1e-9);

    EXPECT_FALSE(WavInfo::read(dir / "missing.wav", error));
    EXPECT_FALSE(error.empty());
}
