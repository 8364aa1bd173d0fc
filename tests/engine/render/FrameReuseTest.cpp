// The device keeps a frame's draws until its end: a frame that would show what is already shown
// is not drawn again (as in a window, where an idle menu then costs next to nothing), and what an
// opaque picture over the whole canvas hides is not drawn at all. Neither may change a pixel.
#include "RenderTestSupport.h"

#include "engine/render/PixelTexture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace render_test;
using engine::ImageDraw;
using engine::TextDraw;

namespace {

class FrameReuse : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        device->set_reuse_frames(true);
        background = device->load_texture(write_svg(
            "bg.svg", 108, 192, "<rect width='108' height='192' fill='#2B1B5E'/><circle cx='54' cy='96' r='30' fill='#FFD54A'/>"));
        ASSERT_TRUE(background);
    }

    TextDraw label(const std::string& text, float y) {
        TextDraw t;
        t.text = text;
        t.world = Affine::trs({540, y}, 0, {1, 1});
        t.local_rect = {-300, -50, 600, 100};
        t.color = kWhite;
        t.font_size = 60;
        return t;
    }

    // Samples across the canvas: the background, its circle, a box and a label.
    std::vector<Color> samples() {
        std::vector<Color> out;
        for (int y = 20; y < 1920; y += 97)
            for (int x = 15; x < 1080; x += 83)
                out.push_back(at(static_cast<float>(x), static_cast<float>(y)));
        return out;
    }

    // Every pixel of a box (canvas units, y up), row by row.
    std::vector<Color> region(int x0, int y0, int x1, int y1) {
        std::vector<Color> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                out.push_back(at(static_cast<float>(x), static_cast<float>(y)));
        return out;
    }

    const engine::Texture* background = nullptr;
};

// A menu standing still: the same frame over and over is drawn once; whatever changes is drawn.
TEST_F(FrameReuse, TheSameFrameIsShownAgainAndAnyChangeIsDrawn) {
    float box_x = 100;
    std::string gold = "Gold 120";
    auto frame = [&] {
        device->begin_frame(kBlack);
        device->draw_image(box(0, 0, 1080, 1920, kWhite, background));
        device->draw_image(box(box_x, 300, 200, 200, kRed));
        device->draw_text(label(gold, 1600));
        device->end_frame();
    };
    frame();
    std::vector<Color> first = samples();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(device->stats().frames_reused, 5u);
    EXPECT_EQ(device->stats().frames, 6u);
    EXPECT_EQ(samples(), first);

    box_x = 600; // the box moves: drawn, and the old place shows the background again
    frame();
    EXPECT_EQ(device->stats().frames_reused, 5u);
    EXPECT_PRED2(near, at(700, 400), kRed);
    EXPECT_PRED2(near, at(200, 400), (Color{0x2B / 255.0f, 0x1B / 255.0f, 0x5E / 255.0f, 1}));

    std::vector<Color> before = region(240, 1560, 840, 1640);
    gold = "Gold 125"; // the counter ticks
    frame();
    EXPECT_EQ(device->stats().frames_reused, 5u);
    EXPECT_NE(region(240, 1560, 840, 1640), before);
    frame();
    EXPECT_EQ(device->stats().frames_reused, 6u);
}

// A scratch card's coating changes its pixels, not its draw: the frame is drawn again.
TEST_F(FrameReuse, PicturePixelsChangedBetweenFramesAreShown) {
    engine::PixelTexture coating = engine::PixelTexture::create(*device, "coating", 100, 100);
    ASSERT_TRUE(coating.texture());
    std::vector<std::uint32_t> grey(100 * 100, 0xFF808080u), scraped(50 * 100, 0x00000000u);
    ASSERT_TRUE(coating.upload({0, 0, 100, 100}, grey.data(), 100));
    auto frame = [&] {
        device->begin_frame(kBackground);
        device->draw_image(box(400, 400, 100, 100, kWhite, coating.texture()));
        device->end_frame();
    };
    frame();
    frame();
    EXPECT_EQ(device->stats().frames_reused, 1u);
    EXPECT_PRED2(near, at(420, 450), (Color{0.5f, 0.5f, 0.5f, 1}));
    ASSERT_TRUE(coating.upload({0, 0, 50, 100}, scraped.data(), 50)); // the left half scraped away
    frame();
    EXPECT_EQ(device->stats().frames_reused, 1u);
    EXPECT_PRED2(near, at(420, 450), kBackground);
    EXPECT_PRED2(near, at(480, 450), (Color{0.5f, 0.5f, 0.5f, 1}));
}

