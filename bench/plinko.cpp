// The busiest moment of Plinko: the whole game booted from its start scene, the board on screen
// with 100 (and 300) balls in flight over it, the slot strip spinning and a reward flight running.
// Measured per frame: the frame update (logic, physics and UI, drawing excluded) and, inside it,
// the physics step against its own bare Box2D step of the same bodies.
//
// Goal: frame update p99 <= 1 ms and physics within 1.2 x bare Box2D for 100 balls.
#include "bench/support/BenchSupport.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameMain.h"
#include "plinko/PlinkoSlots.h"
#include "plinko/views/PlinkoView.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::UI::MG_UIManager;

// Takes the samples by value, so sorting leaves the caller's vector in frame order. With 2000
// samples q = 0.5 picks index 1000, and the clamp keeps q = 1 on the last element. Needs at least
// one sample, since size() - 1 wraps around on an empty vector.
double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Inactive children of BallsRoot add 0, so balls that are switched off but still attached are not
// counted.
int InFlight(const Plinko::PlinkoView& view) {
    int n = 0;
    for (auto& b : view.BallsRoot->children())
        n += b->active_self();
    return n;
}

void BM_PlinkoBusiestMoment(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    // The ball count is part of the folder name, so the 100 and 300 runs never share a store.
    // Leftovers of a run that was cut short are removed first.
    const auto dir = std::filesystem::temp_directory_path() / ("pa-bench-plinko-" + std::to_string(target));
    std::filesystem::remove_all(dir);
    engine::KeyValueStore store;
    (void)store.open(engine::KeyValueStore::file_in(dir));
    // The store is a local object, so the previous instance is remembered and put back before this
    // one goes away.
    engine::KeyValueStore* previous = &engine::KeyValueStore::instance();
    engine::KeyValueStore::set_instance(&store);
    // Both values are written before the boot, so that code reading them while the scene starts
    // already finds them.
    store.set_int("MG_FirstCome", 0);
    store.set_int("termsAccepted", 1);
    (void)engine::settings().load(engine::resources().root() / "settings.json");

    {
        // The inner block ends the scene's life while the benchmark's store is still open and
        // installed.
        engine::Scene scene;
        engine::register_engine_components();
        game::register_components();
        if (!game::boot_start_scene(scene)) {
            state.SkipWithError("the start scene did not boot");
            return;
        }
        // 480 steps of 1/60 s, which is 8 seconds of game time, run without waiting for real time.
        for (int i = 0; i < 60 * 8; ++i) // loading screen, menu, first game
            scene.step(1.0 / 60.0);
        MG_UIManager::Instance->ShowGamePanel(VevozuVuzeve::UI::MG_GamePanelType::PlinkPanel);
        for (int i = 0; i < 10; ++i)
            scene.step(1.0 / 60.0);
        // Read after the panel has been shown and stepped, because the pointer is used unchecked
        // from here on.
        auto* view = Plinko::PlinkoView::Instance;
        // The strip spins without paying, so no pop-up covers the board.
        if (auto& config = MG_Manager::Instance->MG_Config)
            for (auto& e : config->MG_Slots_Configs) {
                // Null entries share all the weight equally; the rest drop to 0.
                e.weight = e.rewardType == VevozuVuzeve::GameConfig::MG_Slots_RewardType::Null ? 1 : 0;
                e.rewardThisWhereIndex.clear();
            }
        // Emptied after the weights change, so nothing stored there under the old ones remains.
        MG_Manager::Instance->dic_type_slotsConfigs.clear();
        // Far above what the run can ask for: at most 600 x 3 drops while filling and 2000 x 2
        // while measuring, 5800 in total.
        view->AddBalls(1000000);
        engine::PhysicsWorld& world = engine::PhysicsWorld::of(scene);
        world.set_profiling(true);
        // A fixed seed repeats the same sequence of drop positions from run to run.
        std::mt19937 gen(99);
        std::uniform_real_distribution<float> x(-420.0f, 420.0f);
        // The balls are recounted before each drop, so topping up stops at the target. The
        // per-frame cap spreads the drops out: at 3 a frame, 300 balls need at least 100 frames.
        auto top_up = [&](int per_frame) {
            for (int k = 0; k < per_frame && InFlight(*view) < target; ++k)
                view->FallBall(x(gen));
            if (!view->PlinkoSlots->isSpining)
                view->PlinkoSlots->Spin();
        };
        for (int i = 0; i < 600; ++i) { // fill the board
            top_up(3);
            scene.step(1.0 / 60.0);
        }
        std::vector<double> frame_us, physics_us, bare_us;
        int frame = 0;
        for (auto _ : state) {
            // Dropping balls, restarting the strip and launching the flight happen before t0, so
            // their direct cost stays out of the frame time.
            top_up(2);
            // The counter is compared before it is incremented, so flights start on frames 0, 90,
            // 180 and so on.
            if (frame++ % 90 == 0)
                MG_UIManager::Instance->FlyEffectTo_MenuTarget({0, 0, 0}, VevozuVuzeve::UI::MG_MenuFlyTarget::OneGold, 10);
            const auto t0 = Clock::now();
            scene.step(1.0 / 60.0);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            // SetIterationTime expects seconds, hence the division: 1000 us is reported as 0.001.
            state.SetIterationTime(us / 1e6);
            frame_us.push_back(us);
            // Both figures come from the same physics step, so machine load affects the total and
            // its Box2D share together.
            physics_us.push_back(world.last_step_times().total_us);
            bare_us.push_back(world.last_step_times().box2d_us);
        }
        const double p50 = quantile(frame_us, 0.5), p99 = quantile(frame_us, 0.99);
        const double ph50 = quantile(physics_us, 0.5), bare50 = quantile(bare_us, 0.5);
        const double ph99 = quantile(physics_us, 0.99), bare99 = quantile(bare_us, 0.99);
        state.counters["frame_p50_us"] = p50;
        state.counters["frame_p99_us"] = p99;
        state.counters["physics_p50_us"] = ph50;
        state.counters["bare_p50_us"] = bare50;
        state.counters["in_flight"] = InFlight(*view);
        std::printf("\n%d balls (%d in flight): frame update p50 %.0f us p99 %.0f us; physics p50 %.0f us p99 %.0f us; "
                    "bare Box2D p50 %.0f us p99 %.0f us; ratio p50 %.2f\n",
                    target, InFlight(*view), p50, p99, ph50, ph99, bare50, bare99, ph50 / bare50);
        // This compares the two medians, not the median of per-frame ratios.
        std::printf("  physics within 1.2 x bare (p50): %s\n", ph50 <= 1.2 * bare50 ? "PASS" : "MISS");
        // The 1 ms goal is set for 100 balls, so the 300 run prints its p99 without a verdict.
        if (target <= 100)
            std::printf("  frame update p99 <= 1 ms: %s\n", p99 <= 1000.0 ? "PASS" : "MISS");
        const std::string what = "plinko game " + std::to_string(target) + " balls ";
        bench::figure(what + "physics / bare Box2D p50", ph50 / bare50, "x", bench::Goal::AtMost, 1.2);
        if (target <= 100)
            bench::figure(what + "frame update p99", p99, "us", bench::Goal::AtMost, 1000);
        // Has to follow the report, which still counts balls through view.
        scene.clear();
    }
    // The global pointer moves back before the store closes, and the folder is deleted once the
    // store is closed.
    engine::KeyValueStore::set_instance(previous);
    store.close();
    std::filesystem::remove_all(dir);
}

// The fixed iteration count gives each run 2000 samples, so its p99 rests on about 20 slower
// frames.
BENCHMARK(BM_PlinkoBusiestMoment)->Arg(100)->Arg(300)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
