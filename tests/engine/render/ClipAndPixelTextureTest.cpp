// Clipping on the SDL device (every drawing path keeps inside the clip) and textures made from
// pixels at run time (changed pixels show on the next frame, a changed region only).
#include "RenderTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/CurrentDevice.h"
#include "engine/render/PixelTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <vector>

using namespace render_test;
using engine::ImageDraw;
using engine::LogCapture;
using engine::LogLevel;
using engine::PixelRect;
using engine::PixelTexture;

namespace {

using ClipTest = RenderFixture;

// One picture, each drawing path: a plain rectangle, an untinted SVG (blitted straight onto the
// canvas headless), a tinted one (the renderer's copy) and a turned rectangle (geometry).
struct ClipCase {
    const char* name;
    bool texture;
    Color color;
    float degrees;
};

class ClipPaths : public RenderFixture, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipPaths, NothingLandsOutsideTheClip) {
    const ClipCase& c = GetParam();
    const engine::Texture* red = c.texture ? device->load_texture(write_svg("red.svg", 64, 64,
                                                                          "<rect width='64' height='64' fill='#ff0000'/>"))
                                           : nullptr;
    // A 400 x 400 square centred on (540, 960), clipped to canvas x 500..600, y 900..1000.
    ImageDraw d;
    d.texture = red;
    d.world = Affine::trs({540, 960}, c.degrees, {1, 1});
    d.local_rect = {-200, -200, 400, 400};
    d.color = c.color;
    device->begin_frame(kBackground);
    device->push_clip(Affine::trs({500, 900}, 0, {1, 1}), Rect{0, 0, 100, 100});
    device->draw_image(d);
    device->pop_clip();
    device->end_frame();

    Color inside = c.texture && c.color.g > 0 ? kRed : c.color; // white tint keeps the SVG's red
    EXPECT_PRED3(near_within, at(550, 950), inside, 0.05f);
    EXPECT_PRED3(near_within, at(500, 900), inside, 0.05f);
    EXPECT_PRED3(near_within, at(599, 999), inside, 0.05f);
    for (Vec2 p : {Vec2{499, 950}, Vec2{600, 950}, Vec2{550, 899}, Vec2{550, 1000}, Vec2{400, 800}, Vec2{700, 1100}})
        EXPECT_PRED2(near, at(p.x, p.y), kBackground) << "at " << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(Paths, ClipPaths,
                         ::testing::Values(ClipCase{"plain", false, kGreen, 0},
                                           ClipCase{"svg_blit", true, kWhite, 0},
                                           ClipCase{"svg_tinted", true, Color{1, 0, 0, 0.999f}, 0},
                                           ClipCase{"turned", false, kBlue, 30},
                                           ClipCase{"turned_svg", true, kWhite, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipTest, NestedClipsNarrowAndPopRestores) {
    device->begin_frame(kBackground);
    device->push_clip(Affine{}, Rect{100, 100, 300, 300});    // 100..400
    device->push_clip(Affine{}, Rect{300, 300, 300, 300});    // narrowed to 300..400
    device->draw_image(box(0, 0, 1080, 1920, kRed));
    device->pop_clip();
    device->draw_image(box(0, 0, 200, 200, kGreen));          // back to 100..400
    device->push_clip(Affine{}, Rect{700, 700, 100, 100});    // outside the outer clip: empty
    device->draw_image(box(0, 0, 1080, 1920, kBlue));
    device->pop_clip();
    device->pop_clip();
    device->draw_image(box(1000, 1800, 20, 20, kWhite));      // no clip left
    device->end_frame();

    EXPECT_PRED2(near, at(350, 350), kRed);
    EXPECT_PRED2(near, at(250, 350), kBackground);
    EXPECT_PRED2(near, at(150, 150), kGreen);
    EXPECT_PRED2(near, at(50, 50), kBackground);
    EXPECT_PRED2(near, at(750, 750), kBackground);
    EXPECT_PRED2(near, at(1010, 1810), kWhite);
}

TEST_F(ClipTest, TextIsClipped) {
    engine::TextDraw t;
    t.text = "WWWWWWWW";
    t.font_size = 120;
    t.world = Affine::trs({540, 960}, 0, {1, 1});
    t.local_rect = {-500, -100, 1000, 200};
    t.color = kWhite;
    device->begin_frame(kBlack);
    device->push_clip(Affine{}, Rect{0, 0, 540, 1920});
    device->draw_text(t);
    device->pop_clip();
    device->end_frame();
    int left = 0, right = 0;
    for (int x = 0; x < 1080; x += 2)
        for (int y = 900; y < 1020; y += 4)
            if (at(static_cast<float>(x), static_cast<float>(y)).r > 0.5f)
                ++(x < 540 ? left : right);
    EXPECT_GT(left, 50);
    EXPECT_EQ(right, 0);
}

// A masked node in a UI tree drawn by the canvas renderer: its children stop at its edges.
TEST_F(ClipTest, RectMaskClipsItsSubtree) {
    engine::Scene scene;
    engine::set_current_render_device(device.get());
    engine::Node* window = scene.root()->create_child("ReelWindow");
    window->set_anchored_position(engine::canvas_to_world({540, 960}));
    window->set_size_delta({200, 200});
    window->add_component<engine::RectMask>();
    engine::Node* strip = window->create_child("strip");
    strip->set_size_delta({100, 800}); // runs far above and below the window
    strip->add_component<engine::Image>()->set_color(kRed);
    engine::CanvasRenderer renderer;
    renderer.render_frame(scene, *device, kBackground);
    engine::set_current_render_device(nullptr);

    EXPECT_PRED2(near, at(540, 960), kRed);
    EXPECT_PRED2(near, at(540, 861), kRed);
    EXPECT_PRED2(near, at(540, 1058), kRed);
    EXPECT_PRED2(near, at(540, 859), kBackground);
    EXPECT_PRED2(near, at(540, 1061), kBackground);
    EXPECT_PRED2(near, at(540, 600), kBackground);
}

// --- textures made at run time ---

using PixelTextureTest = RenderFixture;

std::vector<std::uint32_t> filled(int w, int h, std::uint32_t argb) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb);
}

TEST_F(PixelTextureTest, ChangedPixelsShowOnTheNextFrame) {
    PixelTexture t = PixelTexture::create(*device, "coating", 100, 50);
    ASSERT_TRUE(t);
    EXPECT_EQ(t.texture()->natural_size(), (Vec2{100, 50}));
    auto frame = [&](float scale) {
        ImageDraw d = box(200, 200, 100 * scale, 50 * scale, kWhite, t.texture());
        device->begin_frame(kBackground);
        device->draw_image(d);
        device->end_frame();
    };

    frame(1);
    EXPECT_PRED2(near, at(250, 225), kBackground) << "a new texture is transparent";

    auto green = filled(100, 50, 0xFF00FF00u);
    ASSERT_TRUE(t.upload({0, 0, 100, 50}, green.data(), 100));
    frame(1);
    EXPECT_PRED2(near, at(250, 225), kGreen);
    std::uint64_t made = device->stats().rasters_made;

    // A region: the left quarter of the top half (texture rows count from the top).
    auto blue = filled(25, 25, 0xFF0000FFu);
    ASSERT_TRUE(t.upload({0, 0, 25, 25}, blue.data(), 25));
    frame(1);
    EXPECT_PRED2(near, at(210, 240), kBlue);  // top-left of the picture
    EXPECT_PRED2(near, at(210, 210), kGreen); // bottom-left: not in the region
    EXPECT_PRED2(near, at(290, 240), kGreen);
    EXPECT_EQ(device->stats().rasters_made, made) << "a change uploads, it does not rasterise again";

    // Drawn at twice the size, the same pixels scaled; transparency lets the background through.
    auto clear = filled(50, 50, 0x00000000u);
    ASSERT_TRUE(t.upload({50, 0, 50, 50}, clear.data(), 50));
    frame(2);
    EXPECT_PRED2(near, at(220, 280), kBlue);
    EXPECT_PRED2(near, at(220, 220), kGreen);
    EXPECT_PRED2(near, at(380, 250), kBackground);
}

TEST_F(PixelTextureTest, BadSizesRegionsAndStrangersAreLoggedAndIgnored) {
    LogCapture log;
    EXPECT_EQ(device->create_texture("none", 0, 10), nullptr);
    EXPECT_EQ(device->create_texture("huge", 100000, 10), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "texture 'none': cannot make a 0 x 10 picture"));

