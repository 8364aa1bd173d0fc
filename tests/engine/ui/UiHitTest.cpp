// Which node a touch lands on: draw order, blockers, groups and transformed parents.
#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using namespace engine::test;

namespace {

// Asks hit_test() which node lies under a canvas point and compares the answer with the node
// expected there. The tests build small scenes, place nodes by position, size, anchors or a
// parent's transform, and probe points in and around them. Later siblings cover earlier ones and
// children cover their parents, so the order in which nodes are made is part of the setup. kCentre
// is the middle of the 1080 by 1920 canvas, where a box at {0, 0} under the root is centred.
constexpr Vec2 kCentre{540, 960};

TEST(UiHitTest, LaterSiblingsAndChildrenAreOnTop) {
    Scene scene;
    Image* a = make_image(scene, "a", {500, 960}, {200, 200});
    Image* b = make_image(scene, "b", {600, 960}, {200, 200});
    // The child spans x 430 to 470 inside a's 400 to 600, while b covers 500 to 700. So 560 is
    // shared by a and b, and 420 belongs to a alone.
    Node* child = make_box(a->node(), "a_child", {-50, 0}, {40, 40});
    child->add_component<Image>();

    EXPECT_EQ(hit_test(scene, {560, 960}), b->node()); // both: the later sibling
    EXPECT_EQ(hit_test(scene, {420, 960}), a->node()); // only a
    EXPECT_EQ(hit_test(scene, {450, 960}), child);     // the child over its parent
    EXPECT_EQ(hit_test(scene, {690, 960}), b->node());
    EXPECT_EQ(hit_test(scene, {100, 100}), nullptr);   // empty canvas

    b->node()->set_as_first_sibling(); // now drawn first, so a covers it
    EXPECT_EQ(hit_test(scene, {560, 960}), a->node());
}

// A button under a full-screen overlay: does the overlay (or something in it) take the touch?
struct OverlayCase {
    const char* name;
    // Called with the overlay already in the scene above the button; it adds the components or
    // children the case is about.
    std::function<void(Node* overlay)> setup;
    bool overlay_takes_touch;
};

// googletest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class UiHitOverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(UiHitOverlayTest, OverlayAboveAButton) {
    Scene scene;
    Node* button = make_image(scene, "button", kCentre, {300, 150})->node();
    button->add_component<Button>();
    Node* overlay = make_box(scene.root(), "overlay", {0, 0}, {1080, 1920});
    GetParam().setup(overlay);
    Node* hit = hit_test(scene, kCentre);
    if (GetParam().overlay_takes_touch) {
        // Some cases put the graphic on a child of the overlay, so a hit on a descendant counts as
        // well.
        EXPECT_TRUE(hit && (hit == overlay || hit->is_descendant_of(overlay)));
    } else {
        EXPECT_EQ(hit, button);
    }
}

