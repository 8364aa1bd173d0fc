// A board declared in a layout: bodies, colliders and a shared material from JSON, fields that a
// designer gets wrong, and the debug outlines drawn over a frame.
#include "PhysicsTestSupport.h"
#include "engine/ui/UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasRenderer.h"

#include <nlohmann/json.hpp>

using namespace engine;
using namespace engine::test;

namespace {

const char* kBoard = R"({
  "name": "Board",
  "components": [ { "type": "PhysicsMaterial", "bounciness": 0.5, "friction": 0.1 } ],
  "children": [
    { "name": "Ball", "rect": { "size": [24, 24], "pos": [0, 200] },
      "components": [ { "type": "RigidBody2D", "body_type": "Dynamic", "fixed_rotation": true },
                      { "type": "CircleCollider2D", "material": "@Board" } ] },
    { "name": "Mover", "rect": { "size": [80, 20], "pos": [300, 0] },
      "components": [ { "type": "RigidBody2D", "body_type": "kinematic", "velocity": [-60, 0] },
                      { "type": "BoxCollider2D" } ] },
    { "name": "Bottom", "rect": { "size": [800, 40], "pos": [0, -300] },
      "components": [ { "type": "BoxCollider2D", "size": [800, 20], "offset": [0, 10], "category": 4 } ] }
  ]
})";

class PhysicsLayout : public PhysicsFixture {
protected:
    PhysicsLayout() { register_engine_components(); }
    Node* load(const std::string& text) {
        return resources().instantiate_layout(nlohmann::json::parse(text), scene.root(), "tests/Board");
    }
};

} // namespace

TEST_F(PhysicsLayout, IsDataBallsMoversAndFloorsFromTheLayout) {
    Node* board = load(kBoard);
    ASSERT_NE(board, nullptr);
    Node* ball = board->find_child("Ball");
    auto* circle = ball->get_component<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius(), 12.0f); // half the node's rectangle
    ASSERT_TRUE(circle->shared_material());
    EXPECT_FLOAT_EQ(circle->shared_material()->bounciness, 0.5f);
    EXPECT_EQ(board->find_child("Bottom")->get_component<BoxCollider2D>()->filter().category, 4);
    steps(60);
    // The kinematic mover went left by its velocity; the ball fell onto the floor's raised top.
    EXPECT_NEAR(board->find_child("Mover")->world_position().x, 240.0f, 0.5f);
    steps(120);
    EXPECT_NEAR(ball->world_position().y, -300 + 10 + 10 + 12, 2.0f);
    EXPECT_FLOAT_EQ(ball->local_rotation(), 0.0f);
}

TEST_F(PhysicsLayout, RejectsFieldsADesignerGotWrong) {
    struct Case {
        const char* component;
        const char* expect;
    };
    const Case cases[] = {
        {R"({ "type": "RigidBody2D", "body_type": "Floaty" })", "'Floaty' is not Dynamic, Kinematic or Static"},
        {R"({ "type": "CircleCollider2D", "radius": -3 })", "field 'radius': must be above 0"},
        {R"({ "type": "BoxCollider2D", "size": [10, 0] })", "field 'size': both sides must be above 0"},
        {R"({ "type": "BoxCollider2D", "mask": 70000 })", "field 'mask': must be a whole number from 0 to 65535"},
        {R"({ "type": "CircleCollider2D", "material": "@Nowhere" })", "field 'material'"},
        {R"({ "type": "PhysicsMaterial", "bounciness": -1 })", "field 'bounciness': must not be negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        LogCapture log;
        std::string layout = std::string(R"({ "name": "Broken", "components": [ )") + c.component + " ] }";
        EXPECT_EQ(load(layout), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, c.expect));
        EXPECT_EQ(scene.root()->find_child("Broken"), nullptr);
    }
}

namespace {

class LineDevice : public FakeRenderDevice {
public:
    int lines = 0;
    void draw_line(Vec2, Vec2, Color) override { ++lines; }
};

} // namespace

TEST_F(PhysicsLayout, DebugOutlinesAreDrawnOnlyWhenTheSettingIsOn) {
    ASSERT_NE(load(kBoard), nullptr);
    steps(1);
    LineDevice device;
    CanvasRenderer renderer;
    settings().set_bool("physics_debug_draw", false);
    renderer.render_frame(scene, device, Color::black());
    EXPECT_EQ(device.lines, 0);
    settings().set_bool("physics_debug_draw", true);
    renderer.render_frame(scene, device, Color::black());
    settings().set_bool("physics_debug_draw", false);
    // Two boxes of four sides, and a circle of at least twelve segments with its spoke.
    EXPECT_GE(device.lines, 4 + 4 + 12 + 1);
}
