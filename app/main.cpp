// prize-arcade: the game's entry point. Plays in a window, or headless through a script.
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/runner/Monkey.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/AdScriptCommands.h"
#include "engine/runtime/Application.h"
#include "game/GameInvariants.h"
#include "game/GameMain.h"
#include "game/reward_layer/MG_GameConfig/MG_ConfigFileCheck.h"
#include "sim/Simulation.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

// Turns the command line into one of four runs: a simulation, a config file check, a scripted
// headless game or a game in a window. The first two return before an Application exists. The
// other two share one ApplicationDef and differ after start(), where control goes to a
// ScriptRunner or to run_window(). Whichever branch is taken supplies the process exit code.
int main(int argc, char** argv) {
    auto parsed = engine::CommandLine::parse(argc, argv);
    // A result that is not ok may still carry exit code 0; its text then goes to stdout rather
    // than stderr.
    if (!parsed.result.ok) {
        std::fputs(parsed.result.message.c_str(), parsed.result.exit_code == 0 ? stdout : stderr);
        // The empty check must come first, because back() on an empty string is undefined.
        if (!parsed.result.message.empty() && parsed.result.message.back() != '\n')
            std::fputc('\n', parsed.result.exit_code == 0 ? stdout : stderr);
        return parsed.result.exit_code;
    }
    const auto& options = parsed.options;

    if (options.simulate) {
        auto simulate = sim::parse_simulate_args(options.simulate_args);
        if (!simulate.options) {
            std::fputs(simulate.message.c_str(), simulate.exit_code == 0 ? stdout : stderr);
            return simulate.exit_code;
        }
        return sim::run_simulation(*simulate.options, std::cout, std::cerr);
    }

    if (!options.check_config_file.empty())
        return VevozuVuzeve::GameConfig::CheckConfigFile(options.check_config_file, std::cout);

    if (options.headless) {
        // SDL must not look for a display or a sound card in headless runs.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The last argument 0 keeps a value already in the environment, so a caller can still pick
        // another driver. Both variables have to be set before the application starts.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (options.script_file.empty()) {
            std::fputs("prize-arcade: --headless needs --script FILE\n", stderr);
            return engine::CommandLine::kUsageError;
        }
    }

    engine::ApplicationDef def;
    def.data_dir = options.data_dir;
    // Without an explicit folder, a scripted run gets a temporary one in place of the default set
    // above, and prints its path so the results can be found.
    if (options.headless && !options.data_dir_given) {
        def.data_dir = engine::make_temporary_data_dir();
        std::printf("data folder: %s\n", def.data_dir.string().c_str());
    }
    def.settings_file = options.settings_file;
    def.seed = options.seed;
    def.clock = options.clock;
    def.headless = options.headless;
    def.boot = [](engine::Scene& scene) {
        game::register_components();
        return game::boot_start_scene(scene);
    };
    def.extra_layout = options.layout_file;
    def.record_file = options.record_file;

    engine::Application app(def);
    if (options.headless)
        engine::Log::set_stderr_level(engine::LogLevel::Warning);
    if (!app.start())
        return 1;

    if (options.headless) {
        engine::ScriptRunner runner(app, std::cout, std::cerr);
        engine::add_ad_script_commands(runner, app);
        // The monkey command receives just the address, so this object has to live until run_file
        // returns.
        game::GameInvariants invariants;
        engine::add_monkey_command(runner, {&invariants, options.shots_dir, options.clock});
        if (!options.shots_dir.empty())
            runner.set_shots_dir(options.shots_dir);
        return runner.run_file(options.script_file);
    }
    return app.run_window();
}
