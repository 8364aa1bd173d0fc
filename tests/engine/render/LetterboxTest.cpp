/*
 * Checks how a 1080 x 1920 canvas is scaled and centred in a window, and that points convert both
 * ways. Table cases pair a window size with its expected scale and offsets; two plain tests cover
 * points in the bars and a window of zero size.
 */
#include "engine/render/Letterbox.h"

#include <gtest/gtest.h>

using engine::Letterbox;
using engine::Vec2;

namespace {

struct BoxCase {
    const char* name;
    float window_w, window_h;
    float scale, offset_x, offset_y;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class LetterboxFit : public ::testing::TestWithParam<BoxCase> {};

TEST_P(LetterboxFit, FitsAndMapsBack) {
    const BoxCase& c = GetParam();
    Letterbox box = Letterbox::fit(c.window_w, c.window_h, 1080, 1920);
    // The smaller ratio wins: 1000 x 960 gives 960 / 1920 = 0.5, so the canvas is 540 wide and
    // (1000 - 540) / 2 = 230 is left on each side.
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offset_x, c.offset_x);
    EXPECT_FLOAT_EQ(box.offset_y, c.offset_y);
    // The canvas' corners in the window, and back.
    Vec2 top_left = box.window_to_canvas({c.offset_x, c.offset_y});
    // Window y runs down and canvas y up, so the top edge maps to 1920, not 0.
    EXPECT_NEAR(top_left.x, 0, 1e-3);
    EXPECT_NEAR(top_left.y, 1920, 1e-3);
    Vec2 bottom_right = box.window_to_canvas({c.window_w - c.offset_x, c.window_h - c.offset_y});
    EXPECT_NEAR(bottom_right.x, 1080, 1e-3);
    EXPECT_NEAR(bottom_right.y, 0, 1e-3);
    Vec2 p = box.canvas_to_window({300, 700});
    Vec2 back = box.window_to_canvas(p);
    EXPECT_NEAR(back.x, 300, 1e-3);
    EXPECT_NEAR(back.y, 700, 1e-3);
    int x, y, w, h;
    box.pixel_rect(x, y, w, h);
    EXPECT_LE(x + w, c.window_w);
    EXPECT_LE(y + h, c.window_h);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(BoxCase{"Exact", 540, 960, 0.5f, 0, 0},
                                           BoxCase{"Wider", 1000, 960, 0.5f, 230, 0},
                                           BoxCase{"Taller", 540, 1200, 0.5f, 0, 120},
                                           BoxCase{"Landscape", 1920, 1080, 0.5625f, 656.25f, 0},
                                           BoxCase{"Large", 2160, 3840, 2, 0, 0}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(Letterbox, BarsMapOutsideTheCanvas) {
    Letterbox box = Letterbox::fit(1000, 960, 1080, 1920);
    // (10 - 230) / 0.5 = -440 and (990 - 230) / 0.5 = 1520: points in the bars are not clamped to
    // the canvas.
    EXPECT_LT(box.window_to_canvas({10, 480}).x, 0);
    EXPECT_GT(box.window_to_canvas({990, 480}).x, 1080);
}

TEST(Letterbox, MinimisedWindowMapsNowhere) {
    // Zero size leaves no scale to divide by; the point must still land outside the canvas.
    Letterbox box = Letterbox::fit(0, 0, 1080, 1920);
    Vec2 p = box.window_to_canvas({0, 0});
    EXPECT_LT(p.x, 0);
    EXPECT_LT(p.y, 0);
}

} // namespace
