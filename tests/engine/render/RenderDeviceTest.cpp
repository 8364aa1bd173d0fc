/*
 * Draws small scenes with the render device and reads single pixels back to check placement,
 * blending, slicing, partial fills, repeats, raster reuse, screenshots and window mapping. The
 * drawing tests share one order of calls: load a texture from a file written into the test's
 * folder, begin a frame, draw, end the frame, and only then read pixels. Shapes and at() use
 * canvas units with y upwards on a 1080 x 1920 canvas, while read_pixel counts rows from the top.
 * The fixture supplies a headless device; the letterbox test builds its own device with a window.
 */
#include "RenderTestSupport.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

using namespace render_test;
using engine::ImageDraw;
using engine::ImageDrawMode;
using engine::LogCapture;
using engine::LogLevel;

namespace {

using RenderDeviceTest = RenderFixture;

TEST_F(RenderDeviceTest, RectangleLandsWhereTheCanvasSays) {
    device->begin_frame(kBackground);
    device->draw_image(box(100, 200, 200, 100, kRed)); // canvas x 100..300, y 200..300
    device->end_frame();

    EXPECT_PRED2(near, at(150, 250), kRed);
    // The edges: the first and last pixel inside, the first outside.
    EXPECT_PRED2(near, at(100, 200), kRed);
    EXPECT_PRED2(near, at(299, 299), kRed);
    // A box is half open: pixel 100 belongs to it and pixel 300 does not, so boxes laid side by
    // side neither overlap nor leave a gap.
    EXPECT_PRED2(near, at(99, 250), kBackground);
    EXPECT_PRED2(near, at(300, 250), kBackground);
    EXPECT_PRED2(near, at(150, 199), kBackground);
    EXPECT_PRED2(near, at(150, 300), kBackground);
    // y grows upwards: the rectangle is near the bottom of the image.
    EXPECT_PRED2(near, device->read_pixel(150, 1920 - 250), kRed);
    // Row 250 from the top is about canvas y 1670, far above the box. With the y axis the wrong
    // way round this pixel would be red.
    EXPECT_PRED2(near, device->read_pixel(150, 250), kBackground);
}

TEST_F(RenderDeviceTest, NextFrameStartsFromTheClearColour) {
    device->begin_frame(kBackground);
    // Red covers the whole canvas, so the blue read after the second, empty frame can only come
    // from begin_frame.
    device->draw_image(box(0, 0, 1080, 1920, kRed));
    device->end_frame();
    EXPECT_PRED2(near, at(540, 960), kRed);
    device->begin_frame(kBlue);
    device->end_frame();
    EXPECT_PRED2(near, at(540, 960), kBlue);
}

TEST_F(RenderDeviceTest, AlphaBlendsWithWhatIsBelow) {
    device->begin_frame(kBlack);
    device->draw_image(box(0, 0, 100, 100, Color{1, 1, 1, 0.5f}));
    device->draw_image(box(200, 0, 100, 100, kBlue));
    device->draw_image(box(200, 0, 100, 100, Color{1, 0, 0, 0.5f}));
    device->end_frame();
    // Half white over black gives 0.5 * 1 + 0.5 * 0 = 0.5, and half red over blue gives (0.5, 0,
    // 0.5). Eight bits cannot hold 0.5 exactly (127 / 255 or 128 / 255), hence the tolerance of
    // 0.01.
    EXPECT_PRED3(near_within, at(50, 50), (Color{0.5f, 0.5f, 0.5f, 1}), 0.01f);
    EXPECT_PRED3(near_within, at(250, 50), (Color{0.5f, 0, 0.5f, 1}), 0.01f);
}

TEST_F(RenderDeviceTest, RotationTurnsABar) {
    // A 200 x 10 bar centred on (540, 960); turned by 90 degrees it stands upright.
    auto bar = [](float degrees) {
        // The local rectangle is centred on the local origin, so the turn is about (540, 960) and
        // the bar's middle stays there.
        ImageDraw d;
        d.world = Affine::trs({540, 960}, degrees, {1, 1});
        d.local_rect = {-100, -5, 200, 10};
        d.color = kRed;
        return d;
    };
    device->begin_frame(kBlack);
    device->draw_image(bar(0));
    device->end_frame();
    // Level, the bar covers x 440..640 and y 955..965. The two probes lie 80 from the centre along
    // each axis, so a quarter turn must swap their colours.
    EXPECT_PRED2(near, at(620, 960), kRed);
    EXPECT_PRED2(near, at(540, 1040), kBlack);

    device->begin_frame(kBlack);
    device->draw_image(bar(90));
    device->end_frame();
    EXPECT_PRED2(near, at(540, 1040), kRed);
    // Upright, the bar reaches from y 860 to 1060, so both ends are probed. It looks the same
    // turned either way, so the direction of the turn is not checked here.
    EXPECT_PRED2(near, at(540, 880), kRed);
    EXPECT_PRED2(near, at(620, 960), kBlack);
}

TEST_F(RenderDeviceTest, SvgSpriteDrawsItsColourAtAnySize) {
    auto file = write_svg("green.svg", 64, 32, "<rect width=\"64\" height=\"32\" fill=\"#00FF00\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->natural_size(), (Vec2{64, 32}));
    // The same pointer must come back for the same path, so callers may ask again instead of
    // keeping it.
    EXPECT_EQ(device->load_texture(file), t) << "a texture loads once";

    device->begin_frame(kBlack);
    device->draw_image(box(100, 100, 64, 32, kWhite, t));
    device->draw_image(box(300, 100, 400, 100, kWhite, t)); // stretched out of its shape
    device->draw_image(box(100, 400, 64, 32, kRed, t));     // tinted: green x red is black
    device->draw_image(box(300, 400, 64, 32, Color{1, 1, 1, 0.5f}, t));
    device->end_frame();
    EXPECT_PRED2(near, at(130, 115), kGreen);
    // The stretched box covers x 300..700 and y 100..200. Probes one or two pixels inside opposite
    // corners show that a 2:1 picture fills a 4:1 box, with no margins kept for its shape.
    EXPECT_PRED2(near, at(301, 101), kGreen);
    EXPECT_PRED2(near, at(698, 198), kGreen);
    EXPECT_PRED2(near, at(700, 150), kBlack);
    EXPECT_PRED2(near, at(130, 415), kBlack);
    EXPECT_PRED3(near_within, at(330, 415), (Color{0, 0.5f, 0, 1}), 0.01f);
}

TEST_F(RenderDeviceTest, RotatedSpriteKeepsItsColours) {
    // Left half red, right half blue; turned half a circle the blue comes first.
    auto file = write_svg("halves.svg", 100, 50,
                          "<rect width=\"50\" height=\"50\" fill=\"#FF0000\"/>"
                          "<rect x=\"50\" width=\"50\" height=\"50\" fill=\"#0000FF\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    // The box call only supplies tint and texture here; the rectangle and the transform are set
    // separately so that the picture turns about its own middle.
    ImageDraw d = box(0, 0, 0, 0, kWhite, t);
    d.local_rect = {-100, -50, 200, 100};
    for (float degrees : {0.0f, 180.0f, 30.0f}) {
        d.world = Affine::trs({540, 960}, degrees, {1, 1});
        device->begin_frame(kBlack);
        device->draw_image(d);
        device->end_frame();
        // The probes go through the same transform as the picture, so they stay on the same halves
        // at every angle: at 180 degrees the red probe (-60, 0) lands on canvas (600, 960).
        Vec2 left = d.world.apply({-60, 0}), right = d.world.apply({60, 0});
        EXPECT_PRED2(near, at(left.x, left.y), kRed) << degrees;
        EXPECT_PRED2(near, at(right.x, right.y), kBlue) << degrees;
    }
}

TEST_F(RenderDeviceTest, LargeTurnedSpriteDrawsWhole) {
    // SDL's software filler crashed on turned pictures of about 815 x 815 pixels and more; the
    // device splits big triangles, so even a turned full-screen picture draws, corners included.
    auto file = write_svg("halves_big.svg", 100, 50,
                          "<rect width=\"50\" height=\"50\" fill=\"#FF0000\"/>"
                          "<rect x=\"50\" width=\"50\" height=\"50\" fill=\"#0000FF\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    ImageDraw d = box(0, 0, 0, 0, kWhite, t);
    for (float size : {820.0f, 1500.0f}) {
        // At size 1500 the picture is 1500 x 750 and reaches from about x -210 to 1290, so it is
        // cut by both sides of the canvas as well as turned.
        d.local_rect = {-size / 2, -size / 4, size, size / 2};
        d.world = Affine::trs({540, 960}, 1.0f, {1, 1});
        device->begin_frame(kBlack);
        device->draw_image(d);
        device->end_frame();
        // A quarter of the width from the centre is the middle of each coloured half. For 1500 the
        // left probe lies near x 165, still on the canvas.
        Vec2 left = d.world.apply({-size / 4, 0}), right = d.world.apply({size / 4, 0});
        EXPECT_PRED2(near, at(left.x, left.y), kRed) << size;
        EXPECT_PRED2(near, at(right.x, right.y), kBlue) << size;
    }
}

TEST_F(RenderDeviceTest, PngSpriteDrawsItsPixels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    // SDL_FillRect takes a raw pixel value in the surface's own format. In ARGB8888 the top byte
    // is alpha, so this is opaque red.
    SDL_FillRect(s, nullptr, 0xFFFF0000);
    SDL_Rect right{4, 0, 4, 4};
    SDL_FillRect(s, &right, 0xFF0000FF);
    auto file = dir / "halves.png";
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);

    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->natural_size(), (Vec2{8, 4}));
    device->begin_frame(kBlack);
    device->draw_image(box(0, 0, 80, 40, kWhite, t));
    device->end_frame();
    // The box is ten times the picture, so the colours meet at x 40. Both probes are 30 pixels
    // from that seam, where smoothing between the halves cannot reach.
    EXPECT_PRED2(near, at(10, 20), kRed);
    EXPECT_PRED2(near, at(70, 20), kBlue);
}

// One file that must fail to load, with a piece of text that its warning has to contain.
struct BadFileCase {
    const char* name;
    const char* file;
    const char* content; // none: the file does not exist
    const char* says;
};

// GoogleTest finds this through the parameter's namespace and uses it to print the case. Without
// it the struct would be shown as raw bytes, which are mostly pointers.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from GoogleTest's Test class, so only the parameter interface is
// added. TestWithParam would bring in a second Test base.
class BadTextureFile : public RenderFixture, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadTextureFile, GivesNothingAndOneWarning) {
    const BadFileCase& c = GetParam();
    std::filesystem::path file = c.content ? write_file(c.file, c.content) : dir / c.file;
    LogCapture log;
    EXPECT_EQ(device->load_texture(file), nullptr);
    // The second request checks that the failure is remembered: the answer is still null and the
    // warning count below stays at one.
    EXPECT_EQ(device->load_texture(file), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "one line per file, however often it is asked for";
    // Since exactly one warning was counted, this check and the next describe the same line: it
    // names both the file and the reason.
    EXPECT_TRUE(log.contains(LogLevel::Warning, file.filename().string()));
    EXPECT_TRUE(log.contains(LogLevel::Warning, c.says));
    // The device keeps drawing.
    device->begin_frame(kBlack);
    device->draw_image(box(0, 0, 10, 10, kRed));
    device->end_frame();
    EXPECT_PRED2(near, at(5, 5), kRed);
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTextureFile,
    ::testing::Values(BadFileCase{"Missing", "nowhere.svg", nullptr, "missing"},
                      BadFileCase{"MissingPng", "nowhere.png", nullptr, "missing"},
                      BadFileCase{"SvgWithoutSize", "nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>",
                                  "size"},
                      BadFileCase{"NotSvg", "text.svg", "just some words", "size"},
                      BadFileCase{"BrokenPng", "broken.png", "\x89PNG\r\n\x1a\n garbage", "PNG"},
                      BadFileCase{"OtherKind", "picture.jpg", "JFIF", ".svg"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// A 90 x 90 blue picture with a 10 x 10 red mark in its top-left corner, sliceable at 30.
class SlicedTest : public RenderFixture {
protected:
    // The base set-up has to run first because it provides the device and the folder used here. If
    // the assertion fails, GoogleTest skips the test body, so the tests can use the texture
    // without checking it.
    void SetUp() override {
        RenderFixture::SetUp();
        texture = device->load_texture(write_svg("panel.svg", 90, 90,
                                                 "<rect width=\"90\" height=\"90\" fill=\"#0000FF\"/>"
                                                 "<rect width=\"10\" height=\"10\" fill=\"#FF0000\"/>"));
        ASSERT_TRUE(texture);
    }
    const engine::Texture* texture = nullptr;
};

TEST_F(SlicedTest, CornersKeepTheirSize) {
    // Drawn 600 x 300 with its top-left at canvas (100, 1000).
    ImageDraw sliced = box(100, 700, 600, 300, kWhite, texture);
    sliced.mode = ImageDrawMode::Sliced;
    sliced.slice_border = 30;
    ImageDraw stretched = sliced;
    stretched.mode = ImageDrawMode::Simple;
    // Only the transform changes, so the same 600 x 300 box moves down to y 200..500, clear of the
    // sliced one at y 700..1000.
    stretched.world = Affine::trs({100, 200}, 0, {1, 1});

    device->begin_frame(kBlack);
    device->draw_image(sliced);
    device->draw_image(stretched);
    device->end_frame();
    // Sliced: the mark stays 10 x 10 in the corner.
    EXPECT_PRED2(near, at(105, 994), kRed);
    // The sliced mark covers x 100..110 and y 990..1000, so this probe is just right of it and the
    // next just below. Stretched, the mark would be about 66 x 33 and both would be red.
    EXPECT_PRED2(near, at(115, 994), kBlue);
    EXPECT_PRED2(near, at(105, 984), kBlue);
    EXPECT_PRED2(near, at(400, 850), kBlue);
    EXPECT_PRED2(near, at(695, 705), kBlue);
    // Stretched: the mark grows with the picture (10 * 600 / 90 = 66 wide).
    EXPECT_PRED2(near, at(150, 494), kRed);
}

TEST_F(SlicedTest, ScaledNodeScalesTheCorners) {
    // The same panel at half scale: 300 x 150 on screen, corners 15, mark 5.
    ImageDraw d = box(0, 0, 0, 0, kWhite, texture);
    d.world = Affine::trs({100, 700}, 0, {0.5f, 0.5f});
    d.local_rect = {0, 0, 600, 300};
    d.mode = ImageDrawMode::Sliced;
    d.slice_border = 30;
    device->begin_frame(kBlack);
    device->draw_image(d);
    device->end_frame();
    // The box spans y 700..850, so the mark covers x 100..105 and y 845..850. If the corners
    // ignored the node's scale, the mark would be 10 wide and the probe at x 108 would be red.
    EXPECT_PRED2(near, at(102, 847), kRed);
    EXPECT_PRED2(near, at(108, 847), kBlue);
}

// A pill whose border is half its height (a ribbon, a button) has no middle row to stretch: drawn
// taller than its two borders, the band where they meet must still be painted, not left clear
// for the background to show through as a line.
TEST_F(SlicedTest, BordersThatMeetLeaveNoGapWhenDrawnLarger) {
    // With borders of 45 the middle band is x 145..655 and y 745..955. The probes are at its
    // centre and 15 pixels inside each of its four sides.
    ImageDraw d = box(100, 700, 600, 300, kWhite, texture);
    d.mode = ImageDrawMode::Sliced;
    d.slice_border = 45; // half of 90: no middle row or column in the picture
    device->begin_frame(kBlack);
    device->draw_image(d);
    device->end_frame();
    // Corners of 45 leave a band 210 tall and 510 wide in the middle.
    for (Vec2 p : {Vec2{400, 850}, Vec2{400, 760}, Vec2{400, 940}, Vec2{160, 850}, Vec2{640, 850}})
        EXPECT_PRED2(near, at(p.x, p.y), kBlue) << "at " << p.x << ", " << p.y;
}

struct FillCase {
    const char* name;
    ImageDrawMode mode;
    float amount;
    // True fills from the left, from the bottom, or clockwise from the top; false fills from the
    // right, from the top, or anticlockwise.
    bool from_start;
    std::vector<std::pair<Vec2, bool>> probes; // offsets inside a 200 x 200 box, and whether filled
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FilledTest : public RenderFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FilledTest, ShowsThePartOfTheFill) {
    const FillCase& c = GetParam();
    auto file = write_svg("fill.svg", 50, 50, "<rect width=\"50\" height=\"50\" fill=\"#00FF00\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    for (bool textured : {false, true}) {
        // The plain box gets its green from the tint, the textured one from the picture under a
        // white tint. Both must give the same result, so one set of probes serves both.
        ImageDraw d = box(400, 400, 200, 200, textured ? kWhite : kGreen, textured ? t : nullptr);
        d.mode = c.mode;
        d.fill_amount = c.amount;
        d.fill_origin_start = c.from_start;
        device->begin_frame(kBlack);
        device->draw_image(d);
        device->end_frame();
        // Offsets count from the box's lower left corner with y upwards. A horizontal 0.25 fills
        // 50 of 200 units, so offset 20 is green and 80 is black; a radial 0.25 fills the upper
        // right quarter, which holds (150, 150).
        for (auto [offset, filled] : c.probes)
            EXPECT_PRED2(near, at(400 + offset.x, 400 + offset.y), filled ? kGreen : kBlack)
                << (textured ? "texture" : "plain") << " at " << offset.x << ", " << offset.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FilledTest,
    ::testing::Values(
        FillCase{"HorizontalFromLeft", ImageDrawMode::FilledHorizontal, 0.25f, true, {{{20, 100}, true}, {{80, 100}, false}}},
        FillCase{"HorizontalFromRight", ImageDrawMode::FilledHorizontal, 0.25f, false, {{{20, 100}, false}, {{180, 100}, true}}},
        FillCase{"VerticalFromBottom", ImageDrawMode::FilledVertical, 0.5f, true, {{{100, 20}, true}, {{100, 180}, false}}},
        FillCase{"VerticalFromTop", ImageDrawMode::FilledVertical, 0.5f, false, {{{100, 20}, false}, {{100, 180}, true}}},
        FillCase{"Empty", ImageDrawMode::FilledHorizontal, 0, true, {{{1, 100}, false}, {{100, 100}, false}}},
        // Radial: from twelve o'clock, clockwise from the start.
        FillCase{"RadialQuarter", ImageDrawMode::FilledRadial, 0.25f, true,
                 {{{150, 150}, true}, {{50, 150}, false}, {{150, 50}, false}, {{50, 50}, false}}},
        FillCase{"RadialThreeQuarters", ImageDrawMode::FilledRadial, 0.75f, true,
                 {{{150, 150}, true}, {{150, 50}, true}, {{50, 50}, true}, {{50, 150}, false}}},
        FillCase{"RadialQuarterBackwards", ImageDrawMode::FilledRadial, 0.25f, false,
                 {{{50, 150}, true}, {{150, 150}, false}}},
        FillCase{"RadialFull", ImageDrawMode::FilledRadial, 1, true, {{{5, 195}, true}, {{195, 5}, true}}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(RenderDeviceTest, ScrollingStripRepeatsTheTexture) {
    // Left half red, right half blue; shown four times across, then moved by half a texture.
    auto file = write_svg("strip.svg", 64, 64,
                          "<rect width=\"32\" height=\"64\" fill=\"#FF0000\"/>"
                          "<rect x=\"32\" width=\"32\" height=\"64\" fill=\"#0000FF\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    ImageDraw d = box(100, 100, 256, 64, kWhite, t);
    // Four copies across a 256 wide box make each copy 64 wide, with 32 of red and then 32 of
    // blue.
    d.uv_scale = {4, 1};
    device->begin_frame(kBlack);
    device->draw_image(d);
    d.world = Affine::trs({100, 300}, 0, {1, 1});
    // Half a texture sideways swaps the colours at every probe. The quarter upwards must change
    // nothing visible, since the colours do not vary with height and the texture wraps round.
    d.uv_offset = {0.5f, 0.25f};
    device->draw_image(d);
    device->end_frame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_PRED2(near, at(100 + 64 * i + 16, 130), kRed) << "repeat " << i;
        EXPECT_PRED2(near, at(100 + 64 * i + 48, 130), kBlue) << "repeat " << i;
        EXPECT_PRED2(near, at(100 + 64 * i + 16, 330), kBlue) << "moved repeat " << i;
        EXPECT_PRED2(near, at(100 + 64 * i + 48, 330), kRed) << "moved repeat " << i;
    }
    // The strip ends at x 356, so this pixel would be coloured only if a fifth copy were drawn.
    EXPECT_PRED2(near, at(360, 130), kBlack);
}

TEST_F(RenderDeviceTest, TooManyRepeatsAreBadData) {
    auto file = write_svg("tile.svg", 8, 8, "<rect width=\"8\" height=\"8\" fill=\"#FF0000\"/>");
    const engine::Texture* t = device->load_texture(file);
    ImageDraw d = box(0, 0, 1000, 1000, kWhite, t);
    // 5000 x 5000 would be 25 million copies. The device refuses the whole draw, so the middle of
    // the box keeps the clear colour, and drawing it twice still logs one warning.
    d.uv_scale = {5000, 5000};
    LogCapture log;
    device->begin_frame(kBlack);
    device->draw_image(d);
    device->draw_image(d);
    device->end_frame();
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_PRED2(near, at(500, 500), kBlack);
}

TEST_F(RenderDeviceTest, PicturesAreRasterisedOncePerSize) {
    auto file = write_svg("coin.svg", 100, 100, "<circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#FFD54A\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    for (int frame = 0; frame < 3; ++frame) {
        device->begin_frame(kBlack);
        device->draw_image(box(0, 0, 100, 100, kWhite, t));
        device->draw_image(box(200, 0, 100, 100, kWhite, t));
        device->draw_image(box(400, 0, 150, 150, kWhite, t));
        device->end_frame();
    }
    // Nine draws use two sizes, 100 x 100 and 150 x 150. A raster must therefore be shared by
    // boxes in the same frame and kept for later frames.
    EXPECT_EQ(device->stats().rasters_made, 2u);
}

TEST_F(RenderDeviceTest, PulsingPictureIsNotRasterisedEveryFrame) {
    auto file = write_svg("button.svg", 100, 100, "<rect width=\"100\" height=\"100\" fill=\"#3DDC6B\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    const int frames = 30;
    for (int frame = 0; frame < frames; ++frame) {
        // The scale swings between 0.9 and 1.1, so the picture's side moves between 180 and 220
        // and differs from one frame to the next.
        float scale = 1.0f + 0.1f * std::sin(frame * 0.4f);
        ImageDraw d = box(0, 0, 0, 0, kWhite, t);
        d.world = Affine::trs({540, 960}, 0, {scale, scale});
        d.local_rect = {-100, -100, 200, 200};
        device->begin_frame(kBlack);
        device->draw_image(d);
        device->end_frame();
        // The right edge is 100 * scale from the centre, so this probe stays about 5 pixels inside
        // it. The drawn size must follow the pulse even when an existing raster is reused.
        EXPECT_PRED2(near, at(540 + 95 * scale, 960), (Color{0.24f, 0.86f, 0.42f, 1})) << frame;
    }
    EXPECT_LT(device->stats().rasters_made, 10u);
    // Once the size holds, it gets a raster of its own.
    std::uint64_t before = device->stats().rasters_made;
    for (int frame = 0; frame < 3; ++frame) {
        device->begin_frame(kBlack);
        device->draw_image(box(0, 0, 123, 77, kWhite, t));
        device->end_frame();
    }
    // Three frames at one size may make two rasters at most, so at least one of these frames has
    // to reuse what is there.
    EXPECT_LE(device->stats().rasters_made, before + 2);
}

TEST_F(RenderDeviceTest, OffCanvasImagesCostNothing) {
    auto file = write_svg("coin.svg", 100, 100, "<circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#FFD54A\"/>");
    const engine::Texture* t = device->load_texture(file);
    device->begin_frame(kBlack);
    // This box ends at x -400 and the next starts at y 2500, above the canvas top of 1920. A count
    // of zero also shows that loading a texture rasterises nothing by itself.
    device->draw_image(box(-500, 100, 100, 100, kWhite, t));
    device->draw_image(box(100, 2500, 100, 100, kWhite, t));
    device->end_frame();
    EXPECT_EQ(device->stats().rasters_made, 0u);
}

TEST_F(RenderDeviceTest, OpaqueBackgroundReplacesTheClear) {
    // Drawn part by part or not, a covering picture gives the same frame.
    auto file = write_svg("bg.svg", 108, 192,
                          "<rect width=\"108\" height=\"192\" fill=\"#2B1B5E\"/>"
                          "<circle cx=\"54\" cy=\"96\" r=\"20\" fill=\"#FFD54A\"/>");
    const engine::Texture* t = device->load_texture(file);
    ASSERT_TRUE(t);
    Color centre[2], corner[2];
    for (bool plans : {true, false}) {
        device->set_opacity_plans(plans);
        // Red appears nowhere in the picture, so a part that the covering picture failed to paint
        // would show up at the probes.
        device->begin_frame(kRed);
        device->draw_image(box(0, 0, 1080, 1920, kWhite, t));
        device->end_frame();
        centre[plans] = at(540, 960);
        corner[plans] = at(1, 1);
        EXPECT_PRED2(near, corner[plans], (Color{0x2B / 255.0f, 0x1B / 255.0f, 0x5E / 255.0f, 1}));
    }
    // Exact equality, not nearness: splitting the picture into parts is a shortcut and may not
    // change the pixel. The centre lies in the yellow circle, the corner in the plain surround.
    EXPECT_EQ(centre[0], centre[1]);
}

// Soft-edged rings, some faded, over each other: the same picture whichever way the copies go.
class CopyPathsTest : public RenderFixture {
protected:
    // Draws eight overlapping rings with the given shortcuts and returns every third pixel of an
    // 800 x 600 area. The last ring ends at (720, 559), so the area holds them all. Both switches
    // are set on each call because the device keeps them between runs.
    std::vector<Color> draw_rings(bool direct, bool plans) {
        device->set_direct_blits(direct);
        device->set_opacity_plans(plans);
        // A file per run, so every run makes its own rasters with the shortcuts it has.
        auto file = write_svg("ring" + std::to_string(direct) + std::to_string(plans) + ".svg", 200, 200,
                              "<circle cx=\"100\" cy=\"100\" r=\"80\" fill=\"none\" stroke=\"#FF7A00\" "
                              "stroke-width=\"30\"/><circle cx=\"100\" cy=\"100\" r=\"30\" "
                              "fill=\"#FFFFFF\" fill-opacity=\"0.5\"/>");
        const engine::Texture* t = device->load_texture(file);
        EXPECT_TRUE(t);
        device->begin_frame(kBlack);
        for (int i = 0; i < 8; ++i) {
            ImageDraw d = box(static_cast<float>(i * 60), static_cast<float>(i * 37), 300, 300,
                              i % 3 ? kWhite : Color{1, 1, 1, 0.7f}, t);
            // One ring is cut to 60 % of its height, so the comparison also covers copies of only
            // part of a picture.
            if (i == 5) {
                d.mode = ImageDrawMode::FilledVertical;
                d.fill_amount = 0.6f;
            }
            device->draw_image(d);
        }
        device->end_frame();
        std::vector<Color> seen;
        for (int y = 0; y < 600; y += 3)
            for (int x = 0; x < 800; x += 3)
                seen.push_back(at(static_cast<float>(x), static_cast<float>(y)));
        return seen;
    }
    // Returns the largest difference in red, green or blue; alpha is left out. It walks the first
    // list's length, so callers check that the sizes match first.
    static float largest_difference(const std::vector<Color>& a, const std::vector<Color>& b) {
        float worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            worst = std::max({worst, std::fabs(a[i].r - b[i].r), std::fabs(a[i].g - b[i].g), std::fabs(a[i].b - b[i].b)});
        return worst;
    }
};

TEST_F(CopyPathsTest, PlansDrawExactlyTheRenderersPixels) {
    // Direct blits are off in both runs, so the opacity plans are the only thing that differs and
    // no difference is allowed.
    std::vector<Color> whole = draw_rings(false, false);
    std::vector<Color> parts = draw_rings(false, true);
    ASSERT_EQ(whole.size(), parts.size());
    EXPECT_EQ(largest_difference(whole, parts), 0.0f);
}

TEST_F(CopyPathsTest, DirectBlitsDifferOnlyByRounding) {
    // Here the plans are on in both runs and only the direct blits change.
    std::vector<Color> renderer = draw_rings(false, true);
    std::vector<Color> direct = draw_rings(true, true);
    ASSERT_EQ(renderer.size(), direct.size());
    // A few steps of 255 on soft edges, growing a little with each translucent layer on top.
    EXPECT_LE(largest_difference(renderer, direct), 6.5f / 255);
}

TEST_F(RenderDeviceTest, ScreenshotIsTheWholeCanvas) {
    device->begin_frame(kBackground);
    device->draw_image(box(0, 0, 100, 100, kRed));
    device->end_frame();
    auto file = dir / "shot.png";
    ASSERT_TRUE(device->save_screenshot(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    EXPECT_EQ(loaded->w, 1080);
    EXPECT_EQ(loaded->h, 1920);
    // The loaded surface's pixel format is up to SDL_image, so it is converted to 32-bit ARGB
    // before pixels are read as whole numbers.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch)[x];
    };
    // Image rows count from the top: row 1870 is about canvas y 50, inside the red box.
    EXPECT_EQ(pixel(50, 1870), 0xFFFF0000u);
    // The mask drops the alpha byte, so only the background's colour is compared.
    EXPECT_EQ(pixel(540, 100) & 0xFFFFFFu, 0x331A66u);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

TEST_F(RenderDeviceTest, ScreenshotToABadPlaceFails) {
    device->begin_frame(kBackground);
    device->end_frame();
    LogCapture log;
    // The parent folders do not exist. Saving must report failure and log one error instead of
    // creating them.
    EXPECT_FALSE(device->save_screenshot(dir / "no" / "such" / "folder" / "shot.png"));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(RenderDeviceTest, PixelOutsideTheCanvasIsNothing) {
    device->begin_frame(kBackground);
    device->end_frame();
    LogCapture log;
    // Columns run from 0 to 1079, so 1080 is the first one outside; the next read is one row above
    // the top. Each bad read returns the clear colour and logs its own warning.
    EXPECT_EQ(device->read_pixel(1080, 0), Color::clear());
    EXPECT_EQ(device->read_pixel(0, -1), Color::clear());
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

TEST_F(RenderDeviceTest, HeadlessWindowPixelsAreCanvasUnitsFlipped) {
    EXPECT_TRUE(device->is_headless());
    // A headless window is as large as the canvas, so x passes through and y becomes 1920 - y.
    // These are positions, not pixel indices: window y 0 is the canvas's top edge, 1920 rather
    // than 1919.
    EXPECT_EQ(device->window_to_canvas({0, 0}), (Vec2{0, 1920}));
    EXPECT_EQ(device->window_to_canvas({1080, 1920}), (Vec2{1080, 0}));
    EXPECT_EQ(device->window_to_canvas({100, 300}), (Vec2{100, 1620}));
}

TEST(RenderDeviceWindow, DrawsTheSameCanvasLetterboxed) {
    // SDL's dummy video driver gives a real window (a framebuffer in memory) without a display
    // and without loading a GL driver, whose own allocations the leak checker would report.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // Resets the driver hint even when an assertion leaves the test early, so later tests do not
    // inherit the dummy driver. It is declared before the device and so is destroyed after it.
    struct RestoreDriver {
        ~RestoreDriver() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
    } restore;
    engine::RenderDeviceOptions options;
    options.headless = false;
    options.window_width = 600; // wider than 9:16: bars left and right
    // 960 / 1920 = 0.5 is less than 600 / 1080 = 0.56, so the height sets the scale. The canvas
    // takes 540 of the 600 pixels, and the other 60 are split into two bars.
    options.window_height = 960;
    auto device = engine::create_render_device(options);
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->is_headless());
    device->begin_frame(kBackground);
    device->draw_image(box(100, 200, 200, 100, kRed));
    device->end_frame();
    // read_pixel works in canvas pixels even with a smaller window, so the positions match those
    // of the headless test.
    EXPECT_PRED2(near, device->read_pixel(150, 1920 - 250), kRed);
    EXPECT_PRED2(near, device->read_pixel(50, 1920 - 250), kBackground);
    // Half scale, 30 pixels of bar on the left.
    Vec2 c = device->window_to_canvas({30, 0});
    EXPECT_NEAR(c.x, 0, 0.01);
    EXPECT_NEAR(c.y, 1920, 0.01);
    // Removing the bar leaves 270, and 270 / 0.5 = 540; 480 / 0.5 = 960 down from the top is
    // canvas y 960. The window's centre is thus the canvas's centre.
    c = device->window_to_canvas({30 + 270, 480});
    EXPECT_NEAR(c.x, 540, 0.01);
    EXPECT_NEAR(c.y, 960, 0.01);
}

} // namespace
