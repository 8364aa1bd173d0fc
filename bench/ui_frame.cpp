// One UI frame of a busy screen: 500 visible nodes (panels of icons, labels and buttons) updated,
// hit-tested and drawn through a device that does nothing, so only the toolkit's own cost shows;
// and the frame update of the booted game's dice board while its marker hops under a reward flight.
#include "bench/support/BenchSupport.h"
#include "engine/core/Scene.h"
#include "engine/render/CurrentDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/runtime/Application.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/FrameAnimator.h"
#include "engine/ui/UiQueries.h"
#include "game/GameMain.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Dice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Counts heap allocations so the benchmark can show that drawing a frame makes none. GCC takes
// the malloc/free pair inside replaced operators for a mismatch; it is not one.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

class NullTexture : public Texture {
public:
    Vec2 natural_size() const override { return {64, 64}; }
    const std::string& source() const override { return m_source; }

private:
    std::string m_source = "bench.svg";
};

class NullDevice : public RenderDevice {
public:
    long images = 0, texts = 0;
    const Texture* load_texture(const std::filesystem::path&) override { return &m_texture; }
    void begin_frame(Color) override {}
    void draw_image(const ImageDraw& d) override { images += d.texture != nullptr; }
    void draw_text(const TextDraw& d) override { texts += !d.text.empty(); }
    void end_frame() override {}
    Vec2 measure_text(const TextDraw&) override { return {}; }
    bool save_screenshot(const std::filesystem::path&) override { return false; }
    Color read_pixel(int, int) override { return {}; }
    Vec2 window_to_canvas(Vec2 p) const override { return p; }
    bool is_headless() const override { return true; }

private:
    NullTexture m_texture;
};

// 20 panels (group + background) of 8 rows; each row: a button body, its icon and its label.
// 20 * (1 + 8 * 3) = 500 drawn nodes.
struct BusyScreen {
    Scene scene;
    EventSystem events{scene};
    NullDevice device;
    CanvasRenderer renderer;
    Sprite sprite;

    BusyScreen() {
        set_current_render_device(&device);
        sprite.file = "bench.svg";
        sprite.size = {64, 64};
        for (int p = 0; p < 20; ++p) {
            Node* panel = scene.root()->create_child("panel" + std::to_string(p));
            panel->set_size_delta({1000, 1800});
            panel->set_local_rotation(static_cast<float>(p % 3));
            panel->add_component<CanvasGroup>()->set_alpha(0.9f);
            panel->add_component<Image>()->set_sprite(&sprite);
            for (int r = 0; r < 8; ++r) {
                Node* row = panel->create_child("row" + std::to_string(r));
                row->set_size_delta({900, 180});
                row->set_anchored_position({0, 700.0f - 200.0f * static_cast<float>(r)});
                auto* body = row->add_component<Image>();
                body->set_sprite(&sprite);
                body->set_mode(ImageDrawMode::Sliced);
                row->add_component<Button>()->on_click = [] {};
                Node* icon = row->create_child("icon");
                icon->set_anchored_position({-350, 0});
                icon->add_component<Image>()->set_sprite(&sprite);
                Node* label = row->create_child("label");
                label->set_size_delta({600, 100});
                label->add_component<Text>()->set_text("Collect 1,250 gold coins now");
            }
        }
    }
    ~BusyScreen() { set_current_render_device(nullptr); }
};

void BM_UiDraw(benchmark::State& state) {
    BusyScreen screen;
    long allocations = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        screen.renderer.draw(screen.scene, screen.device);
        allocations += g_allocations.load() - before;
    }
    state.counters["nodes_drawn"] = static_cast<double>(screen.renderer.drawn_count());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiDraw)->Unit(benchmark::kMicrosecond);

// A full frame as the game runs it: a touch moving over the screen, the scene step, the draw.
void BM_UiFrame(benchmark::State& state) {
    BusyScreen screen;
    float x = 100;
    for (auto _ : state) {
        screen.events.inject(PointerPhase::Move, {x, 900});
        x = x > 1000 ? 100 : x + 7;
        screen.scene.step(1.0 / 60);
        screen.renderer.draw(screen.scene, screen.device);
    }
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
    BusyScreen screen;
    float y = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hit_test(screen.scene, {540, y}));
        y = y > 1800 ? 100 : y + 13;
    }
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

// The dice board's frame update in the booted game (scene step: routines, tweens, the hop, the
// flight; no drawing) while the marker hops and a reward flight of 20 coins is in the air.
// Goal: p99 <= 1 ms.
engine::Application& dice_app() {
    static engine::Application* instance = bench::start_game({
        .headless = true,
        .boot = true,
        // A returning player: no first-day gift or terms pop-up over the board.
        .before_boot =
            [](engine::Application&) {
                engine::KeyValueStore::instance().set_int("MG_FirstCome", 0);
                engine::KeyValueStore::instance().set_int("termsAccepted", 1);
            },
        .frames_after_boot = 60 * 10, // through loading and onto the menu
    }).release();
    return *instance;
}

void BM_DiceHopsWithRewardFlight(benchmark::State& state) {
    using namespace VevozuVuzeve;
    using Save::MG_SaveManager;
    auto& a = dice_app();
    engine::Scene& scene = *a.scene();
    // Empty bricks all round: a landing opens nothing, so roll follows roll.
    MG_SaveManager::set_DiceRewardEveryBrick(std::vector<int>(26, 5));
    UI::MG_UIManager::Instance->ShowGamePanel(UI::MG_GamePanelType::DicePanel);
    for (int i = 0; i < 30; ++i)
        scene.step(1.0 / 60.0);
    auto* dice = dynamic_cast<UI::MG_GamePanel_Dice*>(
        UI::MG_UIManager::Instance->Get_UIPanel(static_cast<int>(UI::MG_GamePanelType::DicePanel)));
    if (!dice) {
        state.SkipWithError("no dice board");
        return;
    }
    bench::Samples micros;
    micros.reserve(20000);
    for (auto _ : state) {
        micros.clear();
        while (micros.size() < 6000) {
            MG_SaveManager::set_DiceLife(20);
            MG_Manager::Instance->canChangeGame = true;
            UI::MG_UIManager::Instance->FlyEffectTo_MenuTarget({0, 0, 0}, UI::MG_MenuFlyTarget::OneGold, 300);
            dice->OnRollButtonClick();
            for (int f = 0; f < 240 && (dice->IsMoving() || !MG_Manager::Instance->canChangeGame); ++f) {
                const bool hopping = !dice->ac_Dice || !dice->ac_Dice->enabled();
                const auto start = bench::Clock::now();
                scene.step(1.0 / 60.0);
                const double took = bench::us_since(start);
                if (hopping)
                    micros.add(took);
            }
        }
    }
    const double p50 = micros.median();
    const double p99 = micros.p99();
    state.counters["hop_frames"] = static_cast<double>(micros.size());
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    std::printf("dice board: frame update during hops with a reward flight: p50 %.0f us, p99 %.0f us, max %.0f us "
                "(goal p99 <= 1000 us) %s\n",
                p50, p99, micros.worst(), p99 <= 1000 ? "PASS" : "MISS");
    bench::figure("dice hops with a reward flight update p99", p99, "us", bench::Goal::AtMost, 1000);
}
BENCHMARK(BM_DiceHopsWithRewardFlight)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
