// The lucky wheel, the daily sign-in and the shop as a player meets them: the frame that builds
// each pop-up, a frame of each once shown, and the frames of a wheel spin. Headless runs step the
// game without drawing, so this is the game's own work per frame (layout, routines, store).
// Targets: a pop-up's first frame under 300 ms, a spin frame under 16.7 ms.
#include "bench/support/BenchSupport.h"
#include "engine/ads/AdMode.h"
#include "engine/runtime/Application.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Wheel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using VevozuVuzeve::UI::MG_PopPanelType;
using VevozuVuzeve::UI::MG_UIManager;

engine::Application& app() {
    static engine::Application* instance = [] {
        auto* a = bench::start_game().release();
        // No interstitial is ever ready: the one before every second spin would wait for a close.
        a->set_ad_mode(engine::AdKind::Interstitial, engine::AdModeSetting{engine::AdMode::NoFill});
        for (int i = 0; i < 60 * 8; ++i) // through loading and onto the menu
            a->step_frame(1.0 / 60.0);
        return a;
    }();
    return *instance;
}

double frame_ms(engine::Application& a) {
    const auto start = bench::Clock::now();
    a.step_frame(1.0 / 60.0);
    return bench::ms_since(start);
}

struct Opening {
    double first_ms = 0;   // the frame after the request: panel built, sprites rasterised, drawn
    double slowest_ms = 0; // the slowest frame of the opening animation
    double shown_ms = 0;   // a frame once it is fully shown
};

Opening open_once(MG_PopPanelType type) {
    auto& a = app();
    Opening o;
    if (!MG_UIManager::Instance)
        return o;
    const auto start = bench::Clock::now();
    MG_UIManager::Instance->ShowPopPanelAsync(type);
    a.step_frame(1.0 / 60.0);
    o.first_ms = bench::ms_since(start);
    for (int i = 0; i < 20; ++i)
        o.slowest_ms = std::max(o.slowest_ms, frame_ms(a));
    o.shown_ms = frame_ms(a);
    MG_UIManager::Instance->ClosePopPanelAsync(type);
    for (int i = 0; i < 20; ++i)
        a.step_frame(1.0 / 60.0);
    return o;
}

void report(const char* what, const Opening& o) {
    std::printf("%s: first frame %.1f ms %s, slowest opening frame %.1f ms, shown %.1f ms\n", what, o.first_ms,
                o.first_ms < 300 ? "PASS" : "MISS", o.slowest_ms, o.shown_ms);
    bench::figure(std::string("popups headless ") + what + " first frame", o.first_ms, "ms", bench::Goal::AtMost, 300);
}

void BM_OpenPopup(benchmark::State& state, MG_PopPanelType type, const char* what) {
    Opening first;
    bool measured = false;
    for (auto _ : state) {
        Opening o = open_once(type);
        if (!measured) {
            first = o; // the very first opening is the one that rasterises
            measured = true;
        }
        state.counters["first_frame_ms"] = first.first_ms;
        state.counters["again_first_frame_ms"] = o.first_ms;
        state.counters["shown_frame_ms"] = o.shown_ms;
    }
    report(what, first);
}
BENCHMARK_CAPTURE(BM_OpenPopup, Wheel, MG_PopPanelType::WheelPanel, "wheel")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenPopup, Sign, MG_PopPanelType::SignPanel, "sign-in")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenPopup, Shop, MG_PopPanelType::ShopPanel, "shop")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WheelSpinFrames(benchmark::State& state) {
    auto& a = app();
    if (!MG_UIManager::Instance)
        return;
    MG_UIManager::Instance->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    for (int i = 0; i < 30; ++i)
        a.step_frame(1.0 / 60.0);
    auto* wheel = dynamic_cast<VevozuVuzeve::UI::MG_PopPanel_Wheel*>(
        MG_UIManager::Instance->Get_UIPanel(static_cast<int>(MG_PopPanelType::WheelPanel)));
    bench::Samples frames;
    for (auto _ : state) {
        if (!wheel)
            break;
        wheel->isAdLock = false;
        wheel->OnSpinClick();
        while (wheel->isRotating && frames.size() < 100000)
            frames.add(frame_ms(a));
        // Let the reward pop-up open, then close it to spin again.
        for (int i = 0; i < 30; ++i)
            a.step_frame(1.0 / 60.0);
        MG_UIManager::Instance->ClosePopPanelAsync(MG_PopPanelType::MostRewardPanel);
        MG_UIManager::Instance->ClosePopPanelAsync(MG_PopPanelType::CashRewardPanel);
        MG_UIManager::Instance->ClosePopPanelAsync(MG_PopPanelType::GiftPanel);
        for (int i = 0; i < 30; ++i)
            a.step_frame(1.0 / 60.0);
    }
    if (frames.empty())
        return;
    const double mean = frames.mean();
    const double p99 = frames.p99();
    state.counters["mean_ms"] = mean;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = frames.worst();
    std::printf("wheel spin: %zu frames, mean %.1f ms, p99 %.1f ms, max %.1f ms %s\n", frames.size(), mean, p99,
                frames.worst(), p99 < 16.7 ? "PASS" : "MISS");
    bench::figure("popups headless wheel spin frame p99", p99, "ms", bench::Goal::AtMost, 16.7);
}
BENCHMARK(BM_WheelSpinFrames)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
BENCHMARK_MAIN();