    PixelTexture t = PixelTexture::create(*device, "coating", 10, 10);
    auto px = filled(10, 10, 0xFFFFFFFFu);
    const PixelRect bad[] = {{-1, 0, 5, 5}, {6, 6, 5, 5}, {0, 0, 0, 5}, {0, 0, 10, 11}};
    for (const PixelRect& r : bad)
        EXPECT_FALSE(t.upload(r, px.data(), 10)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_FALSE(t.upload({0, 0, 10, 10}, px.data(), 5)) << "a pitch shorter than a row";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "does not fit the 10 x 10 picture"));

    const engine::Texture* file = device->load_texture(write_svg("a.svg", 8, 8, "<rect width='8' height='8'/>"));
    EXPECT_FALSE(device->update_texture(file, {0, 0, 1, 1}, px.data(), 1));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "not made by create_texture"));
}

TEST_F(PixelTextureTest, HolderGivesTheTextureBackOnceAndNotToAReplacedDevice) {
    {
        PixelTexture t = PixelTexture::create(*device, "a", 4, 4);
        PixelTexture moved = std::move(t);
        EXPECT_FALSE(t);
        EXPECT_TRUE(moved);
        const engine::Texture* raw = moved.texture();
        moved.reset();
        auto px = filled(4, 4, 0xFFFFFFFFu);
        LogCapture log;
        EXPECT_FALSE(device->update_texture(raw, {0, 0, 4, 4}, px.data(), 4)) << "released";
    }
    // Through the current device: when that device is replaced, the holder is empty and gives
    // nothing back to the old one.
    engine::set_current_render_device(device.get());
    PixelTexture current = PixelTexture::create("b", 4, 4);
    EXPECT_TRUE(current);
    engine::set_current_render_device(nullptr);
    EXPECT_FALSE(current);
    current.reset(); // must not touch the device
    engine::set_current_render_device(nullptr);
    EXPECT_FALSE(PixelTexture::create("c", 4, 4)) << "no device, no texture";
}

// An Image draws a run-time texture in place of its sprite.
TEST_F(PixelTextureTest, ImageDrawsTheTexture) {
    engine::Scene scene;
    engine::set_current_render_device(device.get());
    PixelTexture t = PixelTexture::create("card", 20, 20);
    auto red = filled(20, 20, 0xFFFF0000u);
    t.upload({0, 0, 20, 20}, red.data(), 20);
    engine::Node* n = scene.root()->create_child("coating");
    n->set_anchored_position(engine::canvas_to_world({540, 960}));
    auto* image = n->add_component<engine::Image>();
    image->set_texture(t.texture());
    image->set_native_size();
    EXPECT_EQ(n->rect_size(), (Vec2{20, 20}));
    engine::CanvasRenderer renderer;
    renderer.render_frame(scene, *device, kBackground);
    EXPECT_PRED2(near, at(540, 960), kRed);
    EXPECT_PRED2(near, at(560, 960), kBackground);
    engine::set_current_render_device(nullptr);
}

} // namespace