// A picture that has just stopped growing is first drawn from a stand-in size; the frame after,
// with the same draws, must still be drawn to show the exact picture.
TEST_F(FrameReuse, AFrameDrawnFromAStandInIsDrawnAgain) {
    const engine::Texture* ring = device->load_texture(
        write_svg("ring.svg", 100, 100, "<circle cx='50' cy='50' r='45' fill='none' stroke='#FFFFFF' stroke-width='3'/>"));
    ASSERT_TRUE(ring);
    auto frame = [&](float size) {
        device->begin_frame(kBlack);
        device->draw_image(box(300, 300, size, size, kWhite, ring));
        device->end_frame();
    };
    for (float size : {180.0f, 190.0f, 200.0f, 213.0f})
        frame(size);
    frame(213); // the same draws as the last frame, which was drawn from a stand-in
    std::vector<Color> ring_pixels;
    for (int x = 300; x < 513; ++x)
        ring_pixels.push_back(at(static_cast<float>(x), 406));

    // The same picture drawn at that size on a device that never saw it grow.
    auto fresh = engine::SdlRenderDevice::create({});
    ASSERT_TRUE(fresh);
    const engine::Texture* same = fresh->load_texture(dir / "ring.svg");
    fresh->begin_frame(kBlack);
    fresh->draw_image(box(300, 300, 213, 213, kWhite, same));
    fresh->end_frame();
    std::vector<Color> expected;
    for (int x = 300; x < 513; ++x)
        expected.push_back(fresh->read_pixel(x, 1919 - 406));
    EXPECT_EQ(ring_pixels, expected);
}

// Under an opaque background over the whole canvas (a game's screen over the start scene),
// the start scene's title and art are not drawn; the frame is the same as without them.
TEST_F(FrameReuse, DrawsUnderAnOpaqueBackgroundAreSkipped) {
    device->set_reuse_frames(false);
    auto frame = [&](bool start_scene, Color over, bool clipped) {
        device->begin_frame(kBlack);
        device->draw_image(box(0, 0, 1080, 1920, Color{0.1f, 0.1f, 0.3f, 1})); // the start scene's backdrop
        if (start_scene) {
            device->draw_text(label("Prize Arcade", 1500));
            device->draw_image(box(100, 100, 300, 300, kGreen));
        }
        if (clipped)
            device->push_clip(Affine{}, {0, 1000, 1080, 920}); // the top half only
        device->draw_image(box(0, 0, 1080, 1920, over, background));
        if (clipped)
            device->pop_clip();
        device->draw_image(box(700, 700, 100, 100, kRed));
        device->end_frame();
        return samples();
    };
    std::vector<Color> bare = frame(false, kWhite, false);
    std::uint64_t hidden = device->stats().hidden_draws;
    EXPECT_EQ(frame(true, kWhite, false), bare);
    EXPECT_EQ(device->stats().hidden_draws, hidden + 3) << "the backdrop, the title and the green box";

    // Seen through a faded background, or beside a clipped one, they are drawn.
    struct Case {
        const char* what;
        Color over;
        bool clipped;
    };
    for (const Case& c : {Case{"faded", Color{1, 1, 1, 0.6f}, false}, Case{"clipped", kWhite, true}}) {
        hidden = device->stats().hidden_draws;
        std::vector<Color> with = frame(true, c.over, c.clipped);
        EXPECT_EQ(device->stats().hidden_draws, hidden) << c.what;
        EXPECT_NE(with, frame(false, c.over, c.clipped)) << c.what << ": the green box shows";
    }
}

} // namespace
