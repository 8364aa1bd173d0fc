/*
 * Turns the words after `simulate` into options for a run, or into a message and an exit code. The
 * parser walks the words once, takes each value from after an equals sign or from the next word,
 * and checks it on the spot. Only after the last word does it look for required options that were
 * not given. The first problem ends the parse, so the caller gets one complaint at a time. The
 * players and shard numbers it accepts are what the two range methods later divide into player
 * indices.
 */
#include "sim/SimulateOptions.h"

#include <charconv>
#include <limits>

namespace sim {

namespace {

// Must agree with the exit code that the help text promises for a wrong command line.
constexpr int kUsageError = 2;
// With at most 10'000'000 players and an int shard count, the 64-bit product in first_player() and
// end_player() stays near 2.1e16, far from overflow.
constexpr int kMaxPlayers = 10'000'000;
constexpr int kMaxDays = 3650;

SimulateParse usage_error(const std::string& text) {
    return {std::nullopt, kUsageError,
            "prize-arcade simulate: " + text + "\nTry 'prize-arcade simulate --help' for the options.\n"};
}

// Succeeds only when the whole text is one decimal number that fits T, so "12x", "1.5" and " 7"
// are refused.
template <typename T>
bool read_number(std::string_view text, T& out) {
    // from_chars alone would accept "-5" for a signed type; requiring digits throughout refuses
    // every sign, and the empty text too.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    // A number too large for T gives an error code rather than a wrapped value: 99999999999 fails
    // for an int but passes for the 64-bit seed.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// These words are what the user types and what the CSV rows carry, since policy_from_name()
// compares against them. Renaming one changes both.
std::string_view policy_name(VideoPolicy policy) {
    switch (policy) {
    case VideoPolicy::AllVideos:
        return "all-videos";
    case VideoPolicy::NoVideos:
        return "no-videos";
    case VideoPolicy::Half:
        return "half";
    }
    // Reached only with a value outside the enumerators.
    return "all-videos";
}

// Exact, case-sensitive match. A new policy must join this list as well as the switch above, or it
// cannot be chosen on the command line.
std::optional<VideoPolicy> policy_from_name(std::string_view name) {
    for (VideoPolicy p : {VideoPolicy::AllVideos, VideoPolicy::NoVideos, VideoPolicy::Half})
        if (policy_name(p) == name)
            return p;
    return std::nullopt;
}

// Widened to 64 bits before multiplying. With 10 players in 3 shards the starts are 0, 3 and 6.
// The division needs shard_count to be at least 1, which the parser checks.
int SimulateOptions::first_player() const {
    return static_cast<int>(static_cast<std::int64_t>(players) * shard_index / shard_count);
}

// Same formula as the next shard's start, so neighbours meet without gap or overlap: 10 players in
// 3 shards end at 3, 6 and 10. With more shards than players some ranges are empty.
int SimulateOptions::end_player() const {
    return static_cast<int>(static_cast<std::int64_t>(players) * (shard_index + 1) / shard_count);
}

// On success the options are set, the code is 0 and the message is empty. Help also gives code 0
// but no options. An option given twice keeps its last value.
SimulateParse parse_simulate_args(std::span<const std::string> args) {
    SimulateOptions o;
    bool have_players = false, have_days = false, have_policy = false, have_out = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        // Splits at the first equals sign, so "--out=a=b" gives the value "a=b". Words without two
        // leading dashes are left whole.
        if (auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--help" || name == "-h")
            return {std::nullopt, 0, simulate_usage()};
        // The name is checked before a value is looked for, so a mistyped last option is reported
        // as unknown and not as lacking a value. A new option needs its name here and a branch
        // below.
        const bool known = name == "--players" || name == "--days" || name == "--policy" || name == "--config" ||
                           name == "--seed" || name == "--shard" || name == "--out" ||
                           name == "--minutes-per-day";
        if (!known)
            return usage_error(name.starts_with("-") ? "unknown option '" + std::string(name) + "'"
                                                     : "unexpected argument '" + std::string(name) + "'");
        if (!value) {
            // A following word with two dashes counts as the next option, so "--out --days 5"
            // complains about --out. A single dash passes, and "--days -5" is then refused by the
            // number check.
            if (i + 1 >= args.size() || std::string_view(args[i + 1]).starts_with("--"))
                return usage_error(std::string(name) + " needs a value");
            value = args[++i];
        }
        const std::string v(*value);
        if (name == "--players") {
            if (!read_number(v, o.players) || o.players < 1 || o.players > kMaxPlayers)
                return usage_error("--players needs a number from 1 to " + std::to_string(kMaxPlayers) + ", got '" +
                                   v + "'");
            have_players = true;
        } else if (name == "--days") {
            if (!read_number(v, o.days) || o.days < 1 || o.days > kMaxDays)
                return usage_error("--days needs a number from 1 to " + std::to_string(kMaxDays) + ", got '" + v +
                                   "'");
            have_days = true;
        } else if (name == "--policy") {
            auto p = policy_from_name(v);
            if (!p)
                return usage_error("--policy needs all-videos, no-videos or half, got '" + v + "'");
            o.policy = *p;
            have_policy = true;
        } else if (name == "--config") {
            if (v.empty())
                return usage_error("--config needs a file name");
            o.config_file = v;
        } else if (name == "--seed") {
            // No range check is needed: the limit in the message is the largest 64-bit number, and
            // read_number() already refuses what does not fit.
            if (!read_number(v, o.seed))
                return usage_error("--seed needs a number from 0 to 18446744073709551615, got '" + v + "'");
        } else if (name == "--minutes-per-day") {
            if (!read_number(v, o.minutes_per_day) || o.minutes_per_day < 1 || o.minutes_per_day > 600)
                return usage_error("--minutes-per-day needs a number from 1 to 600, got '" + v + "'");
        } else if (name == "--shard") {
            auto slash = v.find('/');
            int index = -1, count = 0;
            // "2/4" gives index 2 and count 4, while "4/4" fails because the index must stay below
            // the count. "1/2/3" fails too, as the part after the first slash is not all digits.
            if (slash == std::string::npos || !read_number(std::string_view(v).substr(0, slash), index) ||
                !read_number(std::string_view(v).substr(slash + 1), count) || count < 1 || index >= count)
                return usage_error("--shard needs I/N with 0 <= I < N (shard I of N, counted from 0), got '" + v +
                                   "'");
            o.shard_index = index;
            o.shard_count = count;
        } else if (name == "--out") {
            if (v.empty())
                return usage_error("--out needs a folder");
            o.out_dir = v;
            have_out = true;
        }
    }
    // Flags record what was given, because a field cannot tell: policy, for one, starts with a
    // valid value.
    if (!have_players)
        return usage_error("--players N is required");
    if (!have_days)
        return usage_error("--days D is required");
    if (!have_policy)
        return usage_error("--policy all-videos|no-videos|half is required");
    if (!have_out)
        return usage_error("--out DIR is required");
    return {o, 0, {}};
}

// The defaults quoted here repeat the initialisers in SimulateOptions, and the file names and exit
// codes repeat what run_simulation() does. Change them together.
std::string simulate_usage() {
    return "Usage: prize-arcade simulate --players N --days D --policy all-videos|no-videos|half\n"
           "                             [--config FILE] [--seed S] [--shard I/N] [--minutes-per-day M]\n"
           "                             --out DIR\n"
           "\n"
           "Bot players play the real game headless at simulated time, a few sessions a day, and the\n"
           "economy they reach is written as CSV files in DIR:\n"
           "  player_days.csv   one row per player and day (balances at the end of the day, the day's\n"
           "                    videos, interstitials, screens played and minutes played)\n"
           "  summary.csv       per day and column: the quartiles across players\n"
           "  targets.csv       per shop target: how many players reach it, and after how many days\n"
           "\n"
           "  --players N        players 0 to N-1 (each has its own store and its own seed)\n"
           "  --days D           days each player plays\n"
           "  --policy P         all-videos watches every offered video, no-videos declines them all,\n"
           "                     half decides each offer by the player's own seeded coin\n"
           "  --config FILE      the economy configuration to try (default: the shipped one); it is\n"
           "                     checked as --check-config does and refused when it has problems\n"
           "  --seed S           the run's seed (default 1); player i plays with a seed made from S and i\n"
           "  --shard I/N        only shard I of N (I from 0): players I*N_players/N up to\n"
           "                     (I+1)*N_players/N; the shards' player_days.csv in order make the full run\n"
           "  --minutes-per-day M  how long each player plays a day, over three sessions (default 30);\n"
           "                     a player with nothing left to play stops a session early\n"
           "  --out DIR          where the CSV files go (created when missing)\n"
           "\n"
           "The same options give byte-identical files. Exit codes: 0 done, 1 a bad configuration or a\n"
           "failed run, 2 a wrong command line.\n";
}

} // namespace sim
