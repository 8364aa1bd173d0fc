// What the game's benchmarks share: samples with their percentiles, a stopwatch, the booted game
// at the benchmarks' fixed seed and clock, and the figure lines scripts/bench.sh gathers into its
// table. Benchmarks only: /proc is read here (Linux) and never from the game.
#pragma once

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/GameMain.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
inline double us_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Timings of one kind (frames, saves, steps). The percentiles pick a sample (no interpolation):
// p50 is the sample at n/2, p99 the one at n*99/100, so a figure is always a time that happened.
class Samples {
public:
    void reserve(std::size_t n) { m_values.reserve(n); }
    void add(double v) {
        m_values.push_back(v);
        m_sorted = false;
    }
    void clear() { m_values.clear(); }
    std::size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }

    double percentile(double p) {
        if (m_values.empty())
            return 0;
        sort();
        auto i = static_cast<std::size_t>(static_cast<double>(m_values.size()) * p / 100.0);
        return m_values[std::min(i, m_values.size() - 1)];
    }
    double median() { return percentile(50); }
    double p99() { return percentile(99); }
    double worst() {
        if (m_values.empty())
            return 0;
        sort();
        return m_values.back();
    }
    double mean() const {
        double sum = 0;
        for (double v : m_values)
            sum += v;
        return m_values.empty() ? 0 : sum / static_cast<double>(m_values.size());
    }
    double total() const { return mean() * static_cast<double>(m_values.size()); }

private:
    void sort() {
        if (!m_sorted)
            std::sort(m_values.begin(), m_values.end());
        m_sorted = true;
    }
    std::vector<double> m_values;
    bool m_sorted = true;
};

// The load on this shared machine over the last minute, printed next to every figure.
inline double load_average() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// The process's peak resident memory in MB (VmHWM), 0 where /proc cannot tell.
inline double peak_rss_mb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// A figure for scripts/bench.sh's table, one line each:
//   FIGURE <tab> name <tab> value <tab> unit <tab> goal <tab> PASS|MISS|- <tab> load
// `goal` reads like "<= 8"; a figure without a goal says "-".
enum class Goal { None, AtMost, AtLeast };

inline void figure(const std::string& name, double value, const std::string& unit, Goal goal = Goal::None,
                   double target = 0) {
    std::string goal_text = "-", verdict = "-";
    char buffer[32];
    if (goal != Goal::None) {
        std::snprintf(buffer, sizeof buffer, "%g", target);
        goal_text = std::string(goal == Goal::AtMost ? "<= " : ">= ") + buffer;
        verdict = (goal == Goal::AtMost ? value <= target : value >= target) ? "PASS" : "MISS";
    }
    std::printf("FIGURE\t%s\t%.3f\t%s\t%s\t%s\t%.1f\n", name.c_str(), value, unit.c_str(), goal_text.c_str(),
                verdict.c_str(), load_average());
    std::fflush(stdout);
}

// Runs this program again with `args` (a fresh process: nothing cached, nothing resident) and
// returns what it wrote to its standard output; none when it could not run or did not exit 0.
inline std::optional<std::string> run_self(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> words{"/proc/self/exe"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while (spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// The game as the benchmarks play it: seed 1, a fixed clock, a fresh data folder.
struct GameDef {
    bool headless = true;
    bool boot = true; // false: started only (a runner script boots it)
    // Runs after start and before boot: store values that shape the first screen.
    std::function<void(engine::Application&)> before_boot;
    int frames_after_boot = 0; // 1/60 s frames stepped before the game is handed over
};

inline std::unique_ptr<engine::Application> start_game(const GameDef& game = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::set_stderr_level(engine::LogLevel::Error);
    engine::ApplicationDef def;
    def.data_dir = engine::make_temporary_data_dir();
    def.seed = 1;
    def.clock = engine::DateTime::parse("2026-01-05 10:00:00");
    def.headless = game.headless;
    def.boot = [](engine::Scene& scene) {
        game::register_components();
        return game::boot_start_scene(scene);
    };
    auto app = std::make_unique<engine::Application>(def);
    if (!app->start()) {
        std::fprintf(stderr, "the game did not start\n");
        return app;
    }
    if (game.before_boot)
        game.before_boot(*app);
    if (!game.boot)
        return app;
    if (!app->boot())
        std::fprintf(stderr, "the game did not boot\n");
    for (int i = 0; i < game.frames_after_boot; ++i)
        app->step_frame(1.0 / 60.0);
    return app;
}

} // namespace bench
