// Peak resident memory (VmHWM) with every frame drawn on the 1080 x 1920 canvas, each case in a
// fresh process (this program started again): the menu alone, and every panel of the game created
// and drawn — each mini-game, then every pop-up — as the runner scripts in bench/scenes/memory play
// them.
// Goals: the menu alone <= 60 MB, every panel <= 120 MB.
#include "bench/support/BenchSupport.h"
#include "bench/support/TimedHost.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/AdScriptCommands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kScenes = fs::path(PA_SOURCE_DIR) / "bench" / "scenes" / "memory";

int child(const std::string& scene) {
    auto app = bench::start_game({.headless = true, .boot = false, .before_boot = {}, .frames_after_boot = 0});
    bench::TimedHost host(*app);
    host.set_draw_always(true);
    std::ostringstream said; // the script's own output stays off the figures
    engine::ScriptRunner runner(host, said, std::cerr);
    engine::add_ad_script_commands(runner, *app);
    bench::add_bench_commands(runner, host);
    const int code = runner.run_file(kScenes / (scene + ".play"));
    if (code != 0) {
        std::fprintf(stderr, "bench_peak_rss: the scene %s stopped with exit code %d\n", scene.c_str(), code);
        return code;
    }
    std::printf("%.3f\n", bench::peak_rss_mb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2]);
    struct Case {
        const char* scene;
        const char* figure;
        double goal_mb;
    };
    const Case cases[] = {
        {"menu", "peak RSS drawn: the menu alone", 60},
        {"all_panels", "peak RSS drawn: every panel created and drawn", 120},
    };
    int failed = 0;
    for (const Case& c : cases) {
        auto text = bench::run_self({"--child", c.scene});
        if (!text) {
            std::fprintf(stderr, "bench_peak_rss: the %s case did not run\n", c.scene);
            ++failed;
            continue;
        }
        const double mb = std::strtod(text->c_str(), nullptr);
        std::printf("%s: %.1f MB (goal <= %.0f MB)\n", c.figure, mb, c.goal_mb);
        bench::figure(c.figure, mb, "MB", bench::Goal::AtMost, c.goal_mb);
    }
    return failed == 0 ? 0 : 1;
}
