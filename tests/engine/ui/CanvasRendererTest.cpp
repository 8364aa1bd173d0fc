// What the canvas drawer hands the render device: order, alpha, transforms and settings.
#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;

namespace {

// Builds small node trees, renders them into a recording device and checks which draw calls arrive
// and with what values. Each test sets up nodes through the fixture's helpers, calls frame() to
// walk the scene once, then reads the labels, calls and clips the fake device kept. Tests that
// render twice change the same tree in between, so they also show that nothing carries over from
// the frame before. One test draws a subtree directly instead, and one checks image geometry
// without drawing at all.
class CanvasRendererTest : public ::testing::Test {
protected:
    Scene scene;
    FakeRenderDevice device;
    // Built from device, so it must stay declared after it: members are initialised in declaration
    // order and destroyed in reverse.
    CurrentDeviceScope current{device};
    CanvasRenderer renderer;
    // Images are given raw pointers, so the sprites are owned here for the whole test. Holding
    // them by unique_ptr keeps each address valid when the vector grows.
    std::vector<std::unique_ptr<Sprite>> sprites;

    const Sprite* sprite(const std::string& file, Vec2 size = {64, 64}, float border = 0) {
        auto s = std::make_unique<Sprite>();
        s->file = file;
        s->name = file;
        s->size = size;
        s->border = border;
        sprites.push_back(std::move(s));
        return sprites.back().get();
    }
    Image* image(Node* parent, const std::string& name) {
        auto* img = make_box(parent, name, {0, 0}, {100, 100})->add_component<Image>();
        // The sprite takes the node's name, so a test can recognise the image in device.labels()
        // by the name it passed in.
        img->set_sprite(sprite(name));
        return img;
    }
    void frame() { renderer.render_frame(scene, device, Color::black()); }
};

TEST_F(CanvasRendererTest, HierarchyOrderSkippingInactiveNodes) {
    Node* a = image(scene.root(), "a")->node();
    make_box(a, "a1", {0, 0}, {100, 50})->add_component<Text>()->set_text("a1");
    Node* a2 = image(a, "a2")->node();
    image(a2, "a2_child");
    // An inactive node takes its whole subtree with it: a2_child is itself active but is not drawn
    // either. Disabling b2 below switches off just that one component.
    a2->set_active(false);
    Node* b = image(scene.root(), "b")->node();
    image(b, "b1");
    auto* disabled = image(b, "b2");
    disabled->set_enabled(false);

    frame();
    EXPECT_EQ(device.labels(), (std::vector<std::string>{"a", "a1", "b", "b1"}));
    EXPECT_EQ(device.frames, 1);

    // Sibling order is draw order, so b and its child now come before a. b2 stays disabled and is
    // still missing.
    b->set_as_first_sibling();
    a2->set_active(true);
    frame();
    EXPECT_EQ(device.labels(), (std::vector<std::string>{"b", "b1", "a", "a1", "a2", "a2_child"}));
}

TEST_F(CanvasRendererTest, RectMaskClipsItsNodeAndSubtreeOnly) {
    Node* list = image(scene.root(), "list")->node();
    auto* mask = list->add_component<RectMask>();
    image(image(list, "row")->node(), "icon");
    image(scene.root(), "after");
    frame();
    ASSERT_EQ(device.clips.size(), 1u);
    EXPECT_EQ(device.clips[0].local_rect, list->local_rect());
    EXPECT_EQ(device.draws_inside_clip, 3); // the list, its row and the row's icon; not "after"
    EXPECT_EQ(device.clip_depth, 0);

    // This is the row. With a mask on both list and row, the icon is drawn inside two clips, and
    // each push needs its own pop for the depth to end at 0.
    Node* inner = list->child(0);
    inner->add_component<RectMask>(); // nested masks push twice
    frame();
    EXPECT_EQ(device.clips.size(), 2u);
    EXPECT_EQ(device.clip_depth, 0);

    // Two ways to lose a clip: the list's mask is disabled while its node still draws, and the row
    // is inactive, so its mask is not reached at all.
    mask->set_enabled(false);
    inner->set_active(false);
    frame();
    EXPECT_TRUE(device.clips.empty());
    EXPECT_EQ(device.draws_inside_clip, 0);
}

TEST_F(CanvasRendererTest, AlphaMultipliesDownGroupsIntoColours) {
    Node* panel = image(scene.root(), "panel")->node();
    panel->add_component<CanvasGroup>()->set_alpha(0.5f);
    Node* row = make_box(panel, "row", {0, 0}, {10, 10});
    // Nested groups multiply: 0.5 * 0.5 = 0.25 for everything under row.
    row->add_component<CanvasGroup>()->set_alpha(0.5f);
    auto* icon = image(row, "icon");
    icon->set_color({1, 0.5f, 0.25f, 0.8f});
    auto* label = make_box(row, "label", {0, 0}, {10, 10})->add_component<Text>();
    label->set_text("x5");
    label->set_outline(4);
    label->set_outline_color({0, 0, 0, 1});
    // An invisible parent graphic does not hide its children.
    auto* ghost = image(row, "ghost");
    // This is the graphic's own alpha, not a group's, so it drops this one draw and is not passed
    // down; ghost_child still gets 0.25 from the groups.
    ghost->set_alpha(0);
    image(ghost->node(), "ghost_child");

    frame();
    // ASSERT rather than EXPECT, because the lines below index calls[0] to calls[3] and must not
    // run on a shorter list.
    ASSERT_EQ(device.labels(), (std::vector<std::string>{"panel", "icon", "x5", "ghost_child"}));
    EXPECT_FLOAT_EQ(device.calls[0].image.color.a, 0.5f);
    // Only alpha is scaled by the groups: 0.8 * 0.25 = 0.2, with red, green and blue as set.
    EXPECT_EQ(device.calls[1].image.color, (Color{1, 0.5f, 0.25f, 0.2f}));
    EXPECT_FLOAT_EQ(device.calls[2].text.color.a, 0.25f);
    EXPECT_FLOAT_EQ(device.calls[2].text.outline_color.a, 0.25f);
    EXPECT_FLOAT_EQ(device.calls[3].image.color.a, 0.25f);
}

TEST_F(CanvasRendererTest, HiddenGroupsSkipTheirSubtreeAndTintsApply) {
    Node* popup = image(scene.root(), "popup")->node();
    auto* group = popup->add_component<CanvasGroup>();
    // Unlike a graphic with zero alpha, a group at zero removes its own node's image and all that
    // lies below it.
    group->set_alpha(0);
    image(popup, "popup_child");
    auto* claim = image(scene.root(), "claim");
    claim->node()->add_component<Button>()->set_interactable(false);

    frame();
    ASSERT_EQ(device.labels(), (std::vector<std::string>{"claim"}));
    // The image keeps its default colour, so the disabled button's tint reaches the device
    // unchanged.
    EXPECT_FLOAT_EQ(device.calls[0].image.color.a, Button::kDisabledTint.a);
    EXPECT_FLOAT_EQ(device.calls[0].image.color.r, Button::kDisabledTint.r);

    group->set_alpha(1);
    frame();
    EXPECT_EQ(device.labels(), (std::vector<std::string>{"popup", "popup_child", "claim"}));
}

TEST_F(CanvasRendererTest, TransformsArriveInCanvasUnits) {
    Node* parent = make_box(scene.root(), "parent", {100, -200}, {10, 10});
    parent->set_local_scale({2, 2, 1});
    auto* img = image(parent, "img");
    img->node()->set_size_delta({200, 100});
    // The offset is in the parent's units, so the parent's scale of 2 makes it 20: 100 + 20 = 120
    // in world x.
    img->node()->set_anchored_position({10, 0});

    frame();
    ASSERT_EQ(device.calls.size(), 1u);
    const ImageDraw& d = device.calls[0].image;
    // The rect stays unscaled, with its origin at the central pivot; the scale travels in the
    // world transform alone.
    EXPECT_EQ(d.local_rect, (Rect{-100, -50, 200, 100}));
    // World centre (120, -200) is canvas (660, 760); the corner is twice as far out.
    EXPECT_TRUE(near(d.world.apply({0, 0}), {660, 760}));
    // The local corner (100, 50) doubles to (200, 100), and added to the centre (660, 760) gives
    // (860, 860).
    EXPECT_TRUE(near(d.world.apply({100, 50}), {860, 860}));
    EXPECT_TRUE(near(canvas_center(img->node()), {660, 760}));
}

TEST_F(CanvasRendererTest, ImageSettingsReachTheDevice) {
    auto* sliced = image(scene.root(), "panel");
    sliced->set_sprite(sprite("panel.svg", {96, 96}, 48));
    sliced->set_mode(ImageDrawMode::Sliced);
    auto* unsliceable = image(scene.root(), "plain.svg");
    // This sprite has a border of 0, so there is nothing to slice and the device is expected to
    // get Simple.
    unsliceable->set_mode(ImageDrawMode::Sliced);
    auto* timer = image(scene.root(), "timer.svg");
    timer->set_mode(ImageDrawMode::FilledRadial);
    timer->set_fill_amount(1.7f);
    // Replaces the value set just above before any frame is drawn, so the device sees 0.3.
    timer->set_fill_amount(0.3f);
    timer->set_fill_origin_start(false);
    auto* strip = image(scene.root(), "strip.svg");
    strip->set_texture_offset({0.25f, 0});
    // An image with no sprite is still drawn, with a null texture, whereas the one with a bad file
    // is left out.
    auto* rect = make_box(scene.root(), "rect", {0, 0}, {10, 10})->add_component<Image>();
    image(scene.root(), "missing.svg"); // a bad file: nothing drawn

    frame();
    ASSERT_EQ(device.labels(), (std::vector<std::string>{"panel.svg", "plain.svg", "timer.svg", "strip.svg", "rect"}));
    EXPECT_EQ(device.calls[0].image.mode, ImageDrawMode::Sliced);
    EXPECT_FLOAT_EQ(device.calls[0].image.slice_border, 48);
    EXPECT_EQ(device.calls[1].image.mode, ImageDrawMode::Simple);
    EXPECT_EQ(device.calls[2].image.mode, ImageDrawMode::FilledRadial);
    EXPECT_FLOAT_EQ(device.calls[2].image.fill_amount, 0.3f);
    EXPECT_FALSE(device.calls[2].image.fill_origin_start);
    EXPECT_EQ(device.calls[3].image.uv_offset, (Vec2{0.25f, 0}));
    EXPECT_EQ(device.calls[4].image.texture, nullptr);
    (void)rect;
}

TEST_F(CanvasRendererTest, PreserveAspectAndNativeSize) {
    auto* icon = image(scene.root(), "icon");
    icon->set_sprite(sprite("wide.svg", {200, 100}));
    icon->node()->set_size_delta({100, 100});
    icon->set_preserve_aspect(true);
    // The 200 x 100 sprite is scaled by 0.5 to fit the 100 x 100 box, giving 100 x 50. The pivot
    // places the result: -0.5 * 50 = -25 in y.
    EXPECT_EQ(icon->drawn_rect(), (Rect{-50, -25, 100, 50}));
    // With the pivot in the corner the spare height is no longer split in two: the drawn rect
    // starts at y 0, not 25.
    icon->node()->set_pivot({0, 0});
    EXPECT_EQ(icon->drawn_rect(), (Rect{0, 0, 100, 50}));

    // Stretched anchors keep their share; the rect ends at the sprite's size.
    Node* holder = make_box(scene.root(), "holder", {0, 0}, {300, 300});
    auto* stretched = image(holder, "stretched");
    stretched->set_sprite(sprite("tall.svg", {40, 120}));
    // These anchors span 150 x 300 of the holder, so reaching 40 x 120 takes a correction of -110
    // and -180.
    stretched->node()->set_anchors({0, 0}, {0.5f, 1});
    stretched->set_native_size();
    EXPECT_TRUE(near(stretched->node()->rect_size(), {40, 120}));
}

TEST_F(CanvasRendererTest, TextSettingsReachTheDevice) {
    auto* text = make_box(scene.root(), "title", {0, 0}, {600, 120})->add_component<Text>();
    text->set_text("<color=#FFD54A>1,250</color> gold");
    text->set_font("fonts/round.ttf");
    text->set_font_size(64);
    text->set_bold(true);
    text->set_align(TextAlign::UpperLeft);
    text->set_wrap(false);
    text->set_line_spacing(1.2f);
    make_box(scene.root(), "empty", {0, 0}, {10, 10})->add_component<Text>(); // empty: nothing drawn

    frame();
    ASSERT_EQ(device.calls.size(), 1u);
    const TextDraw& d = device.calls[0].text;
    // The colour tags arrive untouched, so interpreting them is left to the device.
    EXPECT_EQ(d.text, "<color=#FFD54A>1,250</color> gold");
    EXPECT_EQ(d.font, "fonts/round.ttf");
    EXPECT_FLOAT_EQ(d.font_size, 64);
    EXPECT_TRUE(d.bold);
    EXPECT_EQ(d.align, TextAlign::UpperLeft);
    EXPECT_FALSE(d.wrap);
    EXPECT_FLOAT_EQ(d.line_spacing, 1.2f);
    EXPECT_EQ(d.local_rect, (Rect{-300, -60, 600, 120}));
    EXPECT_TRUE(near(text->measure(device), {float(d.text.size()) * 32, 64}));
}

TEST_F(CanvasRendererTest, DrawingASubtreeKeepsItsAncestorsState) {
    Node* panel = image(scene.root(), "panel")->node();
    panel->add_component<CanvasGroup>()->set_alpha(0.5f);
    panel->set_anchored_position({100, 0});
    auto* inner = image(panel, "inner");
    // draw() is called without render_frame here, so the test opens the device's frame itself.
    device.begin_frame(Color::black());
    renderer.draw(inner->node(), device);
    ASSERT_EQ(device.labels(), (std::vector<std::string>{"inner"}));
    // The panel is not drawn, yet its group's 0.5 and its offset of 100 still apply to inner: 540
    // + 100 = 640 in canvas x.
    EXPECT_FLOAT_EQ(device.calls[0].image.color.a, 0.5f);
    EXPECT_TRUE(near(device.calls[0].image.world.apply({0, 0}), {640, 960}));
}

} // namespace
