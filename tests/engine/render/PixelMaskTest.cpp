// The scratch mask: what a brush stroke clears (level, upright and single-point strokes), the
// cleared share, the changed region handed to uploads, and composing the cover with it.
#include "engine/render/PixelMask.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::PixelMask;
using engine::PixelRect;
using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

struct Stroke {
    const char* name;
    Vec2 a, b;
    float radius;
};

// The distance from a pixel centre to the stroke, worked out by hand for each stroke shape.
float distance_to(const Stroke& s, int x, int y) {
    float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    if (s.a.y == s.b.y && s.a.x != s.b.x) { // level
        float cx = std::clamp(px, std::min(s.a.x, s.b.x), std::max(s.a.x, s.b.x));
        return std::hypot(px - cx, py - s.a.y);
    }
    if (s.a.x == s.b.x && s.a.y != s.b.y) { // upright
        float cy = std::clamp(py, std::min(s.a.y, s.b.y), std::max(s.a.y, s.b.y));
        return std::hypot(px - s.a.x, py - cy);
    }
    return std::hypot(px - s.a.x, py - s.a.y); // a point
}

class PixelMaskStrokes : public ::testing::TestWithParam<Stroke> {};

TEST_P(PixelMaskStrokes, ClearWithinTheRadiusAndNothingBeyondTheRim) {
    const Stroke& s = GetParam();
    PixelMask mask(200, 120);
    mask.take_dirty();
    mask.stamp_segment(s.a, s.b, s.radius);

    int wrong = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            float d = distance_to(s, x, y);
            std::uint8_t c = mask.coverage(x, y);
            if (d <= s.radius - 1.0f && c != 0)
                ++wrong; // inside: cleared
            else if (d >= s.radius + 1.0f && c != 255)
                ++wrong; // beyond the soft rim: untouched
        }
    }
    EXPECT_EQ(wrong, 0);

    // The cleared share is the stroke's area (a rectangle and two half discs).
    float length = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    float area = kPi * s.radius * s.radius + 2 * s.radius * length;
    EXPECT_NEAR(mask.cleared_fraction(), area / (200.0f * 120.0f), 0.01f);

    // The changed region holds the stroke and little more.
    PixelRect dirty = mask.take_dirty();
    EXPECT_NEAR(dirty.x, std::min(s.a.x, s.b.x) - s.radius, 2.0f);
    EXPECT_NEAR(dirty.y, std::min(s.a.y, s.b.y) - s.radius, 2.0f);
    EXPECT_NEAR(dirty.width, std::fabs(s.b.x - s.a.x) + 2 * s.radius, 3.0f);
    EXPECT_NEAR(dirty.height, std::fabs(s.b.y - s.a.y) + 2 * s.radius, 3.0f);
    EXPECT_TRUE(mask.dirty().empty());

    // The same stroke again changes nothing.
    mask.stamp_segment(s.a, s.b, s.radius);
    EXPECT_TRUE(mask.dirty().empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, PixelMaskStrokes,
                         ::testing::Values(Stroke{"level", {40, 60}, {160, 60}, 20},
                                           Stroke{"level_backwards", {160, 60.5f}, {40, 60.5f}, 20},
                                           Stroke{"upright", {100, 20}, {100, 100}, 15},
                                           Stroke{"single_point", {100, 60}, {100, 60}, 25},
                                           Stroke{"small_brush", {10, 10}, {11, 10}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PixelMask, StrokesPastTheEdgesAndBadInputAreSafe) {
    PixelMask mask(50, 50);
    mask.take_dirty();
    mask.stamp_segment({-100, -100}, {-60, -60}, 10); // wholly outside
    EXPECT_TRUE(mask.dirty().empty());
    mask.stamp_segment({NAN, 10}, {10, 10}, 10);
    mask.stamp_segment({10, 10}, {20, 10}, 0);
    mask.stamp_segment({10, 10}, {20, 10}, -5);
    EXPECT_TRUE(mask.dirty().empty());
    EXPECT_EQ(mask.cleared_pixels(), 0u);

    mask.stamp_circle({0, 0}, 10); // a corner: only the quarter inside changes
    PixelRect dirty = mask.take_dirty();
    EXPECT_EQ(dirty.x, 0);
    EXPECT_EQ(dirty.y, 0);
    EXPECT_LE(dirty.width, 12);
    EXPECT_EQ(mask.coverage(0, 0), 0);
    EXPECT_EQ(mask.coverage(-1, 0), 0); // outside reads as nothing

    // The whole card erased is wholly cleared; reset covers it again.
    mask.stamp_segment({0, 25}, {50, 25}, 60);
    EXPECT_FLOAT_EQ(mask.cleared_fraction(), 1.0f);
    mask.reset();
    EXPECT_FLOAT_EQ(mask.cleared_fraction(), 0.0f);
    EXPECT_EQ(mask.dirty(), (PixelRect{0, 0, 50, 50}));
    EXPECT_EQ(mask.coverage(25, 25), 255);

    PixelMask empty(0, -3);
    empty.stamp_circle({0, 0}, 5);
    EXPECT_FLOAT_EQ(empty.cleared_fraction(), 1.0f);
}

TEST(PixelMask, ComposeScalesTheCoversAlphaInTheRegionOnly) {
    PixelMask mask(8, 4);
    mask.stamp_circle({1, 1}, 2.5f); // clears pixels (0, 0) .. (1, 1), leaves (3, 3)
    std::vector<std::uint32_t> cover(32, 0xC0123456u);
    std::vector<std::uint32_t> out(32, 0xDEADBEEFu);
    mask.compose({0, 0, 4, 4}, cover.data(), out.data());
    EXPECT_EQ(out[0], 0x00123456u);               // cleared: transparent, colour kept
    EXPECT_EQ(out[3 * 8 + 3], 0xC0123456u);       // covered: the cover as it is
    EXPECT_EQ(out[5], 0xDEADBEEFu);               // outside the region: not written
    mask.compose({6, 2, 10, 10}, cover.data(), out.data()); // clipped to the mask
    EXPECT_EQ(out[3 * 8 + 7], 0xC0123456u);
}

} // namespace
