// The slot machine on screen, drawn by the software renderer at 1080 x 1920: the first frame after
// the menu's Slots button (every sprite of the machine rasterised for the first time), a frame
// while the reels scroll, and the frame logic of a spin without drawing. Targets: a new screen shows
// within 300 ms of processor time, a scrolling frame draws in under 16 ms, the logic takes well
// under 1 ms.
#include "bench/support/BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/runtime/Application.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/GameMain.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Slots.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using VevozuVuzeve::UI::MG_GamePanel_Slots;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The main thread's own processor time: on a machine shared with other work the wall clock also
// counts the time the thread waited for a core.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Draws the running game as the window does each frame.
void draw(engine::Application& app) {
    static engine::CanvasRenderer renderer;
    if (app.scene() && app.render_device())
        renderer.render_frame(*app.scene(), *app.render_device(), engine::Color{0, 0, 0, 1});
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Booted {
    engine::Application* app = nullptr;
    double first_frame_ms = 0;
    double first_frame_cpu_ms = 0;
    double build_ms = 0; // of it: the layout built and entered, before drawing
    MG_GamePanel_Slots* panel = nullptr;
};

// Boots onto the menu, then shows the machine and times the frame that first draws it.
Booted& booted() {
    static Booted r;
    static bool ready = false;
    if (!ready) {
        ready = true;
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
        r.app = new engine::Application(def);
        if (!r.app->start() || !r.app->boot())
            std::fprintf(stderr, "the game did not boot\n");
        for (int i = 0; i < 60 * 8; ++i)
            r.app->step_frame(1.0 / 60.0);
        draw(*r.app); // the menu's own sprites are drawn before the measure
        VevozuVuzeve::Save::MG_SaveManager::set_Gold(1000000);
        auto* ui = VevozuVuzeve::UI::MG_UIManager::Instance;
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_ms();
        if (ui)
            ui->ShowGamePanel(VevozuVuzeve::UI::MG_GamePanelType::SlotsPanel);
        r.app->step_frame(1.0 / 60.0);
        r.build_ms = ms_since(start);
        draw(*r.app);
        r.first_frame_ms = ms_since(start);
        r.first_frame_cpu_ms = thread_cpu_ms() - cpu_start;
        r.panel = ui ? dynamic_cast<MG_GamePanel_Slots*>(ui->Current_GamePanel.get()) : nullptr;
        if (!r.panel)
            std::fprintf(stderr, "the slot machine did not open\n");
    }
    return r;
}

// Starts a spin unless one runs, closes the reward it paid and keeps the machine from locking.
void keep_spinning(MG_GamePanel_Slots* panel) {
    if (!panel || panel->isSpining)
        return;
    if (auto* ui = VevozuVuzeve::UI::MG_UIManager::Instance; ui && !ui->Panel_Stack.empty()) {
        ui->CloseTopPopPanelAsync();
        return;
    }
    if (panel->isLocked)
        panel->OnUnlockAdCallback();
    panel->OnSpinButtonClick();
}

void BM_SlotsFirstFrame(benchmark::State& state) {
    Booted& b = booted();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.first_frame_ms);
    state.counters["first_frame_ms"] = b.first_frame_ms;
    state.counters["build_ms"] = b.build_ms;
    state.counters["first_frame_cpu_ms"] = b.first_frame_cpu_ms;
    std::printf("slots: the first frame of the machine took %.1f ms (%.1f ms of processor time, %.1f ms "
                "building the panel) %s\n",
                b.first_frame_ms, b.first_frame_cpu_ms, b.build_ms, b.first_frame_cpu_ms < 300 ? "PASS" : "MISS");
    bench::figure("slots first frame of the machine (processor time)", b.first_frame_cpu_ms, "ms", bench::Goal::AtMost,
                  300);
}
BENCHMARK(BM_SlotsFirstFrame)->Iterations(1);

void BM_SlotsSpinningFrame(benchmark::State& state) {
    Booted& b = booted();
    std::vector<double> frames;
    for (auto _ : state) {
        keep_spinning(b.panel);
        const auto start = Clock::now();
        b.app->step_frame(1.0 / 60.0);
        draw(*b.app);
        frames.push_back(ms_since(start));
    }
    const double m = median(frames);
    state.counters["median_ms"] = m;
    std::printf("slots: a frame of scrolling reels, logic and drawing, median %.2f ms %s\n", m, m < 16 ? "PASS" : "MISS");
    bench::figure("slots reels frame, logic and drawing, median", m, "ms", bench::Goal::AtMost, 16);
}
BENCHMARK(BM_SlotsSpinningFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_SlotsSpinLogic(benchmark::State& state) {
    Booted& b = booted();
    std::vector<double> frames;
    for (auto _ : state) {
        keep_spinning(b.panel);
        const auto start = Clock::now();
        b.app->step_frame(1.0 / 60.0);
        frames.push_back(ms_since(start));
    }
    const double m = median(frames);
    state.counters["median_ms"] = m;
    std::printf("slots: the frame logic of a spin, median %.3f ms %s\n", m, m < 1 ? "PASS" : "MISS");
    bench::figure("slots spin frame logic median", m, "ms", bench::Goal::AtMost, 1);
}
BENCHMARK(BM_SlotsSpinLogic)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
