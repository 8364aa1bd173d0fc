// The command line of prize-arcade. Parsing is a pure function: it reads only the arguments and
// the environment it is given, prints nothing and never exits; the caller acts on the result.
//
//   auto parsed = CommandLine::parse(argc, argv);
//   if (!parsed.result.ok) {
//       std::fputs(parsed.result.message.c_str(), parsed.result.exit_code == 0 ? stdout : stderr);
//       return parsed.result.exit_code;
//   }
#pragma once

#include "engine/core/LocalClock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
public:
    struct Options {
        std::filesystem::path data_dir; // always set: given, or the user's data folder
        std::filesystem::path settings_file; // empty: none
        std::optional<std::uint64_t> seed;
        std::optional<DateTime> clock;
        bool headless = false;
        std::filesystem::path script_file;
        std::filesystem::path shots_dir;
        std::filesystem::path check_config_file;
        std::filesystem::path layout_file; // added over the start scene after boot
        std::filesystem::path record_file; // the session written as a replay script
        bool data_dir_given = false;       // false: data_dir is the default folder
        // `prize-arcade simulate ...`: the economy simulator, which reads the words after it.
        bool simulate = false;
        std::vector<std::string> simulate_args;
    };

    // ok: run the game. Otherwise print message (standard output when exit_code is 0, as for
    // --help and --version; standard error otherwise) and exit with exit_code.
    struct ParseResult {
        bool ok = true;
        int exit_code = 0;
        std::string message;
    };

    struct Parsed {
        Options options;
        ParseResult result;
    };

    // The variables the default data folder is made from.
    struct Environment {
        std::string xdg_data_home;
        std::string home;
        std::string app_data; // Windows
        static Environment from_process();
    };

    // args are the arguments after the program name.
    static Parsed parse(std::span<const std::string> args, const Environment& env);
    static Parsed parse(int argc, const char* const* argv);

    static std::string usage();
    static std::string version();
    static std::filesystem::path default_data_dir(const Environment& env);

    static constexpr int kUsageError = 2;
};

} // namespace engine
