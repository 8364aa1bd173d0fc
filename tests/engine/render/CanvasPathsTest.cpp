// The headless canvas' own drawing paths against the software renderer's: turned pictures blended
// straight onto the canvas, and plain rectangles (a pop-up's veil) filled there.
#include "RenderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace render_test;
using engine::ImageDraw;
using engine::ImageDrawMode;

namespace {

// A cash note in the house style: outline, flat fills, a soft highlight and a see-through band,
// so that edges, opaque and translucent pixels all take part.
const char* const kNote =
    "<rect x='10' y='30' width='236' height='196' rx='24' fill='#22A447' stroke='#2B1B5E' stroke-width='12'/>"
    "<circle cx='128' cy='128' r='52' fill='#5BE37D'/>"
    "<rect x='40' y='110' width='176' height='36' fill='#FFFFFF' fill-opacity='0.45'/>"
    "<path d='M118 84 h20 v88 h-20 z' fill='#FFFFFF'/>";

// A box of canvas pixels as 0xRRGGBB, row by row.
struct Region {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

int channel_difference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// The share of pixels of `a` with no pixel of `b` within one pixel of them in colour (24 steps
// of 255 a channel), either way round. The renderer's triangle filler puts a turned picture's
// edges up to a pixel off and repeats a row and a column of it in every turned copy, so the
// paths agree within a pixel, not pixel for pixel; a wrong turn, mirror, tint or blend leaves a
// large share unmatched.
double unmatched_share(const Region& a, const Region& b) {
    auto one_way = [](const Region& p, const Region& q) {
        std::size_t unmatched = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        int qx = std::clamp(x + dx, 0, q.width - 1), qy = std::clamp(y + dy, 0, q.height - 1);
                        found = channel_difference(p.at(x, y), q.at(qx, qy)) <= 24;
                    }
                unmatched += !found;
            }
        return static_cast<double>(unmatched) / static_cast<double>(p.pixels.size());
    };
    return std::max(one_way(a, b), one_way(b, a));
}

class CanvasPaths : public RenderFixture {
protected:
    // A band of stripes under everything so that blending shows against more than one colour.
    void draw_ground() {
        for (int i = 0; i < 12; ++i)
            device->draw_image(box(static_cast<float>(300 + i * 40), 600, 40, 700,
                                   i % 2 ? Color{0.9f, 0.8f, 0.2f, 1} : Color{0.1f, 0.3f, 0.7f, 1}));
    }
    // A box of canvas pixels (canvas units, y up) as seen.
    Region read_region(int x0, int y0, int x1, int y1) {
        Region r;
        r.width = x1 - x0;
        r.height = y1 - y0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color c = at(static_cast<float>(x), static_cast<float>(y));
                r.pixels.push_back((static_cast<std::uint32_t>(std::lround(c.r * 255)) << 16) |
                                   (static_cast<std::uint32_t>(std::lround(c.g * 255)) << 8) |
                                   static_cast<std::uint32_t>(std::lround(c.b * 255)));
            }
        return r;
    }
};

struct TurnCase {
    const char* name;
    float size_w, size_h; // canvas units: the picture's size on screen
    float degrees;
    Vec2 scale;           // a negative side mirrors
    Color tint;
};

