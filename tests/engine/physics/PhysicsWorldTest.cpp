// The physics world: fixed steps from frame time, bodies that follow their nodes' activity and
// moves, shapes from components, and contacts delivered after the step.
#include "PhysicsTestSupport.h"

#include "engine/physics/PhysicsMaterial.h"

#include <cmath>
#include <random>

using namespace engine;
using namespace engine::test;

namespace {

// A board like the Plinko one: 150 pegs in staggered rows between two walls, over a floor.
struct Board {
    Node* root = nullptr;
    Node* balls = nullptr;
};

Board build_board(PhysicsFixture& f, Scene& scene, auto add_peg, auto add_box) {
    (void)f;
    Board b;
    b.root = scene.root()->create_child("Board");
    Node* pegs = b.root->create_child("Pegs");
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 15; ++col) {
            float x = -420.0f + 60.0f * static_cast<float>(col) + (row % 2 ? 30.0f : 0.0f);
            add_peg(pegs, "Obstacle", Vec2{x, 500.0f - 80.0f * static_cast<float>(row)});
        }
    add_box(b.root, "WallL", Vec2{-500, 0}, Vec2{40, 1800});
    add_box(b.root, "WallR", Vec2{500, 0}, Vec2{40, 1800});
    add_box(b.root, "Bottom", Vec2{0, -700}, Vec2{1000, 40});
    b.balls = b.root->create_child("BallsRoot");
    return b;
}

} // namespace

class PhysicsWorldTest : public PhysicsFixture {
protected:
    Board board(Scene& in) {
        return build_board(
            *this, in, [&](Node* p, const char* n, Vec2 at) { return add_peg(p, n, at); },
            [&](Node* p, const char* n, Vec2 at, Vec2 size) { return add_box(p, n, at, size); });
    }

    // In a fresh scene (as a restart makes), drops `count` balls from seeded x positions, one
    // every `every` steps, then runs to `total` steps.
    std::vector<Vec2> drop_and_run(std::uint64_t seed, int count, int every, int total) {
        Scene fresh;
        PhysicsWorld& w = PhysicsWorld::of(fresh);
        Board b = board(fresh);
        std::mt19937_64 gen(seed);
        std::uniform_real_distribution<float> x(-400.0f, 400.0f);
        int dropped = 0;
        std::vector<Node*> balls;
        for (int s = 0; s < total; ++s) {
            if (dropped < count && s % every == 0) {
                balls.push_back(add_ball(b.balls, "Ball", {x(gen), 800.0f}));
                ++dropped;
            }
            fresh.step(kStep);
        }
        EXPECT_EQ(w.steps_taken(), static_cast<std::uint64_t>(total));
        std::vector<Vec2> out;
        for (Node* n : balls)
            out.push_back(n->world_position().xy());
        return out;
    }
};

TEST_F(PhysicsWorldTest, SameSeedAndDropsLandTheSameBallsInTheSamePlaces) {
    std::vector<Vec2> first = drop_and_run(42, 40, 10, 600);
    std::vector<Vec2> second = drop_and_run(42, 40, 10, 600);
    ASSERT_EQ(first.size(), 40u);
    ASSERT_EQ(first, second); // bit for bit
    // The balls did fall through the pegs and spread out: the run means something.
    int below = 0;
    for (auto p : first)
        below += p.y < -300.0f;
    EXPECT_GT(below, 30);
    EXPECT_NE(drop_and_run(43, 40, 10, 600), first);
}

TEST_F(PhysicsWorldTest, FrameLengthsDoNotChangeTheResults) {
    auto run = [&](const std::vector<double>& frames) {
        Scene fresh;
        PhysicsWorld& w = PhysicsWorld::of(fresh);
        Board b = board(fresh);
        std::mt19937_64 gen(7);
        std::uniform_real_distribution<float> x(-400.0f, 400.0f);
        std::vector<Node*> balls;
        for (int i = 0; i < 30; ++i)
            balls.push_back(add_ball(b.balls, "Ball", {x(gen), 600.0f + 40.0f * static_cast<float>(i)}));
        std::size_t i = 0;
        while (w.steps_taken() < 300) {
            // Near the end, frames of one step, so that every run stops exactly at step 300.
            double dt = w.steps_taken() >= 296 ? kStep : frames[i++ % frames.size()];
            fresh.step(dt);
        }
        EXPECT_EQ(w.steps_taken(), 300u);
        std::vector<Vec2> out;
        for (Node* n : balls)
            out.push_back(n->world_position().xy());
        return out;
    };
    const std::vector<Vec2> steady = run({kStep});
    EXPECT_EQ(run({1.0 / 144, 1.0 / 30, 1.0 / 90, 0.0, 1.0 / 45, 1.0 / 60}), steady);
    EXPECT_EQ(run({1.0 / 240}), steady);
}

