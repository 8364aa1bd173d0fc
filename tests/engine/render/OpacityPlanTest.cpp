/*
 * Checks how a picture's alpha is split into rectangles, each marked opaque or not, with fully
 * transparent areas free to be left out. Pictures are painted from an alpha function, and the
 * shape cases ask that same function again for each pixel, so the plan is judged against the
 * source and not against a stored result. The remaining tests pin exact rectangles for simple
 * pictures and the verdict on whether a plan is worth using.
 */
#include "engine/render/OpacityPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using engine::OpacityPlan;
using engine::PlanRect;

namespace {

using AlphaAt = std::function<std::uint8_t(int x, int y)>;

struct Picture {
    int width, height, stride;
    std::vector<std::uint32_t> pixels;
};

Picture paint(int w, int h, const AlphaAt& alpha) {
    Picture p{w, h, w + 3, {}}; // a stride wider than the row, as surfaces have
    // The padding after each row keeps this value, whose alpha is 0xDE. A build that took the
    // width for the stride would read it as visible pixels and fail the checks.
    p.pixels.assign(static_cast<std::size_t>(p.stride * h), 0xDEADBEEFu);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[static_cast<std::size_t>(y * p.stride + x)] = (std::uint32_t{alpha(x, y)} << 24) | 0x336699u;
    return p;
}

struct ShapeCase {
    const char* name;
    int width, height, tile;
    AlphaAt alpha;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class OpacityPlanShapes : public ::testing::TestWithParam<ShapeCase> {};

// Whatever the shape: every visible pixel lies in exactly one part and an opaque part holds only
// opaque pixels.
TEST_P(OpacityPlanShapes, PartsCoverEveryVisiblePixelOnce) {
    const ShapeCase& c = GetParam();
    Picture pic = paint(c.width, c.height, c.alpha);
    OpacityPlan plan = OpacityPlan::build(pic.pixels.data(), c.width, c.height, pic.stride, c.tile);
    // One counter per pixel, without padding, so it is indexed by width and not by stride. The
    // bounds asserts below come first because a part reaching outside the picture would write past
    // this vector.
    std::vector<int> cover(static_cast<std::size_t>(c.width * c.height), 0);
    for (const PlanRect& r : plan.rects()) {
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.width, c.width);
        ASSERT_LE(r.y + r.height, c.height);
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                ++cover[static_cast<std::size_t>(y * c.width + x)];
                if (r.opaque) {
                    ASSERT_EQ(c.alpha(x, y), 255) << "opaque part holds a see-through pixel at " << x << ", " << y;
                }
            }
        }
    }
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            int n = cover[static_cast<std::size_t>(y * c.width + x)];
            // A transparent pixel may be covered or not, since tiles are coarser than the shape's
            // edge, but nothing may be covered twice: a translucent pixel blended twice would come
            // out too strong.
            ASSERT_LE(n, 1) << "pixel in two parts at " << x << ", " << y;
            if (c.alpha(x, y) != 0) {
                ASSERT_EQ(n, 1) << "visible pixel left out at " << x << ", " << y;
            }
        }
    }
}

// Alpha of a disc with a soft edge one pixel wide, measured from the pixel's centre: 255 up to r -
// 1, 0 from r on, and linear between, so a distance of r - 0.5 gives 127.
std::uint8_t disc(int x, int y, float cx, float cy, float r) {
    float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
    if (d <= r - 1)
        return 255;
    if (d >= r)
        return 0;
    return static_cast<std::uint8_t>((r - d) * 255);
}

// The sizes matter as much as the shapes: 37 x 23 with tiles of 8 leaves a last column 5 wide and
// a last row 7 high, and 5 x 3 is less than one tile. There the single pixel at (0, 0) with alpha
// 10 keeps the whole picture from being one opaque part.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OpacityPlanShapes,
    ::testing::Values(
        ShapeCase{"Disc", 100, 100, 8, [](int x, int y) { return disc(x, y, 50, 50, 48); }},
        ShapeCase{"Ring", 130, 90, 16,
                  [](int x, int y) {
                      // The outer disc times the inverse of the inner one: where the inner disc is
                      // 255 the product is 0, which makes the hole.
                      return static_cast<std::uint8_t>(disc(x, y, 65, 45, 44) * (255 - disc(x, y, 65, 45, 30)) / 255);
                  }},
        ShapeCase{"OddSizes", 37, 23, 8, [](int x, int y) { return static_cast<std::uint8_t>(x > 20 && y < 17 ? 255 : x % 3 ? 0 : 90); }},
        ShapeCase{"Stripes", 64, 64, 8, [](int x, int) { return static_cast<std::uint8_t>((x / 8) % 2 ? 255 : 0); }},
        ShapeCase{"SmallerThanATile", 5, 3, 8, [](int x, int y) { return static_cast<std::uint8_t>(x + y ? 255 : 10); }}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(OpacityPlan, OpaquePictureIsOneOpaquePart) {
    Picture pic = paint(70, 50, [](int, int) { return std::uint8_t{255}; });
    OpacityPlan plan = OpacityPlan::build(pic.pixels.data(), 70, 50, pic.stride);
    ASSERT_EQ(plan.rects().size(), 1u);
    EXPECT_EQ(plan.rects()[0], (PlanRect{0, 0, 70, 50, true}));
    EXPECT_TRUE(plan.fully_opaque());
}

TEST(OpacityPlan, EmptyPictureHasNothingToDraw) {
    Picture pic = paint(40, 40, [](int, int) { return std::uint8_t{0}; });
    OpacityPlan plan = OpacityPlan::build(pic.pixels.data(), 40, 40, pic.stride);
    EXPECT_TRUE(plan.empty());
    // Having no translucent part is not enough to count as opaque; an empty plan must answer no.
    EXPECT_FALSE(plan.fully_opaque());
}

TEST(OpacityPlan, IdenticalRowsMergeDownwards) {
    // Transparent left third, opaque middle, translucent right: three tall parts, not three per row.
    Picture pic = paint(48, 64, [](int x, int) { return std::uint8_t(x < 16 ? 0 : x < 32 ? 255 : 128); });
    OpacityPlan plan = OpacityPlan::build(pic.pixels.data(), 48, 64, pic.stride, 8);
    // The transparent third yields no part, which leaves two. The colour bands change at 16 and
    // 32, both multiples of the tile size 8, so the edges are exact.
    ASSERT_EQ(plan.rects().size(), 2u);
    EXPECT_EQ(plan.rects()[0], (PlanRect{16, 0, 16, 64, true}));
    EXPECT_EQ(plan.rects()[1], (PlanRect{32, 0, 16, 64, false}));
}

TEST(OpacityPlan, PaysOffOnlyWhenItSavesWork) {
    // A big disc has large empty corners and an opaque middle; an even haze saves nothing.
    Picture big = paint(200, 200, [](int x, int y) { return disc(x, y, 100, 100, 98); });
    EXPECT_TRUE(OpacityPlan::build(big.pixels.data(), 200, 200, big.stride, 16).pays_off());
    Picture haze = paint(200, 200, [](int, int) { return std::uint8_t{100}; });
    EXPECT_FALSE(OpacityPlan::build(haze.pixels.data(), 200, 200, haze.stride, 16).pays_off());
}

} // namespace
