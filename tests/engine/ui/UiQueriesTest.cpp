// The helpers the runner and game code read the UI through, and the canvas conversions.
#include "UiTestSupport.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;

namespace {

TEST(UiQueriesTest, FindTextPrefersTheNodeThenDepthFirst) {
    Scene scene;
    Node* button = scene.root()->create_child("btn_Roll");
    Node* icon = button->create_child("icon");
    Node* deep = icon->create_child("deep");
    Node* label = button->create_child("label");
    auto* deep_text = deep->add_component<Text>();
    label->add_component<Text>();
    deep->set_active(false); // inactive texts count too

    EXPECT_EQ(find_text(button), deep_text); // depth-first: icon/deep comes before label
    auto* own = button->add_component<Text>();
    EXPECT_EQ(find_text(button), own);
    EXPECT_EQ(find_text(scene.root()->create_child("bare")), nullptr);
    EXPECT_EQ(find_text(nullptr), nullptr);
}

TEST(UiQueriesTest, GroupsMultiplyAndGateDownTheTree) {
    Scene scene;
    Node* a = scene.root()->create_child("a");
    Node* b = a->create_child("b");
    Node* c = b->create_child("c");
    auto* ga = a->add_component<CanvasGroup>();
    auto* gc = c->add_component<CanvasGroup>();
    ga->set_alpha(0.5f);
    gc->set_alpha(0.4f);
    EXPECT_FLOAT_EQ(effective_alpha(c), 0.2f);
    EXPECT_FLOAT_EQ(effective_alpha(b), 0.5f);
    gc->set_alpha(3); // clamped
    EXPECT_FLOAT_EQ(effective_alpha(c), 0.5f);
    gc->set_enabled(false);
    gc->set_alpha(0);
    EXPECT_FLOAT_EQ(effective_alpha(c), 0.5f); // a disabled group has no say

    EXPECT_TRUE(is_interactable_in_hierarchy(c));
    ga->set_interactable(false);
    EXPECT_FALSE(is_interactable_in_hierarchy(c));
    EXPECT_TRUE(is_interactable_in_hierarchy(scene.root()));
    EXPECT_TRUE(blocks_raycasts_in_hierarchy(c));
    ga->set_blocks_raycasts(false);
    EXPECT_FALSE(blocks_raycasts_in_hierarchy(b));
}

TEST(UiQueriesTest, CanvasAndWorldCoordinates) {
    EXPECT_EQ(canvas_to_world({0, 0}), (Vec2{-540, -960}));
    EXPECT_EQ(canvas_to_world({540, 960}), (Vec2{0, 0}));
    EXPECT_EQ(world_to_canvas({540, 960}), (Vec2{1080, 1920}));

    Scene scene;
    // The root really is a canvas-sized rectangle centred on the world origin.
    EXPECT_EQ(scene.root()->local_rect(), (Rect{-540, -960, 1080, 1920}));
    EXPECT_TRUE(near(world_to_canvas(scene.root()->local_to_world({-540, -960})), {0, 0}));

    Node* n = make_box(scene.root(), "n", {100, 0}, {200, 100});
    n->set_local_rotation(90);
    n->set_local_scale({2, 2, 1});
    // The node's local x runs up the canvas, two canvas units per local unit.
    EXPECT_TRUE(near(screen_point_to_local(n, {640, 960}), {0, 0}));
    EXPECT_TRUE(near(screen_point_to_local(n, {640, 1060}), {50, 0}));
    EXPECT_TRUE(near(screen_point_to_local(n, {600, 960}), {0, 20}));
    EXPECT_TRUE(near(canvas_center(n), {640, 960}));
    n->set_pivot({0, 0}); // the rectangle now starts at the node's position
    EXPECT_TRUE(near(canvas_center(n), {640 - 100, 960 + 200}));
}

} // namespace
