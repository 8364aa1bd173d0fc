/*
 * Draws strings through a headless device, then judges the result from pixels read back, from
 * measured sizes or from the device's counters. In the drawing tests a frame is opened, filled and
 * ended before any pixel is read, because the scans look at the finished picture. The fixture
 * turns a string and rectangle into a draw request and sums up the pixels that differ from the
 * background, and the tests compare those sums with loose limits rather than exact glyph shapes.
 * The last test works without the fixture because it needs a device with its own default font.
 */
#include "RenderTestSupport.h"

#include "engine/core/Log.h"

#include <algorithm>

using namespace render_test;
using engine::LogCapture;
using engine::LogLevel;
using engine::TextAlign;
using engine::TextDraw;

namespace {

class TextRenderTest : public RenderFixture {
protected:
    // The transform is the identity, so the rectangle is already in canvas units. Fields not set
    // here, such as font size and wrapping, keep the defaults of TextDraw.
    static TextDraw text(std::string s, Rect r, TextAlign align = TextAlign::MiddleCenter) {
        TextDraw d;
        d.text = std::move(s);
        d.world = Affine::trs({0, 0}, 0, {1, 1});
        d.local_rect = r;
        d.color = kWhite;
        d.align = align;
        return d;
    }

    struct Ink {
        int inside = 0;  // pixels unlike the background inside the rectangle
        int outside = 0; // ... around it, within a margin
        // Starts inside out so that the first inked pixel replaces all four values. Width and
        // height hold the largest x and y here, not a size. With no ink the values stay as they
        // are, so check the counts before using them.
        Rect bounds{1e9f, 1e9f, -1e9f, -1e9f}; // x0, y0, x1, y1 of the ink, canvas units
        int matching = 0; // pixels close to the wanted colour
    };
    // Scans the rectangle and a margin around it for pixels that are not the background.
    Ink ink(Rect r, Color background, Color wanted = kWhite, int margin = 60) {
        Ink out;
        // With y 1000, height 100 and margin 60 this visits rows 940 to 1159.
        for (int y = static_cast<int>(r.y) - margin; y < r.y + r.height + margin; ++y) {
            for (int x = static_cast<int>(r.x) - margin; x < r.x + r.width + margin; ++x) {
                if (x < 0 || y < 0 || x >= 1080 || y >= 1920)
                    continue;
                Color c = at(static_cast<float>(x), static_cast<float>(y));
                // The tolerance is tight so that faint, blended letter edges count as ink too.
                // Alpha plays no part in the comparison.
                if (near_within(c, background, 0.01f))
                    continue;
                // Tests the pixel's centre, which keeps whole-numbered rectangle edges
                // unambiguous: for a right edge at 700, pixel 699 is tested at 699.5 and pixel 700
                // at 700.5.
                bool in = r.contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                (in ? out.inside : out.outside) += 1;
                // Adds one for a match, whether the pixel lies inside the rectangle or in the
                // margin.
                out.matching += near_within(c, wanted, 0.05f);
                out.bounds.x = std::min(out.bounds.x, static_cast<float>(x));
                out.bounds.y = std::min(out.bounds.y, static_cast<float>(y));
                out.bounds.width = std::max(out.bounds.width, static_cast<float>(x));
                out.bounds.height = std::max(out.bounds.height, static_cast<float>(y));
            }
        }
        return out;
    }
};

TEST_F(TextRenderTest, DrawsInsideItsRectangleOnly) {
    Rect r{100, 1000, 600, 100};
    device->begin_frame(kBackground);
    device->draw_text(text("Claim 1,250", r));
    device->end_frame();
    Ink i = ink(r, kBackground);
    EXPECT_GT(i.inside, 200);
    EXPECT_EQ(i.outside, 0);
    EXPECT_GT(i.matching, 50) << "the letters' cores are the text colour";
}

// Pairs an anchor with the cell of a three by three grid where its ink should land. Rows count
// from the top, while canvas y grows upwards.
struct AlignCase {
    TextAlign align;
    int column; // 0 left, 1 centre, 2 right
    int row;    // 0 upper, 1 middle, 2 lower
};

// GoogleTest finds this overload by the argument's type and uses it to name the case in failure
// messages.
void PrintTo(const AlignCase& c, std::ostream* os) {
    static constexpr const char* kRows[] = {"upper", "middle", "lower"};
    static constexpr const char* kColumns[] = {"left", "centre", "right"};
    *os << kRows[c.row] << ' ' << kColumns[c.column];
}

class TextAlignTest : public TextRenderTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, InkSitsOnTheAnchor) {
    const AlignCase& c = GetParam();
    Rect r{100, 600, 800, 400};
    device->begin_frame(kBlack);
    device->draw_text(text("Gold", r, c.align));
    device->end_frame();
    Ink i = ink(r, kBlack);
    // Stops here when nothing was drawn, since the untouched bounds would average to a meaningless
    // centre of 0.
    ASSERT_GT(i.inside, 0);
    EXPECT_EQ(i.outside, 0);
    float cx = (i.bounds.x + i.bounds.width) / 2, cy = (i.bounds.y + i.bounds.height) / 2;
    // Centre of the expected third. For x 100 and width 800 the columns give about 233, 500 and
    // 767. The row is flipped because y grows upwards: row 0 gives 600 + 400 * 2.5 / 3, about 933.
    // The tolerance of a sixth of the side keeps the ink's centre within its own third.
    float thirds_x = r.x + r.width * (c.column + 0.5f) / 3, thirds_y = r.y + r.height * (2 - c.row + 0.5f) / 3;
    EXPECT_NEAR(cx, thirds_x, r.width / 6);
    EXPECT_NEAR(cy, thirds_y, r.height / 6);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignTest,
                         ::testing::Values(AlignCase{TextAlign::UpperLeft, 0, 0}, AlignCase{TextAlign::UpperCenter, 1, 0},
                                           AlignCase{TextAlign::UpperRight, 2, 0}, AlignCase{TextAlign::MiddleLeft, 0, 1},
                                           AlignCase{TextAlign::MiddleCenter, 1, 1},
                                           AlignCase{TextAlign::MiddleRight, 2, 1}, AlignCase{TextAlign::LowerLeft, 0, 2},
                                           AlignCase{TextAlign::LowerCenter, 1, 2},
                                           AlignCase{TextAlign::LowerRight, 2, 2}));