class TurnedPictures : public CanvasPaths, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedPictures, MatchTheTriangleFiller) {
    const TurnCase& c = GetParam();
    const engine::Texture* note = device->load_texture(write_svg("note.svg", 256, 256, kNote));
    ASSERT_TRUE(note);
    Region seen[2];
    for (bool own : {false, true}) {
        device->set_canvas_blends(own);
        device->begin_frame(kBackground);
        draw_ground();
        ImageDraw d;
        d.texture = note;
        // Off the pixel grid, as a shaking sprite is.
        d.world = Affine::trs({540.3f, 950.6f}, c.degrees, c.scale);
        d.local_rect = {-c.size_w / 2, -c.size_h / 2, c.size_w, c.size_h};
        d.color = c.tint;
        device->draw_image(d);
        device->end_frame();
        // The turned picture's bounding box and a few pixels around it.
        float a = c.degrees * 3.14159265f / 180, ca = std::fabs(std::cos(a)), sa = std::fabs(std::sin(a));
        int hw = static_cast<int>((c.size_w * ca + c.size_h * sa) / 2) + 4;
        int hh = static_cast<int>((c.size_w * sa + c.size_h * ca) / 2) + 4;
        seen[own] = read_region(540 - hw, 951 - hh, 540 + hw, 951 + hh);
    }
    // Measured: at most 2.4 % (a small coin at 3 degrees, where the filler's two triangles
    // disagree by a pixel along their shared diagonal); a turn the wrong way gives 17-70 %.
    EXPECT_LT(unmatched_share(seen[0], seen[1]), 0.03) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    AnglesAndSizes, TurnedPictures,
    ::testing::Values(TurnCase{"coin_small_swing", 82, 82, 3, {1, 1}, kWhite},
                      TurnCase{"coin_back_swing", 89, 89, -11.5f, {1, 1}, kWhite},
                      TurnCase{"note_full_swing", 158, 158, 24, {1, 1}, kWhite},
                      TurnCase{"note_the_other_way", 149, 149, -24, {1, 1}, kWhite},
                      TurnCase{"wide_at_an_angle", 300, 120, 37, {1, 1}, kWhite},
                      TurnCase{"right_angle", 140, 140, 90, {1, 1}, kWhite},
                      TurnCase{"upside_down", 120, 160, 180, {1, 1}, kWhite},
                      TurnCase{"mirrored", 158, 158, 0, {-1, 1}, kWhite},
                      TurnCase{"mirrored_and_turned", 158, 158, 17, {1, -1}, kWhite},
                      TurnCase{"faded", 158, 158, 12, {1, 1}, Color{1, 1, 1, 0.55f}},
                      TurnCase{"tinted", 140, 140, -8, {1, 1}, Color{1, 0.6f, 0.3f, 0.8f}},
                      TurnCase{"large", 460, 460, 30, {1, 1}, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasPaths, RightAngleMovesEveryPixelExactly) {
    // Four colours and a marker on whole pixels; turned a quarter about a pixel corner, each
    // pixel lands on another whole pixel, with nothing lost or doubled.
    const engine::Texture* t = device->load_texture(write_svg(
        "quarters.svg", 40, 40,
        "<rect width='20' height='20' fill='#FF0000'/><rect x='20' width='20' height='20' fill='#00FF00'/>"
        "<rect y='20' width='20' height='20' fill='#0000FF'/><rect x='20' y='20' width='20' height='20' fill='#FFFF00'/>"
        "<rect x='3' y='5' width='2' height='1' fill='#FFFFFF'/>"));
    ASSERT_TRUE(t);
    Color upright[40][40];
    for (float degrees : {0.0f, 90.0f}) {
        device->begin_frame(kBlack);
        ImageDraw d = box(0, 0, 40, 40, kWhite, t);
        d.world = Affine::trs({540, 960}, degrees, {1, 1});
        d.local_rect = {-20, -20, 40, 40};
        device->draw_image(d);
        device->end_frame();
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 40; ++c) {
                if (degrees == 0) {
                    upright[r][c] = device->read_pixel(520 + c, 940 + r);
                    continue;
                }
                // A quarter turn anticlockwise on screen: right of the centre goes above it.
                int dx = c - 20, dy = r - 20; // pixel centres at dx + 0.5, dy + 0.5 from it
                Color turned = device->read_pixel(540 + dy, 960 - dx - 1);
                ASSERT_EQ(turned, upright[r][c]) << "picture pixel " << c << ", " << r;
            }
    }
}

TEST_F(CanvasPaths, TurnedPictureStaysInsideTheClip) {
    const engine::Texture* note = device->load_texture(write_svg("note.svg", 256, 256, kNote));
    ASSERT_TRUE(note);
    device->begin_frame(kBackground);
    device->push_clip(Affine::trs({500, 900}, 0, {1, 1}), Rect{0, 0, 80, 80});
    ImageDraw d;
    d.texture = note;
    d.world = Affine::trs({540, 940}, 20, {1, 1});
    d.local_rect = {-100, -100, 200, 200};
    d.color = kWhite;
    device->draw_image(d);
    device->pop_clip();
    device->end_frame();
    EXPECT_FALSE(near(at(540, 940), kBackground)); // inside the clip: the note
    for (Vec2 p : {Vec2{499, 940}, Vec2{580, 940}, Vec2{540, 899}, Vec2{540, 980}})
        EXPECT_PRED2(near, at(p.x, p.y), kBackground) << p.x << ", " << p.y;
}

TEST_F(CanvasPaths, TurnedStripAndFillMatchTheTriangleFiller) {
    // A picture drawn in pieces (a scrolling strip, a half-full bar) goes piece by piece.
    const engine::Texture* note = device->load_texture(write_svg("note.svg", 256, 256, kNote));
    ASSERT_TRUE(note);
    for (int variant = 0; variant < 2; ++variant) {
        Region seen[2];
        for (bool own : {false, true}) {
            device->set_canvas_blends(own);
            device->begin_frame(kBackground);
            draw_ground();
            ImageDraw d;
            d.texture = note;
            d.world = Affine::trs({540, 950}, 15, {1, 1});
            d.local_rect = {-200, -80, 400, 160};
            d.color = kWhite;
            if (variant == 0) {
                d.uv_scale = {2.5f, 1};
                d.uv_offset = {0.3f, 0};
            } else {
                d.mode = ImageDrawMode::FilledHorizontal;
                d.fill_amount = 0.6f;
            }
            device->draw_image(d);
            device->end_frame();
            seen[own] = read_region(320, 830, 760, 1070);
        }
        EXPECT_LT(unmatched_share(seen[0], seen[1]), 0.03) << "variant " << variant;
    }
}

// A veil over a picture of every level of every channel: the canvas' fill and the renderer's
// blend give the same pixels, for faint, half and heavy veils and for an opaque rectangle.
class VeilFill : public RenderFixture, public ::testing::WithParamInterface<Color> {};

TEST_P(VeilFill, GivesTheRenderersPixels) {
    const Color veil = GetParam();
    const engine::Texture* levels = device->create_texture("levels", 256, 3);
    ASSERT_TRUE(levels);
    std::vector<std::uint32_t> pixels(256 * 3);
    for (std::uint32_t i = 0; i < 256; ++i) {
        pixels[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | (i * 7 % 256);
        pixels[256 + i] = 0xFF000000u | ((i * 13 % 256) << 16) | (i << 8) | (255 - i);
        pixels[512 + i] = 0xFF000000u | (i << 16) | (i << 8) | i;
    }
    ASSERT_TRUE(device->update_texture(levels, {0, 0, 256, 3}, pixels.data(), 256));
    std::vector<Color> seen[2];
    for (bool own : {false, true}) {
        device->set_canvas_fills(own);
        device->begin_frame(kBackground);
        // Each level four canvas pixels wide and eight high: a 1024 x 24 picture at the bottom.
        device->draw_image(box(0, 0, 1024, 24, kWhite, levels));
        device->draw_image(box(0, 0, 1080, 1920, veil));
        device->end_frame();
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 256; ++i)
                seen[own].push_back(at(static_cast<float>(i * 4 + 2), static_cast<float>(20 - row * 8)));
        seen[own].push_back(at(1070, 1000)); // the background under the veil
    }
    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (std::size_t i = 0; i < seen[0].size(); ++i)
        ASSERT_EQ(seen[0][i], seen[1][i]) << "pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(Veils, VeilFill,
                         ::testing::Values(Color{0, 0, 0, 0xB3 / 255.0f}, Color{0, 0, 0, 1 / 255.0f},
                                           Color{1, 0.84f, 0.29f, 0.5f}, Color{0.17f, 0.1f, 0.37f, 254 / 255.0f},
                                           Color{0.2f, 0.9f, 0.4f, 1}));

TEST_F(CanvasPaths, FillKeepsInsideTheClipAndItsRectangle) {
    device->begin_frame(kBackground);
    device->push_clip(Affine::trs({100, 100}, 0, {1, 1}), Rect{0, 0, 200, 200});
    device->draw_image(box(150, 150, 400, 400, Color{1, 0, 0, 0.5f}));
    device->pop_clip();
    device->end_frame();
    EXPECT_FALSE(near(at(200, 200), kBackground));
    for (Vec2 p : {Vec2{149, 200}, Vec2{200, 149}, Vec2{300, 200}, Vec2{200, 300}})
        EXPECT_PRED2(near, at(p.x, p.y), kBackground) << p.x << ", " << p.y;
}

} // namespace

