// Balls falling through 150 pegs: the physics world's frame update (catching up with the nodes,
// the Box2D step, node sync and contact delivery to the components of both sides) against a bare
// Box2D step of the same bodies, measured frame by frame in the same run, interleaved so that the
// machine's load falls on both alike. Balls that leave the bottom are put back on top (outside
// the timed part), so the count in flight stays steady.
//
// Goal: the frame update within 1.2 x the bare step, and p99 <= 1 ms for 100 balls.
#include "bench/support/BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// What a peg or ball does on a hit in the game, at its cheapest: count it.
struct HitCounter : Component {
    long hits = 0;
    void on_collision_enter_2d(Node&) override { ++hits; }
};

struct Board {
    std::unique_ptr<Scene> scene;
    PhysicsWorld* world = nullptr;
    std::vector<Node*> balls;
    std::mt19937_64 gen{1234};
};

void build(Board& b, int balls) {
    b.scene = std::make_unique<Scene>();
    b.world = &PhysicsWorld::of(*b.scene);
    Node* board = b.scene->root()->create_child("Board");
    Node* pegs = board->create_child("Pegs");
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 15; ++col) {
            Node* peg = pegs->create_child("Obstacle");
            float x = -420.0f + 60.0f * static_cast<float>(col) + (row % 2 ? 30.0f : 0.0f);
            peg->set_local_position({x, 500.0f - 90.0f * static_cast<float>(row), 0});
            peg->add_component<CircleCollider2D>()->set_radius(9);
            peg->add_component<HitCounter>();
        }
    for (float x : {-500.0f, 500.0f}) {
        Node* wall = board->create_child("Wall");
        wall->set_local_position({x, 0, 0});
        wall->set_size_delta({40, 2400});
        wall->add_component<BoxCollider2D>();
    }
    Node* root = board->create_child("BallsRoot");
    std::uniform_real_distribution<float> x(-450.0f, 450.0f), y(650.0f, 2000.0f);
    for (int i = 0; i < balls; ++i) {
        Node* ball = root->create_child("Ball");
        ball->set_local_position({x(b.gen), y(b.gen), 0});
        ball->add_component<RigidBody2D>();
        ball->add_component<CircleCollider2D>()->set_radius(16);
        ball->add_component<HitCounter>();
        b.balls.push_back(ball);
    }
    b.world->step(); // makes the bodies
}

// Puts balls that fell out of the board back on top; both boards draw from the same sequence.
void recycle(Board& b, bool through_nodes) {
    std::uniform_real_distribution<float> x(-450.0f, 450.0f);
    for (Node* ball : b.balls) {
        PhysicsBody* body = ball->get_component<RigidBody2D>()->body();
        if (body->position().y > -500.0f)
            continue;
        Vec2 top{x(b.gen), 700.0f};
        if (through_nodes) {
            ball->set_local_position({top, 0}); // the world moves the body before its next step
        } else {
            body->set_transform(top, 0);
            body->set_velocity({});
        }
    }
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

void BM_BallsThroughPegs(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    Board full, bare;
    build(full, balls);
    build(bare, balls);
    for (int i = 0; i < 240; ++i) { // warm up until the balls are spread over the board
        full.world->step();
        bare.world->step_raw();
        recycle(full, true);
        recycle(bare, false);
    }
    std::vector<double> full_us, bare_us;
    for (auto _ : state) {
        auto t0 = Clock::now();
        full.world->step();
        auto t1 = Clock::now();
        bare.world->step_raw();
        auto t2 = Clock::now();
        recycle(full, true);
        recycle(bare, false);
        full_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    long contacts = 0;
    for (Node* ball : full.balls)
        contacts += ball->get_component<HitCounter>()->hits;
    const double p50 = quantile(full_us, 0.5), p99 = quantile(full_us, 0.99);
    const double bare_p50 = quantile(bare_us, 0.5), bare_p99 = quantile(bare_us, 0.99);
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    state.counters["bare_p50_us"] = bare_p50;
    state.counters["bare_p99_us"] = bare_p99;
    state.counters["ratio_p50"] = p50 / bare_p50;
    state.counters["ball_hits_per_frame"] = static_cast<double>(contacts) / static_cast<double>(full_us.size());
    std::printf("\n%d balls: frame update p50 %.0f us p99 %.0f us; bare Box2D p50 %.0f us p99 %.0f us; "
                "ratio p50 %.2f p99 %.2f\n",
                balls, p50, p99, bare_p50, bare_p99, p50 / bare_p50, p99 / bare_p99);
    std::printf("  within 1.2 x bare (p50): %s\n", p50 <= 1.2 * bare_p50 ? "PASS" : "MISS");
    if (balls <= 100)
        std::printf("  p99 <= 1 ms: %s\n", p99 <= 1000.0 ? "PASS" : "MISS");
    const std::string what = "physics engine layer " + std::to_string(balls) + " balls ";
    bench::figure(what + "step / bare Box2D p50", p50 / bare_p50, "x", bench::Goal::AtMost, 1.2);
    if (balls <= 100)
        bench::figure(what + "step p99", p99, "us", bench::Goal::AtMost, 1000);
}

BENCHMARK(BM_BallsThroughPegs)->Arg(100)->Arg(300)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
