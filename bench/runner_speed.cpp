// How fast the headless runner plays: simulated seconds of the booted game per real second.
// The target is a minute of play on the menu in well under a second of real time.
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/GameMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

engine::Application& app() {
    static engine::Application* instance = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::set_stderr_level(engine::LogLevel::Error);
        engine::ApplicationDef def;
        def.data_dir = engine::make_temporary_data_dir();
        def.seed = 1;
        def.clock = engine::DateTime::parse("2026-01-05 10:00:00");
        def.headless = true;
        def.boot = [](engine::Scene& scene) {
            game::register_components();
            return game::boot_start_scene(scene);
        };
        auto* a = new engine::Application(def);
        if (!a->start() || !a->boot())
            std::fprintf(stderr, "the game did not boot\n");
        // Through loading and onto the menu before measuring.
        for (int i = 0; i < 60 * 10; ++i)
            a->step_frame(1.0 / 60.0);
        return a;
    }();
    return *instance;
}

void BM_MinuteOfMenuPlay(benchmark::State& state) {
    auto& a = app();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3600; ++i)
            a.step_frame(1.0 / 60.0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    double per_minute = total / runs;
    state.counters["real_s_per_sim_minute"] = per_minute;
    state.counters["speedup"] = 60.0 / per_minute;
    std::printf("runner: one simulated minute on the menu takes %.3f s of real time (%.0fx real time) %s\n",
                per_minute, 60.0 / per_minute, per_minute < 1.0 ? "PASS" : "MISS");
}
BENCHMARK(BM_MinuteOfMenuPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