namespace {

// Tinted and faded pictures (a lamp, a pop-up's shine, a glyph fading in) blended onto the
// canvas: the renderer's own pixels, drawn whole or in parts.
TEST_F(CanvasPaths, TintedCopiesGiveTheRenderersPixels) {
    const engine::Texture* note = device->load_texture(write_svg("note.svg", 256, 256, kNote));
    ASSERT_TRUE(note);
    const Color tints[] = {{1, 0.3f, 0.3f, 1}, {1, 0.84f, 0.29f, 0.69f}, {1, 1, 1, 0.8f}, {0.2f, 0.9f, 0.4f, 0.35f}};
    std::vector<Color> seen[2];
    for (bool own : {false, true}) {
        device->set_canvas_blends(own);
        device->begin_frame(kBackground);
        draw_ground();
        for (int i = 0; i < 4; ++i) {
            // Small and large (the renderer copies a large one part by part), one half full; the
            // widths leave one to three pixels after the canvas' runs of four.
            const float sizes[] = {118, 301, 122, 299};
            float size = sizes[i];
            ImageDraw d = box(320 + i * 90.0f, 620 + i * 150.0f, size, size, tints[i], note);
            if (i == 3) {
                d.mode = ImageDrawMode::FilledVertical;
                d.fill_amount = 0.5f;
            }
            device->draw_image(d);
        }
        device->end_frame();
        for (int y = 600; y < 1300; y += 2)
            for (int x = 300; x < 780; x += 2)
                seen[own].push_back(at(static_cast<float>(x), static_cast<float>(y)));
    }
    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (std::size_t i = 0; i < seen[0].size(); ++i)
        ASSERT_EQ(seen[0][i], seen[1][i]) << "sample " << i;
}

// The game's backdrop (one opaque colour over the whole canvas) under its background picture:
// the backdrop waits as the clear does and the picture is copied over it, with the same frame.
TEST_F(CanvasPaths, BackdropUnderTheBackgroundGivesTheSameFrame) {
    auto file = write_svg("bg.svg", 108, 192,
                          "<rect width='108' height='192' fill='#2B1B5E'/><circle cx='54' cy='96' r='20' fill='#FFD54A'/>");
    const engine::Texture* bg = device->load_texture(file);
    ASSERT_TRUE(bg);
    auto frame = [&](bool with_picture) {
        device->begin_frame(kRed);
        device->draw_image(box(0, 0, 1080, 1920, Color{0x1B / 255.0f, 0x14 / 255.0f, 0x40 / 255.0f, 1}));
        if (with_picture)
            device->draw_image(box(0, 0, 1080, 1920, kWhite, bg));
        device->draw_image(box(100, 100, 200, 200, Color{0, 0, 0, 0.7f}));
        device->end_frame();
        return std::vector<Color>{at(540, 960), at(1, 1), at(150, 150), at(1079, 1919)};
    };
    std::vector<Color> seen[2];
    for (bool own : {false, true}) {
        device->set_canvas_fills(own);
        device->set_canvas_blends(own);
        seen[own] = frame(true);
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_PRED2(near, seen[1][1], (Color{0x2B / 255.0f, 0x1B / 255.0f, 0x5E / 255.0f, 1}));
    // Without a picture over it, the backdrop is what shows (not the frame's clear colour).
    std::vector<Color> bare = frame(false);
    EXPECT_PRED2(near, bare[1], (Color{0x1B / 255.0f, 0x14 / 255.0f, 0x40 / 255.0f, 1}));
    EXPECT_PRED2(near, bare[2], (Color{0x1B / 255.0f * 0.3f, 0x14 / 255.0f * 0.3f, 0x40 / 255.0f * 0.3f, 1}));
}

} // namespace