TEST_F(TextRenderTest, ColourRunDrawsInItsColour) {
    Rect r{100, 1000, 800, 120};
    device->begin_frame(kBlack);
    device->draw_text(text("WW <color=#FF0000>WWW</color> WW", r));
    device->end_frame();
    // The same frame is scanned twice, and only the wanted colour differs.
    Ink red = ink(r, kBlack, kRed);
    Ink white = ink(r, kBlack, kWhite);
    EXPECT_GT(red.matching, 100);
    EXPECT_GT(white.matching, 100);

    // Without the tag nothing is red.
    device->begin_frame(kBlack);
    device->draw_text(text("WW WWW WW", r));
    device->end_frame();
    EXPECT_EQ(ink(r, kBlack, kRed).matching, 0);
}

TEST_F(TextRenderTest, MalformedTagIsDrawnAsText) {
    TextDraw good = text("<color=#FF0000>x</color>", {0, 0, 1000, 100});
    TextDraw bad = text("<color=#zzz>x</color>", {0, 0, 1000, 100});
    // A valid tag leaves just the "x" to measure. The malformed opening tag alone has twelve
    // characters, so drawing it as text makes the line far wider.
    EXPECT_GT(device->measure_text(bad).x, device->measure_text(good).x * 5);
}

TEST_F(TextRenderTest, MeasureFollowsSizeWrapAndLines) {
    TextDraw one = text("Gold", {0, 0, 1000, 100});
    // Without wrapping, the width comes from the text and not from the rectangle.
    one.wrap = false;
    Vec2 base = device->measure_text(one);
    EXPECT_GT(base.x, 40);
    EXPECT_GT(base.y, 30);

    TextDraw longer = one;
    longer.text = "Gold Gold";
    EXPECT_GT(device->measure_text(longer).x, base.x * 2);

    TextDraw big = one;
    big.text = "<size=80>Gold</size>";
    // Expects twice the width, which relies on a default font size of 40. The slack allows 1.8 to
    // 2.2 times the base width.
    EXPECT_NEAR(device->measure_text(big).x, base.x * 2, base.x * 0.2);

    TextDraw two_lines = one;
    two_lines.text = "Gold\nGold";
    Vec2 two = device->measure_text(two_lines);
    EXPECT_NEAR(two.x, base.x, 1);
    EXPECT_GT(two.y, base.y * 1.8);

    TextDraw spaced = two_lines;
    spaced.line_spacing = 2;
    EXPECT_GT(device->measure_text(spaced).y, two.y * 1.4);

    TextDraw wrapped = longer;
    wrapped.wrap = true;
    // Room for one "Gold" but not for two, which need more than twice the base width. The break
    // must fall at the space, so the height has to equal that of the text with an explicit
    // newline.
    wrapped.local_rect.width = base.x * 1.5f;
    Vec2 w = device->measure_text(wrapped);
    EXPECT_LE(w.x, base.x * 1.5f);
    EXPECT_NEAR(w.y, two.y, 1);

    TextDraw empty = one;
    empty.text = "";
    EXPECT_EQ(device->measure_text(empty), (Vec2{0, 0}));
}

