// The cost of tweens per frame: many running moves, the replay of a sphere's shakes on a tap,
// and the churn of short tweens made and finished (floating texts). Each frame is a whole
// Scene::step, so the figures include the scene's own pass over the tweened nodes; the first
// benchmark gives that pass alone for comparison.
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <vector>

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

std::vector<Node*> make_nodes(Scene& scene, int count) {
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(scene.root()->create_child(fmt::format("n{}", i)));
    return nodes;
}

void BM_FrameWithoutTweens(benchmark::State& state) {
    Scene scene;
    make_nodes(scene, static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.step(kFrame);
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FrameWithRunningMoves(benchmark::State& state) {
    Scene scene;
    for (Node* n : make_nodes(scene, static_cast<int>(state.range(0)))) {
        MoveAnchoredDef def;
        def.node = n;
        def.to = {100, 50};
        def.duration = 0.7f;
        def.loops = -1;
        def.loop_type = LoopType::Yoyo;
        TweenManager::of(scene).create(def);
    }
    for (auto _ : state)
        scene.step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRunningMoves)->Arg(100)->Arg(1000)->Arg(10000);

// One tap on the money sphere: its position shake and the rotation shakes of its cash pieces
// restarted, then one frame.
void BM_TapReplaysKeptShakes(benchmark::State& state) {
    Scene scene;
    Node* sphere = scene.root()->create_child("sphere");
    std::vector<TweenHandle> shakes;
    shakes.push_back(tween::shake_anchored_position(sphere, 1.5f, Vec2{8, 8}).set_auto_kill(false));
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        shakes.push_back(
            tween::shake_rotation(sphere->create_child(fmt::format("cash{}", i)), 1.5f, 10.0f).set_auto_kill(false));
    for (auto _ : state) {
        for (auto& s : shakes)
            s.restart();
        scene.step(kFrame);
    }
}
BENCHMARK(BM_TapReplaysKeptShakes)->Arg(8)->Arg(32);

// Short tweens made every frame and finished a few frames later, as floating texts do.
void BM_ShortTweenChurn(benchmark::State& state) {
    Scene scene;
    auto nodes = make_nodes(scene, 64);
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            tween::move_anchored(nodes[next++ % nodes.size()], {0, 35}, 0.1f);
        scene.step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShortTweenChurn)->Arg(1)->Arg(16);

} // namespace

BENCHMARK_MAIN();
