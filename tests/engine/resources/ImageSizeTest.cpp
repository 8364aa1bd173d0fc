// Natural sizes read from SVG root attributes and PNG headers.
#include "engine/resources/ImageSize.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;

namespace {

// Each case feeds one piece of markup to svg_natural_size and compares the result with the
// expected size, where nullopt means that no size can be told.
TEST(SpriteSizeTest, SvgRootAttributes) {
    struct Case {
        const char* name;
        const char* svg;
        std::optional<Vec2> size;
    };
    // Some expected sizes are derived. Points scale by 96 / 72, so 72pt gives 96. A single given
    // side takes the other from the viewBox ratio: width 100 with a 50 by 25 box gives 100 * 25 /
    // 50 = 50, and height 10 gives width 20.
    const Case cases[] = {
        {"plain numbers", R"(<svg width="120" height="80">)", Vec2{120, 80}},
        {"px and decimals", R"(<svg width="10.5px" height="+2e1px"/>)", Vec2{10.5f, 20}},
        {"single quotes", R"(<svg height='30' width='40'>)", Vec2{40, 30}},
        {"points at 96 dpi", R"(<svg width="72pt" height="36pt">)", Vec2{96, 48}},
        {"viewBox only", R"(<svg viewBox="0 0 64 48">)", Vec2{64, 48}},
        {"viewBox with commas", R"(<svg viewBox="-5,-5, 30,20">)", Vec2{30, 20}},
        {"percent falls back to viewBox", R"(<svg width="100%" height="100%" viewBox="0 0 8 4">)", Vec2{8, 4}},
        {"one side takes the viewBox aspect", R"(<svg width="100" viewBox="0 0 50 25">)", Vec2{100, 50}},
        {"height only", R"(<svg height="10" viewBox="0 0 50 25">)", Vec2{20, 10}},
        {"stroke-width is not width", R"(<svg stroke-width="3" viewBox="0 0 7 9">)", Vec2{7, 9}},
        {"prolog, comment and doctype first",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n"
         "<!DOCTYPE svg>\n<svg xmlns=\"http://www.w3.org/2000/svg\"\n  width=\"5\"\n  height=\"6\">",
         Vec2{5, 6}},
        {"namespaced root", R"(<svg:svg width="3" height="4">)", Vec2{3, 4}},
        {"a quoted '>' inside the tag", R"(<svg data-x="a>b" width="3" height="4">)", Vec2{3, 4}},
        {"no size at all", R"(<svg><rect width="5" height="5"/></svg>)", std::nullopt},
        {"zero view box", R"(<svg viewBox="0 0 0 10">)", std::nullopt},
        {"not an svg", R"(<html width="5" height="5">)", std::nullopt},
        {"unterminated tag", R"(<svg width="5" height="5")", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto size = svg_natural_size(c.svg);
        // Ends the whole test on a mismatch, so later cases do not run. It also guarantees that
        // the expected size exists before it is read below.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_FLOAT_EQ(size->x, c.size->x);
            EXPECT_FLOAT_EQ(size->y, c.size->y);
        }
    }
}

// Builds the first 24 bytes of a PNG: the signature, the chunk length 13, the chunk name, then
// width and height with the high byte first. A width of 1080 becomes 0, 0, 4, 0x38.
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    return b;
}

TEST(SpriteSizeTest, PngHeader) {
    EXPECT_EQ(png_natural_size(png_header(1080, 1920)), (Vec2{1080, 1920}));
    // 70000 is 0x00011170, so reading just the low two bytes would give 4464.
    EXPECT_EQ(png_natural_size(png_header(70000, 1)), (Vec2{70000, 1})); // all four width bytes count

    auto bad_signature = png_header(4, 4);
    bad_signature[1] = 'Q';
    auto not_ihdr = png_header(4, 4);
    // Index 12 is the first letter of the chunk name, after eight signature and four length bytes.
    not_ihdr[12] = 'X';
    auto truncated = png_header(4, 4);
    // One byte short, which cuts off the last byte of the height.
    truncated.resize(23);
    for (const auto& bytes : {bad_signature, not_ihdr, truncated, png_header(0, 4)})
        EXPECT_FALSE(png_natural_size(bytes).has_value());
}

} // namespace
