// How fast the headless runner plays: simulated seconds of the booted game per real second.
// The target is a minute of play on the menu in well under a second of real time.
#include "bench/support/BenchSupport.h"
#include "engine/runtime/Application.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

engine::Application& app() {
    static engine::Application* instance = [] {
        bench::GameDef game;
        game.frames_after_boot = 60 * 10; // through loading and onto the menu before measuring
        return bench::start_game(game).release();
    }();
    return *instance;
}

void BM_MinuteOfMenuPlay(benchmark::State& state) {
    auto& a = app();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        for (int i = 0; i < 3600; ++i)
            a.step_frame(1.0 / 60.0);
        total += bench::ms_since(start) / 1000.0;
        ++runs;
    }
    double per_minute = total / runs;
    state.counters["real_s_per_sim_minute"] = per_minute;
    state.counters["speedup"] = 60.0 / per_minute;
    std::printf("runner: one simulated minute on the menu takes %.3f s of real time (%.0fx real time) %s\n",
                per_minute, 60.0 / per_minute, per_minute < 1.0 ? "PASS" : "MISS");
    bench::figure("runner one simulated minute on the menu", per_minute, "s", bench::Goal::AtMost, 1.0);
}
BENCHMARK(BM_MinuteOfMenuPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
