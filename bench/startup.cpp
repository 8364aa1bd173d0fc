// Start-up to the first drawn menu frame, each run in a fresh process (this program started
// again), every frame drawn on the 1080 x 1920 canvas by the software renderer.
//
// The loading bar lasts 5 s (300 frames) by design; that wait is not counted. What is counted is
// what a player waits beyond it: opening the services, booting the start scene, the first loading
// frame and the first menu frame. Beside it: the slowest loading frame after the first (a stall
// that freezes the bar) and the loading frames' time over their 1/60 s slots (frames too slow to
// draw make the bar itself last longer; the frame benchmark says why).
// Goals (median of the runs): start-up <= 200 ms, no loading frame over 100 ms.
#include "bench/support/BenchSupport.h"
#include "bench/support/TimedHost.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kSlotMs = 1000.0 / 60.0;
constexpr int kRuns = 3;

struct Startup {
    double start_ms = 0, boot_ms = 0, first_loading_ms = 0, first_menu_ms = 0;
    double loading_worst_ms = 0, loading_over_ms = 0; // loading frames after the first
    int loading_frames = 0;
    double total() const { return start_ms + boot_ms + first_loading_ms + first_menu_ms; }
};

// One start-up in this process; false when the menu never came.
bool measure(Startup& out) {
    auto t = bench::Clock::now();
    auto app = bench::start_game({.headless = true,
                                  .boot = false,
                                  // A returning player: no first-day gift or terms over the menu.
                                  .before_boot =
                                      [](engine::Application&) {
                                          engine::KeyValueStore::instance().set_int("MG_FirstCome", 0);
                                          engine::KeyValueStore::instance().set_int("termsAccepted", 1);
                                      },
                                  .frames_after_boot = 0});
    out.start_ms = bench::ms_since(t);
    t = bench::Clock::now();
    if (!app->boot())
        return false;
    out.boot_ms = bench::ms_since(t);
    bench::TimedHost host(*app);
    host.set_draw_always(true);
    for (int frame = 0; frame < 60 * 20; ++frame) {
        host.step_frame(1.0 / 60.0);
        const double took = host.last_update_ms() + host.last_draw_ms();
        engine::Node* menu = app->scene()->root()->find_descendant("MG_MenuPanel");
        if (menu && app->shown(menu)) {
            out.first_menu_ms = took;
            return true;
        }
        if (frame == 0) {
            out.first_loading_ms = took;
        } else {
            out.loading_worst_ms = std::max(out.loading_worst_ms, took);
            out.loading_over_ms += std::max(0.0, took - kSlotMs);
        }
        ++out.loading_frames;
    }
    return false;
}

int child() {
    Startup s;
    if (!measure(s)) {
        std::fprintf(stderr, "bench_startup: the menu did not appear\n");
        return 1;
    }
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %d\n", s.start_ms, s.boot_ms, s.first_loading_ms, s.first_menu_ms,
                s.loading_worst_ms, s.loading_over_ms, s.loading_frames);
    return 0;
}

bool run_child(Startup& out) {
    auto text = bench::run_self({"--child"});
    return text && std::sscanf(text->c_str(), "%lf %lf %lf %lf %lf %lf %d", &out.start_ms, &out.boot_ms,
                               &out.first_loading_ms, &out.first_menu_ms, &out.loading_worst_ms,
                               &out.loading_over_ms, &out.loading_frames) == 7;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child();
    std::vector<Startup> runs;
    for (int i = 0; i < kRuns; ++i) {
        Startup s;
        if (!run_child(s)) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", i + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms = start %.1f + boot %.1f + first loading frame %.1f + first menu frame %.1f ms; "
                    "then %d loading frames, the slowest %.1f ms, %.1f ms over their slots\n",
                    i + 1, s.total(), s.start_ms, s.boot_ms, s.first_loading_ms, s.first_menu_ms, s.loading_frames,
                    s.loading_worst_ms, s.loading_over_ms);
        runs.push_back(s);
    }
    std::sort(runs.begin(), runs.end(), [](const Startup& a, const Startup& b) { return a.total() < b.total(); });
    const Startup& m = runs[runs.size() / 2];
    using bench::Goal;
    bench::figure("startup to the first drawn menu frame", m.total(), "ms", Goal::AtMost, 200);
    bench::figure("startup  services started", m.start_ms, "ms");
    bench::figure("startup  start scene booted", m.boot_ms, "ms");
    bench::figure("startup  first loading frame", m.first_loading_ms, "ms");
    bench::figure("startup  first menu frame", m.first_menu_ms, "ms");
    bench::figure("startup  slowest loading frame after the first", m.loading_worst_ms, "ms", Goal::AtMost, 100);
    bench::figure("startup  loading frames' time over their 1/60 s slots", m.loading_over_ms, "ms");
    return 0;
}