TEST_F(TextRenderTest, WrappedTextStaysInItsWidth) {
    Rect r{100, 800, 300, 600};
    TextDraw d = text("Spin the wheel every day to win gold and cash", r, TextAlign::UpperLeft);
    device->begin_frame(kBlack);
    device->draw_text(d);
    device->end_frame();
    Ink i = ink(r, kBlack);
    EXPECT_EQ(i.outside, 0);
    EXPECT_GT(i.bounds.height - i.bounds.y, 150) << "several lines";
}

TEST_F(TextRenderTest, UnchangedTextIsRenderedOnce) {
    Rect r{100, 1000, 600, 100};
    for (int frame = 0; frame < 5; ++frame) {
        TextDraw d = text("Gold 120", r);
        // Alpha falls from 1.0 to 0.6 over the five frames, yet must not cause a new rendering.
        d.color.a = 1.0f - frame * 0.1f; // a fade tints the same picture
        device->begin_frame(kBlack);
        device->draw_text(d);
        device->draw_text(text("Cash 7", {100, 500, 600, 100}));
        device->end_frame();
    }
    // Ten draws, but only two different strings. The counter runs on across frames, so the changed
    // digit below brings it to three.
    EXPECT_EQ(device->stats().texts_rendered, 2u);
    device->begin_frame(kBlack);
    device->draw_text(text("Gold 121", r));
    device->end_frame();
    EXPECT_EQ(device->stats().texts_rendered, 3u);
}

// A label no longer drawn (its pop-up closed, a counter's old value) gives its memory back after a
// while; one drawn every frame stays, and the other comes back when drawn again.
TEST_F(TextRenderTest, UndrawnTextsAreGivenBack) {
    // Draws the first label in every frame and the second only on request, so only the second can
    // go idle.
    auto frame = [&](bool both) {
        device->begin_frame(kBlack);
        device->draw_text(text("Gold 120", {100, 1000, 600, 100}));
        if (both)
            device->draw_text(text("Spin the wheel", {100, 500, 600, 100}));
        device->end_frame();
    };
    frame(true);
    std::size_t both = device->stats().text_bytes;
    ASSERT_GT(both, 0u);
    // Runs sixty frames past the idle limit, so the check does not hang on the exact frame of
    // release.
    for (std::uint64_t i = 0; i < engine::SdlRenderDevice::kTextIdleFrames + 60; ++i)
        frame(false);
    std::size_t one = device->stats().text_bytes;
    EXPECT_GT(one, 0u) << "the text drawn every frame stays";
    EXPECT_LT(one, both);
    // Still two: the label that stayed was not dropped and rendered again in the meantime.
    EXPECT_EQ(device->stats().texts_rendered, 2u);
    frame(true);
    EXPECT_EQ(device->stats().texts_rendered, 3u);
    EXPECT_EQ(device->stats().text_bytes, both);
}

