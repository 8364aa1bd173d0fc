// The runner's view of the application for benchmarks: frames are drawn, whatever the device,
// and their two halves (the scene's step, the drawing) are timed apart and counted for the
// screen being measured.
#pragma once

#include "bench/support/BenchSupport.h"
#include "engine/core/Node.h"
#include "engine/runner/RunnerHost.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Application.h"
#include "plinko/views/PlinkoView.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {

struct Screen {
    Samples update_ms, draw_ms, frame_ms;
};

// The runner's view of the application, with every frame timed in two halves.
class TimedHost : public engine::RunnerHost {
public:
    explicit TimedHost(engine::Application& app) : m_app(app) {}

    void measure(const std::string& screen) {
        m_current = screen;
        if (!screen.empty() && !m_screens.count(screen)) {
            m_order.push_back(screen);
            m_screens[screen];
        }
    }
    void keep_balls(int n) { m_keep_balls = n; }
    void set_draw_always(bool on) { m_draw_always = on; }
    const std::vector<std::string>& order() const { return m_order; }
    Screen& screen(const std::string& name) { return m_screens[name]; }
    double last_update_ms() const { return m_last_update_ms; }
    double last_draw_ms() const { return m_last_draw_ms; }

    bool boot() override { return m_app.boot(); }
    void shutdown() override { m_app.shutdown(); }
    bool booted() const override { return m_app.booted(); }
    engine::Scene* scene() override { return m_app.scene(); }
    void step_frame(double dt) override {
        top_up_balls();
        const auto start = Clock::now();
        m_app.update_frame(dt);
        const double update = ms_since(start);
        // Frames nobody measures are drawn one in eight: enough to keep every picture in the
        // caches as a player's run would, at an eighth of the cost (always, with draw_always).
        double draw = 0;
        if (m_draw_always || !m_current.empty() || m_unmeasured++ % 8 == 0) {
            const auto drawn = Clock::now();
            m_app.draw_frame();
            draw = ms_since(drawn);
        }
        m_last_update_ms = update;
        m_last_draw_ms = draw;
        if (m_current.empty())
            return;
        Screen& s = m_screens[m_current];
        s.update_ms.add(update);
        s.draw_ms.add(draw);
        s.frame_ms.add(update + draw);
    }
    void app_event(engine::RunnerAppEvent e) override { m_app.app_event(e); }
    void pointer(engine::RunnerPointer phase, engine::Vec2 p) override { m_app.pointer(phase, p); }
    engine::Vec2 canvas_center(const engine::Node* n) override { return m_app.canvas_center(n); }
    std::optional<std::string> text_of(const engine::Node* n) override { return m_app.text_of(n); }
    bool shown(const engine::Node* n) override { return m_app.shown(n); }
    float effective_alpha(const engine::Node* n) override { return m_app.effective_alpha(n); }
    std::optional<engine::StoredValue> store_get(const std::string& k) override { return m_app.store_get(k); }
    void store_set(const std::string& k, const engine::StoredValue& v) override { m_app.store_set(k, v); }
    void store_delete(const std::string& k) override { m_app.store_delete(k); }
    bool store_last_save_written() override { return m_app.store_last_save_written(); }
    std::vector<std::pair<std::string, engine::StoredValue>> store_all() override { return m_app.store_all(); }
    std::optional<std::vector<std::string>> store_unsaved_keys() override { return m_app.store_unsaved_keys(); }
    bool reopen_store() override { return m_app.reopen_store(); }
    std::vector<engine::RecordedEvent> events() override { return m_app.events(); }
    bool screenshot(const std::filesystem::path& png) override { return m_app.screenshot(png); }
    std::optional<engine::Color> pixel(engine::Vec2 p) override { return m_app.pixel(p); }
    bool add_layout(const std::filesystem::path& file) override { return m_app.add_layout(file); }
    bool reseed(std::uint64_t seed) override { return m_app.reseed(seed); }

private:
    // The board's busiest moment: a player tapping as fast as balls fall, held at N in flight.
    void top_up_balls() {
        auto* view = Plinko::PlinkoView::Instance;
        if (m_keep_balls <= 0 || !view || !view->BallsRoot)
            return;
        int in_flight = 0;
        for (auto& b : view->BallsRoot->children())
            in_flight += b->active_self();
        view->AddBalls(4);
        for (int k = 0; k < 3 && in_flight < m_keep_balls; ++k, ++in_flight)
            view->FallBall(m_x(m_random));
    }

    engine::Application& m_app;
    std::string m_current;
    std::vector<std::string> m_order;
    std::map<std::string, Screen> m_screens;
    int m_keep_balls = 0;
    bool m_draw_always = false;
    long m_unmeasured = 0;
    double m_last_update_ms = 0, m_last_draw_ms = 0;
    std::mt19937 m_random{99};
    std::uniform_real_distribution<float> m_x{-420.0f, 420.0f};
};

// The scenes' own commands:
//   measure NAME        frames from here on count for the screen NAME
//   measure end         frames from here on count for nothing
//   plinko keep N       before every frame, balls are dropped until N are on the board (0 stops)
inline void add_bench_commands(engine::ScriptRunner& runner, TimedHost& host) {
    runner.add_command({"measure", "NAME|end",
                        [](const engine::ScriptLine& line) -> std::optional<std::string> {
                            if (line.words.size() != 2)
                                return "measure needs a screen name, or end";
                            return std::nullopt;
                        },
                        [&host](engine::ScriptRunner&, const engine::ScriptLine& line) {
                            const std::string& name = line.words[1].text;
                            host.measure(name == "end" ? "" : name);
                            return 0;
                        }});
    runner.add_command({"plinko keep", "N",
                        [](const engine::ScriptLine& line) -> std::optional<std::string> {
                            if (line.words.size() != 3 || std::atoi(line.words[2].text.c_str()) < 0)
                                return "plinko keep needs a number of balls (0 stops)";
                            return std::nullopt;
                        },
                        [&host](engine::ScriptRunner&, const engine::ScriptLine& line) {
                            host.keep_balls(std::atoi(line.words[2].text.c_str()));
                            return 0;
                        },
                        true});
}

} // namespace bench
