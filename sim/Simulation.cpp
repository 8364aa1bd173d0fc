/*
 * Plays a range of bot players one after another in a single headless application and writes three
 * CSV files about them. The configuration and the output folder are dealt with first, so a problem
 * there costs no playing time. Each finished day arrives through a callback that adds it to the
 * text of the first file and to the rows from which the other two are computed. No CSV file is
 * written until every player has finished, so a failed player leaves no partial results behind.
 */
#include "sim/Simulation.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Application.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameMain.h"
#include "reward_layer/MG_GameConfig/MG_Config.h"
#include "reward_layer/MG_GameConfig/MG_ConfigFileCheck.h"
#include "sim/BotPlayer.h"
#include "sim/SimulationReport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

// The frames a bot runs while it waits for the game (reels, hops, fades, videos, loading): long
// enough to skip most of the frame work, short enough that it reacts within a tenth of a second,
// as a quick player would.
constexpr double kWaitFrame = 0.1;

// The state is tested after close() because closing flushes: a full disk may only show then. A
// file that did not open fails the same test, since writing to it does nothing.
bool write_file(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        err << "prize-arcade simulate: cannot write " << file.string() << "\n";
        return false;
    }
    return true;
}

} // namespace

int run_simulation(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    // A configuration with problems would play as a broken economy: refuse it, saying why.
    if (!options.config_file.empty()) {
        // The check writes into a buffer, so its report is shown only when it found problems.
        std::ostringstream report;
        if (VevozuVuzeve::GameConfig::CheckConfigFile(options.config_file, report) != 0) {
            err << report.str() << "prize-arcade simulate: the configuration " << options.config_file.string()
                << " has problems; nothing was simulated\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        err << "prize-arcade simulate: cannot create " << options.out_dir.string() << ": " << ec.message() << "\n";
        return 1;
    }

    // The last argument 0 keeps a driver already set in the environment. Both must be set before
    // the application starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path data_dir = engine::make_temporary_data_dir();
    int code = 0;
    {
        engine::ApplicationDef def;
        def.data_dir = data_dir;
        def.seed = options.seed;
        // A fixed start time keeps the machine's own date out of the results.
        def.clock = engine::DateTime{2026, 1, 5, 8, 0, 0};
        def.headless = true;
        def.keep_resources = true;
        def.boot = [](engine::Scene& scene) {
            game::register_components();
            return game::boot_start_scene(scene);
        };
        engine::Application app(def);
        engine::Log::set_stderr_level(engine::LogLevel::Error);
        if (!app.start()) {
            err << "prize-arcade simulate: the game cannot start\n";
            return 1;
        }
        // Every player keeps its progress in memory: nothing of a simulated player is worth a disk.
        app.key_value_store().close();
        // The path is made absolute so that it no longer depends on the working directory. The
        // override is set on engine::resources() and taken off again after shutdown.
        if (!options.config_file.empty())
            engine::resources().set_json_override(VevozuVuzeve::GameConfig::MG_Config_ResourcePath,
                                                  std::filesystem::absolute(options.config_file));

        // Takes whatever the runner prints. It is emptied after each player, so it does not grow
        // over a long run, and it is never shown.
        std::ostringstream null_stream;
        engine::ScriptRunner runner(app, null_stream, null_stream);
        double frame = kWaitFrame;
        // PA_SIM_FRAME replaces the waiting frame's length, in seconds.
        if (const char* f = std::getenv("PA_SIM_FRAME"))
            frame = std::atof(f);
        const std::string_view policy = policy_name(options.policy);
        std::ostringstream days_csv;
        days_csv << kPlayerDaysHeader << '\n';
        std::vector<PlayerDay> rows;
        // The end is exclusive, and player indices are those of the whole run, so a shard's rows
        // carry the same numbers as in a run without shards.
        for (int player = options.first_player(); player < options.end_player(); ++player) {
            BotPlayerDef bot;
            bot.index = player;
            bot.run_seed = options.seed;
            bot.policy = options.policy;
            bot.days = options.days;
            bot.minutes_per_day = options.minutes_per_day;
            BotPlayer one(app, runner, bot);
            one.set_frame_time(frame);
            // Called with each day's row: it goes into the CSV text at once, and a copy stays in
            // memory because the quartiles need all players together.
            const bool ok = one.play([&](const PlayerDay& row) {
                write_player_day(days_csv, policy, row);
                rows.push_back(row);
            });
            null_stream.str({});
            // One failed player ends the run with code 1, and that code skips the writing below.
            if (!ok) {
                err << "prize-arcade simulate: player " << player << " could not play\n";
                code = 1;
                break;
            }
        }
        app.shutdown();
        engine::resources().set_json_override(VevozuVuzeve::GameConfig::MG_Config_ResourcePath, {});

        if (code == 0) {
            std::ostringstream summary, targets;
            write_summary(summary, policy, rows, options.days);
            write_targets(targets, policy, rows, options.days);
            // Written in this order, stopping at the first failure; files already written stay in
            // the folder.
            if (!write_file(options.out_dir / "player_days.csv", days_csv.str(), err) ||
                !write_file(options.out_dir / "summary.csv", summary.str(), err) ||
                !write_file(options.out_dir / "targets.csv", targets.str(), err))
                code = 1;
            else
                out << "simulate: " << rows.size() << " player-days (players " << options.first_player() << " to "
                    << options.end_player() - 1 << ") written to " << options.out_dir.string() << "\n";
        }
    }
    // The block above has ended, so the application is gone before its data folder is deleted.
    // Passing the error code keeps a failed deletion from throwing, and the exit code is
    // unaffected.
    std::filesystem::remove_all(data_dir, ec);
    return code;
}

} // namespace sim
