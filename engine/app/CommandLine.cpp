/*
 * Turns the argument list into options, or into a refusal with its text and exit code. A leading
 * "simulate" hands over everything after it unread; otherwise one pass looks each argument up in a
 * table, finds its value and stores it by kind. The first problem, or a request for help or the
 * version, ends the pass at once, so later arguments are not looked at and the options may be half
 * filled. The environment matters only for the default data folder, and only when no folder was
 * given.
 */
#include "engine/app/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#ifndef PA_VERSION
#define PA_VERSION "0.1.0"
#endif

namespace engine {

namespace {

constexpr std::string_view kProgram = "prize-arcade";

// The text goes behind the program name and a hint follows, as in "prize-arcade: unknown option
// '--foo'" with the --help line below it.
CommandLine::ParseResult usage_error(const std::string& text) {
    return {false, CommandLine::kUsageError,
            std::string(kProgram) + ": " + text + "\nTry '" + std::string(kProgram) + " --help' for the options.\n"};
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

enum class Arg { DataDir, Settings, Seed, Clock, Headless, Script, ShotsDir, CheckConfig, Layout, Record, Help, Version };

struct OptionInfo {
    std::string_view name;
    Arg arg;
    std::string_view value_noun; // empty: a flag without a value
};

// An empty noun makes an option a flag; any other noun also ends up in the "needs ..." messages. A
// new entry with its own Arg needs a case in parse() as well, since the switch there has no
// default.
constexpr OptionInfo kOptions[] = {
    {"--data-dir", Arg::DataDir, "a folder"},     {"--settings", Arg::Settings, "a file name"},
    {"--seed", Arg::Seed, "a number"},            {"--clock", Arg::Clock, "a date and time"},
    {"--headless", Arg::Headless, ""},            {"--script", Arg::Script, "a file name"},
    {"--shots-dir", Arg::ShotsDir, "a folder"},   {"--check-config", Arg::CheckConfig, "a file name"},
    {"--layout", Arg::Layout, "a file name"},      {"--record", Arg::Record, "a file name"},
    {"--help", Arg::Help, ""},                    {"-h", Arg::Help, ""},
    {"--version", Arg::Version, ""},
};

// Names match exactly, so a shortened "--head" is unknown. The result points into the static table
// and stays valid.
const OptionInfo* find_option(std::string_view name) {
    for (const auto& o : kOptions)
        if (o.name == name)
            return &o;
    return nullptr;
}

} // namespace

CommandLine::Environment CommandLine::Environment::from_process() {
    auto get = [](const char* name) {
        // getenv gives null for an unset variable, which a std::string must not be built from.
        // Unset and empty therefore look the same to default_data_dir().
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    return {get("XDG_DATA_HOME"), get("HOME"), get("APPDATA")};
}

// Only builds a path; no folder is created or looked for. On Linux, XDG_DATA_HOME "data" with HOME
// "/home/u" gives /home/u/.local/share/prize-arcade, because the relative value is passed over.
std::filesystem::path CommandLine::default_data_dir(const Environment& env) {
    const std::filesystem::path name(kProgram);
#if defined(_WIN32)
    if (!env.app_data.empty())
        return std::filesystem::path(env.app_data) / name;
#elif defined(__APPLE__)
    if (!env.home.empty())
        return std::filesystem::path(env.home) / "Library" / "Application Support" / name;
#else
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    if (!env.xdg_data_home.empty() && std::filesystem::path(env.xdg_data_home).is_absolute())
        return std::filesystem::path(env.xdg_data_home) / name;
    if (!env.home.empty())
        return std::filesystem::path(env.home) / ".local" / "share" / name;
#endif
    // Nowhere better to go (Android passes --data-dir): next to where the game was started.
    return std::filesystem::path(std::string(name) + "-data");
}

CommandLine::Parsed CommandLine::parse(std::span<const std::string> args, const Environment& env) {
    Parsed parsed;
    Options& o = parsed.options;
    bool data_dir_given = false;

    // The word counts only in first place: in "--seed 5 simulate" it is refused as an unexpected
    // argument. The result keeps its default of ok, and mistakes in the words after it do not show
    // here.
    if (!args.empty() && args[0] == "simulate") {
        o.simulate = true;
        o.simulate_args.assign(args.begin() + 1, args.end());
        o.data_dir = default_data_dir(env);
        return parsed;
    }

    for (std::size_t i = 0; i < args.size(); ++i) {
        // The views point into args, which does not change during the loop, so they hold until the
        // values are copied into the options.
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (arg.starts_with("--")) {
            // Only the first '=' splits: "--data-dir=a=b" has the value "a=b". "--data-dir=" has a
            // value that is present but empty, which is not the same as none.
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
        }
        const OptionInfo* option = find_option(name);
        if (!option) {
            // An unknown option is quoted without its value, so "--foo=1" is reported as '--foo'.
            parsed.result = arg.starts_with("-") ? usage_error("unknown option " + quoted(name))
                                                 : usage_error("unexpected argument " + quoted(arg));
            return parsed;
        }
        if (option->value_noun.empty()) {
            // Tests for presence rather than content, so "--headless=" is refused just like
            // "--headless=1".
            if (value) {
                parsed.result = usage_error(std::string(name) + " takes no value");
                return parsed;
            }
        } else if (!value) {
            // "--data-dir --headless" is a forgotten value rather than a folder named --headless.
            if (i + 1 >= args.size() || std::string_view(args[i + 1]).starts_with("--")) {
                parsed.result = usage_error(std::string(name) + " needs " + std::string(option->value_noun));
                return parsed;
            }
            // Advancing i here keeps the loop from reading the value as an option. Only a leading
            // "--" was refused above, so "--seed -5" gets this far and fails in the number check
            // instead.
            value = args[++i];
        }

        // Only for options with a noun: the steps above have given those a value, while for a flag
        // the optional may be empty and must not be dereferenced.
        auto need_text = [&]() {
            if (!value->empty())
                return true;
            parsed.result = usage_error(std::string(name) + " needs " + std::string(option->value_noun) + ", got ''");
            return false;
        };

        // A repeated option overwrites the earlier value, so the last one counts.
        switch (option->arg) {
        case Arg::DataDir:
            if (!need_text())
                return parsed;
            o.data_dir = std::string(*value);
            data_dir_given = true;
            break;
        case Arg::Settings:
            if (!need_text())
                return parsed;
            o.settings_file = std::string(*value);
            break;
        case Arg::Script:
            if (!need_text())
                return parsed;
            o.script_file = std::string(*value);
            break;
        case Arg::ShotsDir:
            if (!need_text())
                return parsed;
            o.shots_dir = std::string(*value);
            break;
        case Arg::CheckConfig:
            if (!need_text())
                return parsed;
            o.check_config_file = std::string(*value);
            break;
        case Arg::Layout:
            if (!need_text())
                return parsed;
            o.layout_file = std::string(*value);
            break;
        case Arg::Record:
            if (!need_text())
                return parsed;
            o.record_file = std::string(*value);
            break;
        case Arg::Seed: {
            std::uint64_t n = 0;
            const char* first = value->data();
            const char* last = first + value->size();
            // For "12x" from_chars reports success with 12 and leaves end at the x, so its error
            // code alone does not show that the whole text was a number.
            auto [end, ec] = std::from_chars(first, last, n);
            // The empty text needs its own test: first equals last there, so comparing end with
            // last would let it through.
            const bool digits_only = !value->empty() && value->find_first_not_of("0123456789") == std::string_view::npos;
            if (!digits_only || end != last) {
                parsed.result = usage_error("--seed needs a number, got " + quoted(*value));
                return parsed;
            }
            // A number that is too large still has all its digits consumed, so
            // 18446744073709551616 passes the check above and gets the message about the range
            // here.
            if (ec == std::errc::result_out_of_range) {
                parsed.result = usage_error("--seed needs a number from 0 to 18446744073709551615, got " + quoted(*value));
                return parsed;
            }
            o.seed = n;
            break;
        }
        case Arg::Clock:
            // There is no need_text() call here, so an empty value goes to DateTime::parse() as it
            // is.
            o.clock = DateTime::parse(*value);
            if (!o.clock) {
                parsed.result =
                    usage_error("--clock needs a date and time like \"2026-01-05 10:00:00\", got " + quoted(*value));
                return parsed;
            }
            break;
        case Arg::Headless:
            o.headless = true;
            break;
        case Arg::Help:
            // Not ok, so the game does not start, yet the exit code is 0. Order matters: "--help
            // --foo" shows the help, "--foo --help" reports the unknown option.
            parsed.result = {false, 0, usage()};
            return parsed;
        case Arg::Version:
            parsed.result = {false, 0, version()};
            return parsed;
        }
    }
    // The early returns skip this step, so data_dir and data_dir_given can be relied on only when
    // the result is ok.
    o.data_dir_given = data_dir_given;
    if (!data_dir_given)
        o.data_dir = default_data_dir(env);
    return parsed;
}

CommandLine::Parsed CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name; an argc of 0 or 1 gives an empty list, which
    // parses to the defaults.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args, Environment::from_process());
}

// Written by hand apart from kOptions, so a new or renamed option has to be changed in both.
std::string CommandLine::usage() {
    return "Usage: prize-arcade [options]\n"
           "\n"
           "  --data-dir DIR         where progress, the log and the advertising id are kept\n"
           "                         (default: $XDG_DATA_HOME/prize-arcade, else ~/.local/share/prize-arcade)\n"
           "  --settings FILE        a settings file whose keys replace those of assets/settings.json\n"
           "  --seed N               seed the random source, so a run can be repeated (0 to 2^64-1)\n"
           "  --clock \"YYYY-MM-DD HH:MM:SS\"\n"
           "                         start the game's local clock at this moment\n"
           "  --headless             run without a window\n"
           "  --script FILE          play a runner script, then quit with its result\n"
           "  --shots-dir DIR        where screenshots with a relative name are written\n"
           "  --check-config FILE    check a configuration file, report its problems and quit\n"
           "  --layout FILE          add a layout file over the start scene (tests of the UI toolkit)\n"
           "  --record FILE          write the session as a runner script that replays it\n"
           "  --help                 show this text and quit\n"
           "  --version              show the version and quit\n"
           "\n"
           "\n"
           "prize-arcade simulate ...  bot players try the economy ('prize-arcade simulate --help')\n"
           "\n"
           "A wrong command line ends the program with exit code 2.\n";
}

std::string CommandLine::version() { return std::string(kProgram) + " " + PA_VERSION + "\n"; }

} // namespace engine
