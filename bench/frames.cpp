// Frames of the real game as a player meets them, drawn by the software renderer. Each scene in
// bench/scenes is a runner script that plays its way to a screen and marks the frames to measure:
//
//   measure NAME        frames from here on count for the screen NAME
//   measure end         frames from here on count for nothing
//   plinko keep N       before every frame, balls are dropped until N are on the board
//
// Every measured frame is drawn (the others one in eight, to keep the caches as warm as a player's
// run would), and the scene's step and the drawing are timed apart.
// Each scene runs in a process of its own, so that no screen inherits another's pictures.
//
//   bench_frames [--scenes DIR] [--only NAME[,NAME...]] [--window] [--shots-dir DIR]
//
// Headless frames are drawn on the 1080 x 1920 canvas; --window draws them in a window of the
// settings' default size (it needs a display: scripts/bench.sh starts Xvfb when there is none).
// Goals: the draw median <= 8 ms, no frame over 100 ms (a stall a player sees).
#include "bench/support/BenchSupport.h"
#include "bench/support/TimedHost.h"
#include "engine/core/Node.h"
#include "engine/core/Settings.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/AdScriptCommands.h"
#include "engine/runtime/Application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::Screen;
using bench::TimedHost;
using bench::add_bench_commands;

struct Options {
    fs::path scenes = fs::path(PA_SOURCE_DIR) / "bench" / "scenes";
    std::string only;
    bool window = false;
    fs::path shots_dir;
};

int run_scene(const fs::path& file, const Options& options) {
    if (options.window)
        setenv("SDL_RENDER_DRIVER", "software", 1); // the software renderer, whatever the driver offers
    // The scene boots the game itself, as every runner script does.
    auto app = bench::start_game({.headless = !options.window, .boot = false, .before_boot = {}, .frames_after_boot = 0});
    const std::string size = options.window ? std::to_string(engine::settings().get_int("window_width")) + "x" +
                                                  std::to_string(engine::settings().get_int("window_height"))
                                            : "1080x1920";
    TimedHost host(*app);
    engine::ScriptRunner runner(host, std::cout, std::cerr);
    engine::add_ad_script_commands(runner, *app);
    add_bench_commands(runner, host);
    if (!options.shots_dir.empty())
        runner.set_shots_dir(options.shots_dir);
    const int code = runner.run_file(file);
    if (code != 0) {
        std::fprintf(stderr, "bench_frames: the scene %s stopped with exit code %d\n", file.string().c_str(), code);
        return code;
    }
    for (const std::string& name : host.order()) {
        Screen& s = host.screen(name);
        if (s.frame_ms.empty())
            continue;
        std::printf("%-10s %-22s %6zu frames  update p50 %6.2f p99 %6.2f worst %7.2f ms   draw p50 %6.2f p99 %6.2f "
                    "worst %7.2f ms   load %.1f\n",
                    size.c_str(), name.c_str(), s.frame_ms.size(), s.update_ms.median(), s.update_ms.p99(),
                    s.update_ms.worst(), s.draw_ms.median(), s.draw_ms.p99(), s.draw_ms.worst(), bench::load_average());
        const std::string prefix = "frames " + size + " " + name + " ";
        using bench::Goal;
        bench::figure(prefix + "update p50", s.update_ms.median(), "ms");
        bench::figure(prefix + "update p99", s.update_ms.p99(), "ms");
        bench::figure(prefix + "update worst", s.update_ms.worst(), "ms");
        bench::figure(prefix + "draw p50", s.draw_ms.median(), "ms", Goal::AtMost, 8);
        bench::figure(prefix + "draw p99", s.draw_ms.p99(), "ms");
        bench::figure(prefix + "draw worst", s.draw_ms.worst(), "ms");
        bench::figure(prefix + "frame worst", s.frame_ms.worst(), "ms", Goal::AtMost, 100);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scenes" && i + 1 < argc)
            options.scenes = argv[++i];
        else if (a == "--only" && i + 1 < argc)
            options.only = argv[++i];
        else if (a == "--shots-dir" && i + 1 < argc)
            options.shots_dir = argv[++i];
        else if (a == "--window")
            options.window = true;
        else {
            std::fprintf(stderr, "usage: bench_frames [--scenes DIR] [--only NAME[,NAME...]] [--window] [--shots-dir DIR]\n");
            return 2;
        }
    }
    std::vector<fs::path> scenes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options.scenes, ec))
        if (entry.path().extension() == ".play" &&
            (options.only.empty() || ("," + options.only + ",").find("," + entry.path().stem().string() + ",") !=
                                         std::string::npos))
            scenes.push_back(entry.path());
    std::sort(scenes.begin(), scenes.end());
    if (scenes.empty()) {
        std::fprintf(stderr, "bench_frames: no scene%s%s in %s\n", options.only.empty() ? "" : " named ",
                     options.only.c_str(), options.scenes.string().c_str());
        return 2;
    }
    int failed = 0;
    for (const fs::path& scene : scenes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int code = run_scene(scene, options);
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(code);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_frames: scene %s failed\n", scene.stem().string().c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
