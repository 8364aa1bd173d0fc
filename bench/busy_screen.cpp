// The busiest real screen drawn headless at 1080 x 1920 in the software renderer: the menu over
// a round of Red Light Green Light with the sphere shaking, a reward pop-up over it and a coin
// flight. Each frame steps the real game, then draws it; only the drawing is timed.
// Goal: median draw <= 8 ms.
#include "engine/runtime/AdScriptCommands.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/SdlRenderDevice.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Application.h"
#include "game/GameMain.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MoneySphere.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Into a round (the tutorial answered), then a reward pop-up over it. While frames are measured
// the sphere's cash pieces keep swinging and coins keep flying to the gold counter.
constexpr const char* kScene = R"(store set MG_FirstCome int 0
store set termsAccepted int 1
boot
wait 6
ads rewarded fill
ads interstitial fill
tap playButton
tap tutorialButton
tap tutorialButton
tap tutorialButton
tap moneySphereButton
tap moneySphereButton
layout ${ASSETS}/../tests/data/rewards/gold_double_150.json
wait 1
)";

struct Busy {
    engine::Application* app = nullptr;
    engine::ScriptRunner* runner = nullptr;
    std::ostringstream out, err;
};

Busy& busy() {
    static Busy* instance = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::set_stderr_level(engine::LogLevel::Error);
        auto* b = new Busy();
        engine::ApplicationDef def;
        def.data_dir = engine::make_temporary_data_dir();
        def.seed = 1;
        def.clock = engine::DateTime::parse("2026-01-05 10:00:00");
        def.headless = true;
        def.boot = [](engine::Scene& scene) {
            game::register_components();
            return game::boot_start_scene(scene);
        };
        b->app = new engine::Application(def);
        if (!b->app->start())
            std::fprintf(stderr, "the game did not start\n");
        b->runner = new engine::ScriptRunner(*b->app, b->out, b->err);
        engine::add_ad_script_commands(*b->runner, *b->app);
        std::string scene = kScene;
        scene.replace(scene.find("${ASSETS}"), 9, PA_ASSETS_DIR);
        if (b->runner->run_text(scene, "busy screen") != 0)
            std::fprintf(stderr, "the scene did not play: %s\n", b->err.str().c_str());
        return b;
    }();
    return *instance;
}

// This thread's CPU time: on a shared machine the wall clock also counts the time other programs
// had the core.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Draw {
    double wall_ms, cpu_ms;
};

Draw draw(engine::Application& a) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = thread_cpu_ms();
    a.pixel({0, 0}); // draws the frame, reads one pixel
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            thread_cpu_ms() - cpu};
}

// Argument 1: the canvas' own paths (the default); 0: the software renderer's, for comparison.
void BM_BusyScreenDraw(benchmark::State& state) {
    Busy& b = busy();
    if (auto* device = dynamic_cast<engine::SdlRenderDevice*>(b.app->render_device())) {
        device->set_canvas_blends(state.range(0) != 0);
        device->set_canvas_fills(state.range(0) != 0);
    }
    std::vector<double> ms, cpu;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pop-up takes the taps now: the sphere is shaken and coins are sent flying directly.
        if (++frame % 45 == 1)
            if (engine::Node* sphere = b.runner->resolve("MoneySphere"))
                if (auto* shake = sphere->get_component<VevozuVuzeve::UI::MoneySphere>())
                    shake->Shake();
        if (frame % 90 == 1 && VevozuVuzeve::UI::MG_UIManager::Instance)
            VevozuVuzeve::UI::MG_UIManager::Instance->FlyEffectTo_MenuTarget({540, 960, 0},
                                                                            VevozuVuzeve::UI::MG_MenuFlyTarget::OneGold, 10);
        b.app->step_frame(1.0 / 60.0);
        state.ResumeTiming();
        Draw t = draw(*b.app);
        state.SetIterationTime(t.wall_ms / 1000.0);
        ms.push_back(t.wall_ms);
        cpu.push_back(t.cpu_ms);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    auto at = [](const std::vector<double>& v, double q) {
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    state.counters["median_ms"] = at(ms, 0.5);
    state.counters["p99_ms"] = at(ms, 0.99);
    state.counters["cpu_median_ms"] = at(cpu, 0.5);
    std::printf("busy screen draw (%s) over %zu frames: median %.2f ms, p99 %.2f ms, worst %.2f ms; "
                "thread CPU median %.2f ms, p99 %.2f ms %s\n",
                state.range(0) ? "canvas paths" : "renderer paths", ms.size(), at(ms, 0.5), at(ms, 0.99),
                ms.empty() ? 0.0 : ms.back(), at(cpu, 0.5), at(cpu, 0.99), at(ms, 0.5) <= 8.0 ? "PASS" : "MISS");
}
BENCHMARK(BM_BusyScreenDraw)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