TEST_F(TextRenderTest, OutlineSurroundsTheLetters) {
    Rect r{100, 1000, 600, 160};
    TextDraw d = text("Gold", r);
    d.font_size = 80;
    d.bold = true;
    d.outline = 4;
    d.outline_color = kBlack;
    // The background must differ from both letter and outline colour, because the scan skips
    // background pixels. On black the outline would count as nothing.
    device->begin_frame(kRed);
    device->draw_text(d);
    device->end_frame();
    EXPECT_GT(ink(r, kRed, kBlack).matching, 200);
    EXPECT_GT(ink(r, kRed, kWhite).matching, 200);
}

TEST_F(TextRenderTest, RotatedTextTurnsWithItsNode) {
    TextDraw d = text("WWWWWWWW", {-300, -40, 600, 80});
    // The rectangle is centred on the local origin, so a quarter turn about (540, 960) makes it
    // cover x 500 to 580 and y 660 to 1260.
    d.world = Affine::trs({540, 960}, 90, {1, 1});
    device->begin_frame(kBlack);
    device->draw_text(d);
    device->end_frame();
    // Upright now: ink above and below the centre, none to the sides.
    Ink tall = ink({500, 700, 80, 520}, kBlack, kWhite, 0);
    Ink wide = ink({700, 900, 300, 120}, kBlack, kWhite, 0);
    EXPECT_GT(tall.inside, 500);
    EXPECT_EQ(wide.inside, 0);
}

TEST_F(TextRenderTest, MissingFontLogsOnceAndDrawsNothing) {
    LogCapture log;
    Rect r{100, 1000, 600, 100};
    TextDraw d = text("Gold", r);
    // The scratch folder is emptied for each test, so this path names no file.
    d.font = (dir / "no-such-font.ttf").string();
    for (int frame = 0; frame < 3; ++frame) {
        device->begin_frame(kBlack);
        device->draw_text(d);
        device->end_frame();
    }
    EXPECT_EQ(device->measure_text(d), (Vec2{0, 0}));
    // Three draws and one measurement have asked for the font by now, and they share a single
    // warning.
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no-such-font.ttf"));
    EXPECT_EQ(ink(r, kBlack).inside, 0);
}

} // namespace

namespace {

// A face that lacks the box-drawing lines (the game's display face): underlines made of them are
// drawn from the fallback face as a line, not as a row of empty boxes.
TEST(TextFallbackFace, MissingCharactersComeFromTheFallbackFace) {
    const std::filesystem::path display = "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf";
    // The check depends on this particular face, so a machine without it skips the test instead of
    // failing.
    if (!std::filesystem::is_regular_file(display))
        GTEST_SKIP() << display << " is not installed";
    engine::RenderDeviceOptions options;
    options.headless = true;
    options.default_font = display;
    auto device = engine::SdlRenderDevice::create(options);
    ASSERT_TRUE(device);
    TextDraw d;
    d.text = "─────────";
    d.font_size = 60;
    d.world = Affine::trs({0, 0}, 0, {1, 1});
    d.local_rect = {100, 1000, 800, 200};
    d.color = kWhite;
    device->begin_frame(kBlack);
    device->draw_text(d);
    device->end_frame();
    // The ink's rows: a line is a few pixels tall; a row of boxes is most of the font's height.
    int top = 1920, bottom = -1, columns = 0;
    for (int y = 1000; y < 1200; ++y) {
        for (int x = 100; x < 900; ++x) {
            Color c = device->read_pixel(x, 1919 - y);
            // White on black makes one channel enough, and the half-way limit leaves out faint
            // edges.
            if (c.r > 0.5f) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    int first = -1, last = -1;
    for (int x = 100; x < 900; ++x) {
        bool inked = false;
        // Stops at the first inked pixel, as one is enough to count the column.
        for (int y = 1000; y < 1200 && !inked; ++y)
            inked = device->read_pixel(x, 1919 - y).r > 0.5f;
        columns += inked;
        if (inked) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    // With no ink, bottom is still -1 and top 1920, so this fails before the height is computed.
    ASSERT_GE(bottom, top) << "nothing was drawn";
    EXPECT_LE(bottom - top + 1, 12) << "the underline is drawn as boxes, not as a line";
    EXPECT_GT(columns, 9 * 25) << "nine lines side by side are wider than this";
    // Equal only when each column from first to last has ink. Ink from 300 to 839 needs 540
    // columns, and a single gap makes the count fall short.
    EXPECT_EQ(columns, last - first + 1) << "the line has gaps";
}

} // namespace
