/*
 * Checks how the simulator's command line becomes either a set of options or a refusal. Each parse
 * test hands a list of words to the parser and looks at three results together: the options, which
 * are absent when no run should start, the message and the exit code. The last test skips the
 * parser and checks the shard arithmetic on options it fills in itself.
 */
#include "sim/SimulateOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

SimulateParse parse(std::vector<std::string> args) { return parse_simulate_args(args); }

// Days is given as one word with an equals sign and the other options as two words, so both
// spellings are covered. The shard text 1/4 must come apart into index 1 and count 4.
TEST(SimulateOptions, ReadsEveryOption) {
    auto p = parse({"--players", "40", "--days=7", "--policy", "half", "--config", "c.json", "--seed", "99",
                    "--shard", "1/4", "--minutes-per-day", "12", "--out", "out"});
    ASSERT_TRUE(p.options) << p.message;
    EXPECT_EQ(p.options->players, 40);
    EXPECT_EQ(p.options->days, 7);
    EXPECT_EQ(p.options->policy, VideoPolicy::Half);
    EXPECT_EQ(p.options->config_file, "c.json");
    EXPECT_EQ(p.options->seed, 99u);
    EXPECT_EQ(p.options->shard_index, 1);
    EXPECT_EQ(p.options->shard_count, 4);
    EXPECT_EQ(p.options->minutes_per_day, 12);
    EXPECT_EQ(p.options->out_dir, "out");
}

// Without a shard option the run is one shard, so its range is 0 to 3 for three players, the end
// being exclusive.
TEST(SimulateOptions, DefaultsToTheWholeRunOfSeedOne) {
    auto p = parse({"--players", "3", "--days", "2", "--policy", "no-videos", "--out", "o"});
    ASSERT_TRUE(p.options) << p.message;
    EXPECT_EQ(p.options->seed, 1u);
    EXPECT_EQ(p.options->first_player(), 0);
    EXPECT_EQ(p.options->end_player(), 3);
    EXPECT_TRUE(p.options->config_file.empty());
    EXPECT_EQ(p.options->minutes_per_day, 30);
}

TEST(SimulateOptions, RefusesWrongCommandLines) {
    const std::vector<std::string> base{"--players", "3", "--days", "2", "--policy", "half", "--out", "o"};
    struct Case {
        std::vector<std::string> replace; // appended after the base (a later value wins)
        std::string message;
    };
    // Each message is only a part of the expected text, searched for in the parser's answer. The
    // last case ends the line on an option with no value after it, which works only because the
    // replacement is appended last.
    const Case cases[] = {
        {{"--players", "0"}, "--players needs a number from 1"},
        {{"--players", "-3"}, "--players needs a number from 1 to 10000000, got '-3'"},
        {{"--days", "two"}, "--days needs a number from 1"},
        {{"--policy", "some-videos"}, "--policy needs all-videos, no-videos or half, got 'some-videos'"},
        {{"--seed", "1e3"}, "--seed needs a number"},
        {{"--shard", "2/2"}, "--shard needs I/N with 0 <= I < N"},
        {{"--shard", "1/0"}, "--shard needs I/N"},
        {{"--shard", "1"}, "--shard needs I/N"},
        {{"--minutes-per-day", "0"}, "--minutes-per-day needs a number from 1 to 600"},
        {{"--turbo"}, "unknown option '--turbo'"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--out"}, "--out needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.replace.begin(), c.replace.end());
        auto p = parse(args);
        EXPECT_FALSE(p.options) << c.message;
        EXPECT_EQ(p.exit_code, 2) << c.message;
        EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
    }
    // Leaves out one required option at a time. The step of two relies on the base list being
    // strict name and value pairs. The space after the name makes sure the message names that
    // whole option.
    for (const char* missing : {"--players", "--days", "--policy", "--out"}) {
        std::vector<std::string> args;
        for (std::size_t i = 0; i < base.size(); i += 2)
            if (base[i] != missing) {
                args.push_back(base[i]);
                args.push_back(base[i + 1]);
            }
        auto p = parse(args);
        EXPECT_FALSE(p.options);
        EXPECT_NE(p.message.find(std::string(missing) + " "), std::string::npos) << p.message;
    }
}

TEST(SimulateOptions, HelpIsNoError) {
    // Help yields no options either, so only exit code 0 tells it apart from a refusal, which
    // gives 2.
    auto p = parse({"--help"});
    EXPECT_FALSE(p.options);
    EXPECT_EQ(p.exit_code, 0);
    EXPECT_NE(p.message.find("--shard I/N"), std::string::npos);
}

// The shards of a run, in order, are the run's players exactly once each, in order.
TEST(SimulateOptions, ShardsPartitionThePlayers) {
    for (int players : {1, 2, 7, 10, 1000})
        for (int shards : {1, 2, 3, 8, 15}) {
            SimulateOptions o;
            o.players = players;
            o.shard_count = shards;
            int next = 0;
            for (int i = 0; i < shards; ++i) {
                o.shard_index = i;
                // Each shard must start where the one before ended, which rules out gaps and
                // overlaps. With more shards than players, such as 8 for 1, some shards are empty,
                // so first may equal end.
                EXPECT_EQ(o.first_player(), next) << players << " players, shard " << i << "/" << shards;
                EXPECT_LE(o.first_player(), o.end_player());
                next = o.end_player();
            }
            EXPECT_EQ(next, players) << players << " players in " << shards << " shards";
        }
}

} // namespace
} // namespace sim