TEST_F(PhysicsWorldTest, AccumulatorTakesWholeStepsAndDropsALongStall) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        int steps;
    };
    const Case cases[] = {
        {"sixty frames of 1/60 s are sixty steps", std::vector<double>(60, 1.0 / 60), 60},
        {"120 frames of 1/120 s are sixty steps", std::vector<double>(120, 1.0 / 120), 60},
        {"a 2 s stall catches up five steps, not 120", {2.0}, 5},
        {"a zero or negative frame does nothing", {0.0, -1.0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        PhysicsWorld& w = PhysicsWorld::of(s);
        for (double dt : c.frames)
            s.step(dt);
        EXPECT_EQ(w.steps_taken(), static_cast<std::uint64_t>(c.steps));
    }
}

TEST_F(PhysicsWorldTest, ContactsArriveAfterTheStepOncePerBeginOnBothSides) {
    Node* floor = add_box(scene.root(), "Floor", {0, -200}, {600, 20}, true);
    Node* ball = add_ball(scene.root(), "Ball", {0, 0}, 10, true);
    steps(120); // falls about 190 units and comes to rest on the floor
    ASSERT_EQ(contacts.count("Ball", "Floor"), 1);
    ASSERT_EQ(contacts.count("Floor", "Ball"), 1);
    // Delivered once the step was over and the node had followed its body to the contact.
    for (auto& e : contacts.entries) {
        if (e.self == "Ball") {
            EXPECT_NEAR(e.self_position.y, -200 + 10 + 10, 2.0f);
        }
    }
    const std::uint64_t begun = contacts.entries.front().step;
    EXPECT_EQ(contacts.entries.back().step, begun); // both sides in the same step
    // Resting on the floor does not begin the contact again.
    steps(60);
    EXPECT_EQ(contacts.count("Ball", "Floor"), 1);
    EXPECT_EQ(contacts.count("Floor", "Ball"), 1);
    // Lifting it off ends the contact, and landing again begins a new one.
    ball->set_local_position({0, 0, 0});
    steps(90);
    EXPECT_EQ(contacts.count("Ball", "Floor", false), 1);
    EXPECT_EQ(contacts.count("Ball", "Floor"), 2);
    (void)floor;
}

TEST_F(PhysicsWorldTest, ContactOrderIsTheSameInEveryRun) {
    auto run = [&] {
        scene.clear();
        contacts.entries.clear();
        add_box(scene.root(), "Floor", {0, -200}, {900, 20}, true);
        for (int i = 0; i < 12; ++i)
            add_ball(scene.root(), "Ball" + std::to_string(i), {-330.0f + 60.0f * static_cast<float>(i), 0}, 10, true);
        steps(90); // all land in the same step
        std::vector<std::string> order;
        for (auto& e : contacts.entries)
            order.push_back(e.self + ">" + e.other);
        return order;
    };
    auto first = run();
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(run(), first);
}

TEST_F(PhysicsWorldTest, ColliderOnAChildOfABodyReportsToBothNodes) {
    add_box(scene.root(), "Floor", {0, -200}, {600, 20}, true);
    Node* cart = scene.root()->create_child("Cart");
    cart->add_component<RigidBody2D>();
    cart->add_component<ContactRecorder>(contacts);
    Node* wheel = cart->create_child("Wheel");
    wheel->set_local_position({0, -20, 0});
    wheel->add_component<CircleCollider2D>()->set_radius(10);
    wheel->add_component<ContactRecorder>(contacts);
    steps(120);
    EXPECT_EQ(contacts.count("Wheel", "Floor"), 1);
    EXPECT_EQ(contacts.count("Cart", "Floor"), 1);
    EXPECT_EQ(contacts.count("Floor", "Wheel"), 1);
    // The cart rests with its wheel on the floor: the shape kept its offset below the body.
    EXPECT_NEAR(cart->world_position().y, -200 + 10 + 10 + 20, 2.0f);
}

// Each case changes the world from inside the first callback of a ball landing on the floor.
TEST_F(PhysicsWorldTest, ChangingTheWorldFromAContactCallbackIsSafe) {
    struct Case {
        const char* what;
        std::function<void(Node& self, Node& other)> act;
        int floor_hears; // calls the floor gets after the ball's own callback
    };
    const Case cases[] = {
        {"the ball destroys itself at once", [](Node& self, Node&) { self.detach().reset(); }, 0},
        {"the ball destroys the floor at once", [](Node&, Node& other) { other.detach().reset(); }, 0},
        {"the ball marks itself for destruction", [](Node& self, Node&) { self.destroy(); }, 1},
        {"the ball parks itself (inactive)", [](Node& self, Node&) { self.set_active(false); }, 1},
        {"the ball removes its body", [](Node& self, Node&) { self.get_component<RigidBody2D>()->destroy(); }, 1},
        {"the ball switches its collider off",
         [](Node& self, Node&) { self.get_component<CircleCollider2D>()->set_enabled(false); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.clear();
        contacts.entries.clear();
        // The ball is made first, so its side of each contact is delivered first.
        Node* ball = add_ball(scene.root(), "Ball", {0, 0}, 10, true);
        add_box(scene.root(), "Floor", {0, -200}, {600, 20}, true);
        // A second ball lands in the same step, so delivery goes on after the change.
        add_ball(scene.root(), "Other", {100, 0}, 10, true);
        ball->get_component<ContactRecorder>()->on_enter = [&c, ball](Node& other) { c.act(*ball, other); };
        steps(120);
        EXPECT_EQ(contacts.count("Ball", "Floor"), 1);
        EXPECT_EQ(contacts.count("Floor", "Ball"), c.floor_hears);
        steps(30); // and the world keeps stepping
    }
}

TEST_F(PhysicsWorldTest, AParkedBodyTakenAgainStartsAtRestWhereItsNodeIs) {
    Node* ball = add_ball(scene.root(), "Ball", {0, 500});
    auto* body = ball->get_component<RigidBody2D>();
    steps(60);
    ASSERT_LT(body->velocity().y, -500.0f);
    ball->set_active(false);
    steps(1);
    EXPECT_FALSE(body->simulated());
    const Vec2 parked = ball->world_position().xy();
    steps(30);
    EXPECT_EQ(ball->world_position().xy(), parked); // a parked ball does not move
    ball->set_local_position({200, 300, 0});
    ball->set_active(true);
    steps(1);
    EXPECT_TRUE(body->simulated());
    // One step of gravity from rest: about 981/60 units per second, a quarter unit of travel.
    EXPECT_NEAR(body->velocity().y, -981.0f / 60.0f, 0.5f);
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(ball->world_position().x, 200.0f, 1e-3f);
    EXPECT_NEAR(ball->world_position().y, 300.0f, 1.0f);
}

TEST_F(PhysicsWorldTest, BodiesFollowTheirNodesMovesAndKinematicBodiesTheirVelocity) {
    // A kinematic body moves by its velocity, untouched by gravity.
    Node* mover = scene.root()->create_child("Mover");
    mover->set_size_delta({100, 20});
    BodyDef kinematic;
    kinematic.type = BodyType::Kinematic;
    auto* rb = mover->add_component<RigidBody2D>(kinematic);
    mover->add_component<BoxCollider2D>();
    rb->set_velocity({120, 0});
    steps(60);
    EXPECT_NEAR(mover->world_position().x, 120.0f, 0.5f);
    EXPECT_NEAR(mover->world_position().y, 0.0f, 1e-3f);

    // Scenery moved by code carries its shape along: a ball falls onto the floor's new place.
    Node* floor = add_box(scene.root(), "Floor", {-300, -400}, {200, 20}, true);
    Node* ball = add_ball(scene.root(), "Ball", {300, 0}, 10, true);
    steps(1);
    floor->set_local_position({300, -200, 0});
    steps(90);
    EXPECT_EQ(contacts.count("Ball", "Floor"), 1);
    EXPECT_NEAR(ball->world_position().y, -200 + 10 + 10, 2.0f);

    // A dynamic body put somewhere by code goes there.
    ball->set_local_position({-200, 100, 0});
    steps(1);
    EXPECT_NEAR(ball->world_position().x, -200.0f, 1e-3f);
    EXPECT_NEAR(ball->world_position().y, 100.0f, 1.0f);
}

TEST_F(PhysicsWorldTest, BodiesFollowTheirParentsSpace) {
    // Balls under a moved and scaled board land where the board's space says.
    Node* board = scene.root()->create_child("Board");
    board->set_local_position({100, 50, 0});
    board->set_local_scale({0.5f, 0.5f, 1});
    add_box(board, "Floor", {0, -400}, {600, 40}, true);
    Node* ball = add_ball(board, "Ball", {0, 0}, 20, true);
    steps(120);
    EXPECT_EQ(contacts.count("Ball", "Floor"), 1);
    // In the board's units: the floor's top at -380, the ball's radius 20 above it.
    EXPECT_NEAR(ball->local_position().x, 0.0f, 0.5f);
    EXPECT_NEAR(ball->local_position().y, -360.0f, 3.0f);
}

TEST_F(PhysicsWorldTest, SwitchedOffCollidersLetBallsThrough) {
    Node* peg = add_box(scene.root(), "Obstacle", {0, -100}, {200, 20}, true);
    add_box(scene.root(), "Bottom", {0, -400}, {600, 20}, true);
    Node* ball = add_ball(scene.root(), "Ball", {0, 0}, 10, true);
    peg->get_component<BoxCollider2D>()->set_enabled(false);
    steps(120);
    EXPECT_EQ(contacts.count("Ball", "Obstacle"), 0);
    EXPECT_EQ(contacts.count("Ball", "Bottom"), 1);
    // Back on, it stops the next ball.
    peg->get_component<BoxCollider2D>()->set_enabled(true);
    ball->set_local_position({0, 0, 0});
    steps(60);
    EXPECT_EQ(contacts.count("Ball", "Obstacle"), 1);
    // An inactive node takes its collider out too.
    peg->set_active(false);
    steps(60);
    EXPECT_LT(ball->world_position().y, -350.0f);
}

TEST_F(PhysicsWorldTest, ASharedMaterialChangesEveryColliderThatUsesIt) {
    Node* mat_node = scene.root()->create_child("BallMaterial");
    auto* material = mat_node->add_component<PhysicsMaterial>();
    add_box(scene.root(), "Floor", {0, -200}, {900, 20});
    std::vector<Node*> balls;
    for (int i = 0; i < 3; ++i) {
        Node* b = add_ball(scene.root(), "Ball", {-200.0f + 200.0f * static_cast<float>(i), 0}, 10);
        b->get_component<CircleCollider2D>()->set_shared_material(material->data());
        balls.push_back(b);
    }
    material->set_bounciness(0.9f);
    steps(38); // just past the first landing (about 0.6 s)
    for (Node* b : balls)
        EXPECT_GT(b->get_component<RigidBody2D>()->velocity().y, 300.0f) << "bounced back up";
    material->set_bounciness(0.0f);
    steps(240);
    for (Node* b : balls)
        EXPECT_NEAR(b->get_component<RigidBody2D>()->velocity().y, 0.0f, 5.0f) << "came to rest";
}

TEST_F(PhysicsWorldTest, CollisionFiltersKeepCategoriesApart) {
    add_box(scene.root(), "Floor", {0, -200}, {600, 20});
    Node* a = add_ball(scene.root(), "A", {0, 0}, 10, true);
    Node* b = add_ball(scene.root(), "B", {0, 60}, 10, true);
    // Balls are category 2 and do not collide with each other; both still land on the floor.
    for (Node* n : {a, b})
        n->get_component<CircleCollider2D>()->set_filter({2, 0xFFFF & ~2, 0});
    steps(150);
    EXPECT_EQ(contacts.count("A", "B") + contacts.count("B", "A"), 0);
    EXPECT_NEAR(a->world_position().y, b->world_position().y, 2.0f); // side by side in the same place
}