// The last argument names each test after its case, so the case names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    UiBlockers, UiHitOverlayTest,
    ::testing::Values(
        OverlayCase{"OpaqueImage", [](Node* o) { o->add_component<Image>(); }, true},
        // The invisible full-screen blocker used during flights.
        OverlayCase{"TransparentImage", [](Node* o) { o->add_component<Image>()->set_alpha(0); }, true},
        OverlayCase{"NotARaycastTarget", [](Node* o) { o->add_component<Image>()->set_raycast_target(false); }, false},
        OverlayCase{"ImageDisabled", [](Node* o) { o->add_component<Image>()->set_enabled(false); }, false},
        OverlayCase{"Inactive",
                    [](Node* o) {
                        o->add_component<Image>();
                        o->set_active(false);
                    },
                    false},
        OverlayCase{"ScaledToNothing",
                    [](Node* o) {
                        o->add_component<Image>();
                        o->set_local_scale({0, 0, 1});
                    },
                    false},
        OverlayCase{"TextOnly", [](Node* o) { o->add_component<Text>()->set_text("label"); }, false},
        OverlayCase{"ChildUnderHiddenBlockingGroup",
                    [](Node* o) {
                        // Alpha 0 only hides: the group still blocks, so the inner image takes the
                        // touch.
                        o->add_component<CanvasGroup>()->set_alpha(0);
                        make_box(o, "inner", {0, 0}, {1080, 1920})->add_component<Image>();
                    },
                    true},
        OverlayCase{"ChildUnderNonBlockingGroup",
                    [](Node* o) {
                        // The overlay has no graphic of its own here; the inner image is what the
                        // group lets touches through.
                        o->add_component<CanvasGroup>()->set_blocks_raycasts(false);
                        make_box(o, "inner", {0, 0}, {1080, 1920})->add_component<Image>();
                    },
                    false},
        OverlayCase{"ChildUnderHiddenNonBlockingGroup",
                    [](Node* o) {
                        auto* g = o->add_component<CanvasGroup>();
                        g->set_alpha(0);
                        g->set_blocks_raycasts(false);
                        make_box(o, "inner", {0, 0}, {1080, 1920})->add_component<Image>();
                    },
                    false},
        OverlayCase{"DisabledNonBlockingGroupHasNoEffect",
                    [](Node* o) {
                        auto* g = o->add_component<CanvasGroup>();
                        g->set_blocks_raycasts(false);
                        // The flag of a disabled group is ignored, so the image blocks as if there
                        // were no group.
                        g->set_enabled(false);
                        o->add_component<Image>();
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiHitTest, RotatedAndScaledParent) {
    Scene scene;
    Node* parent = make_box(scene.root(), "parent", {0, 0}, {10, 10});
    parent->set_local_rotation(90);
    parent->set_local_scale({2, 2, 1});
    Node* child = make_box(parent, "child", {100, 0}, {100, 50});
    child->add_component<Image>();
    // In the world the child is centred on (0, 200) and spans 100 across x and 200 along y.
    EXPECT_EQ(hit_test(scene, kCentre + Vec2{0, 200}), child);
    // Undo the turn and then the scale: (45, 295) becomes (295, -45), then (147.5, -22.5) in the
    // parent's space. The child covers x 50 to 150 and y -25 to 25 there, so the point is just
    // inside a corner.
    EXPECT_EQ(hit_test(scene, kCentre + Vec2{45, 295}), child);
    EXPECT_EQ(hit_test(scene, kCentre + Vec2{-45, 105}), child);
    EXPECT_EQ(hit_test(scene, kCentre + Vec2{55, 200}), nullptr);
    EXPECT_EQ(hit_test(scene, kCentre + Vec2{0, 305}), nullptr);
    EXPECT_EQ(hit_test(scene, kCentre + Vec2{100, 0}), nullptr); // where it would be unrotated
}

TEST(UiHitTest, PivotAndStretchedAnchorsPlaceTheRect) {
    Scene scene;
    // A bar stretched along the bottom of the canvas, 200 high, pivot at its bottom edge.
    Node* bar = scene.root()->create_child("bar");
    bar->set_anchors({0, 0}, {1, 0});
    bar->set_pivot({0.5f, 0});
    // The size is added to the anchor span: 1080 + 0 wide and 0 + 200 high. With the pivot at the
    // bottom edge the bar covers y 0 to 200, so 195 hits and 205 misses.
    bar->set_size_delta({0, 200});
    bar->add_component<Image>();
    EXPECT_EQ(hit_test(scene, {5, 5}), bar);
    EXPECT_EQ(hit_test(scene, {1075, 195}), bar);
    EXPECT_EQ(hit_test(scene, {540, 205}), nullptr);
}

TEST(UiHitTest, ControlsWithoutAGraphic) {
    Scene scene;
    // A bare button is hit by its rectangle; a listener needs something drawn to be hit.
    Node* bare_button = make_box(scene.root(), "bare_button", canvas_to_world({300, 960}), {200, 200});
    bare_button->add_component<Button>();
    Node* bare_listener = make_box(scene.root(), "bare_listener", canvas_to_world({800, 960}), {200, 200});
    bare_listener->add_component<PointerListener>()->on_click = [](const PointerEvent&) {};
    EXPECT_EQ(hit_test(scene, {300, 960}), bare_button);
    EXPECT_EQ(hit_test(scene, {800, 960}), nullptr);
    // A button whose only graphic is not a raycast target is not hit by its rect either.
    bare_button->add_component<Image>()->set_raycast_target(false);
    EXPECT_EQ(hit_test(scene, {300, 960}), nullptr);
}

TEST(UiHitTest, SubtreeKeepsItsAncestorsPlaceAndState) {
    Scene scene;
    Node* panel = make_box(scene.root(), "panel", canvas_to_world({700, 960}), {400, 400});
    Node* inner = make_box(panel, "inner", {0, 0}, {100, 100});
    inner->add_component<Image>();
    // Given a node, hit_test() looks only from there down, but the point is still in canvas units:
    // inner is centred on x 700 because its panel is.
    EXPECT_EQ(hit_test(inner, {700, 960}), inner);
    EXPECT_EQ(hit_test(inner, kCentre), nullptr);
    panel->set_active(false);
    // inner itself is still active; an inactive parent is enough to rule it out.
    EXPECT_EQ(hit_test(inner, {700, 960}), nullptr);
}

} // namespace
