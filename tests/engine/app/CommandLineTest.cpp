// The command line: good and bad argument vectors, the default data folder, help and version.
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using Args = std::vector<std::string>;

namespace {

// The tests hand argument lists to the parser and look at the filled options and at a result made
// of a flag, an exit code and a message. The environment is passed in as a value, so the default
// data folder does not depend on the machine running the tests. A false flag means the program
// should not go on, which is not always an error: help and version stop with code 0, bad arguments
// with code 2.
const CommandLine::Environment kEnv{"", "/home/player", ""};

// The list holds only the arguments, without a program name; the overload taking argc and argv is
// tested on its own at the end.
CommandLine::Parsed parse(const Args& args, const CommandLine::Environment& env = kEnv) {
    return CommandLine::parse(args, env);
}

} // namespace

TEST(CommandLineTest, GoodArgumentsFillTheOptions) {
    // The seed is the largest unsigned 64-bit number; the table of bad arguments holds the next
    // one up, which must be refused.
    auto p = parse({"--data-dir", "/tmp/pa", "--settings", "local.json", "--seed", "18446744073709551615",
                    "--clock", "2026-01-05 10:00:00", "--headless", "--script", "tests/a.play", "--shots-dir",
                    "shots", "--check-config", "cfg.json"});
    ASSERT_TRUE(p.result.ok) << p.result.message;
    const auto& o = p.options;
    EXPECT_EQ(o.data_dir, "/tmp/pa");
    EXPECT_EQ(o.settings_file, "local.json");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    // Stops the test here if no clock was set, because the next line dereferences it.
    ASSERT_TRUE(o.clock);
    EXPECT_EQ(o.clock->to_string(), "2026-01-05 10:00:00");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script_file, "tests/a.play");
    EXPECT_EQ(o.shots_dir, "shots");
    EXPECT_EQ(o.check_config_file, "cfg.json");
}

TEST(CommandLineTest, NothingGivenMeansDefaults) {
    auto p = parse({});
    ASSERT_TRUE(p.result.ok);
    EXPECT_EQ(p.options.data_dir, "/home/player/.local/share/prize-arcade");
    // Seed and clock are tested for presence, not value, so "not given" stays distinct from a seed
    // of 0.
    EXPECT_FALSE(p.options.seed);
    EXPECT_FALSE(p.options.clock);
    EXPECT_FALSE(p.options.headless);
    EXPECT_TRUE(p.options.settings_file.empty());
    EXPECT_TRUE(p.options.script_file.empty());
}

TEST(CommandLineTest, EqualsFormAndRepeatsLastOneWins) {
    // Only the first equals sign separates name from value, so "--data-dir=/a=b" yields "/a=b".
    // The two ways of writing an option share one value: --seed=1 followed by --seed 0 leaves 0.
    // The clock text is a real leap day.
    auto p = parse({"--seed=1", "--seed", "0", "--data-dir=/a=b", "--clock=2024-02-29 23:59:59"});
    ASSERT_TRUE(p.result.ok) << p.result.message;
    EXPECT_EQ(p.options.seed, 0u);
    EXPECT_EQ(p.options.data_dir, "/a=b");
    EXPECT_EQ(p.options.clock->to_string(), "2024-02-29 23:59:59");
}

TEST(CommandLineTest, BadArgumentsAreUsageErrors) {
    // The message need only be contained in the full text. The number cases include a sign and a
    // leading blank, which strtoull would accept. "-1" after --seed is read as its value, while
    // "--headless" after --data-dir counts as the next option, leaving the folder missing. A value
    // that is absent gives no "got" part, an empty one gives "got ''".
    struct Case {
        Args args;
        const char* message;
    } cases[] = {
        {{"--seed", "abc"}, "prize-arcade: --seed needs a number, got 'abc'"},
        {{"--seed", "-1"}, "prize-arcade: --seed needs a number, got '-1'"},
        {{"--seed", "+1"}, "prize-arcade: --seed needs a number, got '+1'"},
        {{"--seed", "12x"}, "prize-arcade: --seed needs a number, got '12x'"},
        {{"--seed", " 1"}, "prize-arcade: --seed needs a number, got ' 1'"},
        {{"--seed="}, "prize-arcade: --seed needs a number, got ''"},
        {{"--seed", "18446744073709551616"}, "prize-arcade: --seed needs a number from 0 to 18446744073709551615"},
        {{"--seed"}, "prize-arcade: --seed needs a number"},
        {{"--clock", "2026-01-05"}, "prize-arcade: --clock needs a date and time like \"2026-01-05 10:00:00\", got '2026-01-05'"},
        {{"--clock", "2026-02-30 10:00:00"}, "got '2026-02-30 10:00:00'"},
        {{"--clock", "2026-01-05", "10:00:00"}, "--clock needs a date and time"},
        {{"--data-dir"}, "prize-arcade: --data-dir needs a folder"},
        {{"--data-dir", "--headless"}, "prize-arcade: --data-dir needs a folder"},
        {{"--data-dir", ""}, "prize-arcade: --data-dir needs a folder, got ''"},
        {{"--settings", ""}, "prize-arcade: --settings needs a file name, got ''"},
        {{"--script"}, "prize-arcade: --script needs a file name"},
        {{"--headless=yes"}, "prize-arcade: --headless takes no value"},
        {{"--fullscreen"}, "prize-arcade: unknown option '--fullscreen'"},
        {{"--seed=1", "-x"}, "prize-arcade: unknown option '-x'"},
        {{"--HEADLESS"}, "prize-arcade: unknown option '--HEADLESS'"},
        {{"game.play"}, "prize-arcade: unexpected argument 'game.play'"},
        {{"--headless", "--seed", "abc", "--help"}, "--seed needs a number"}, // the first problem counts
    };
    for (const auto& c : cases) {
        std::string joined;
        // The brackets keep empty arguments and blanks visible in a failure trace: --data-dir with
        // an empty value shows as [--data-dir][].
        for (const auto& a : c.args)
            joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        auto p = parse(c.args);
        EXPECT_FALSE(p.result.ok);
        EXPECT_EQ(p.result.exit_code, 2);
        EXPECT_NE(p.result.message.find(c.message), std::string::npos) << p.result.message;
        EXPECT_NE(p.result.message.find("--help"), std::string::npos) << "the message points to --help";
    }
}

TEST(CommandLineTest, HelpAndVersionEndTheRunSuccessfully) {
    // In the third list --help ends parsing at once, so the unknown --bogus behind it is never
    // reported. An error in front of --help wins instead, as the last row of the bad arguments
    // shows.
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--headless", "--help", "--bogus"}}) {
        auto p = parse(args);
        EXPECT_FALSE(p.result.ok);
        EXPECT_EQ(p.result.exit_code, 0);
        EXPECT_EQ(p.result.message, CommandLine::usage());
    }
    auto v = parse({"--version"});
    EXPECT_FALSE(v.result.ok);
    EXPECT_EQ(v.result.exit_code, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the version text open.
    EXPECT_EQ(v.result.message.rfind("prize-arcade ", 0), 0u);
}

TEST(CommandLineTest, UsageNamesEveryOption) {
    const std::string text = CommandLine::usage();
    // The list is kept by hand; a new option is not covered until it is added here.
    for (const char* option : {"--data-dir DIR", "--settings FILE", "--seed N", "--clock \"YYYY-MM-DD HH:MM:SS\"",
                               "--headless", "--script FILE", "--shots-dir DIR", "--check-config FILE", "--help",
                               "--version"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

#if !defined(_WIN32) && !defined(__APPLE__)
TEST(CommandLineTest, DefaultDataFolderFollowsXdg) {
    // The first environment field wins only when it is an absolute path; "relative/xdg" is ignored
    // in favour of the home folder. With neither set, the result is a folder relative to the
    // working directory.
    struct Case {
        CommandLine::Environment env;
        const char* dir;
    } cases[] = {
        {{"/data/xdg", "/home/p", ""}, "/data/xdg/prize-arcade"},
        {{"relative/xdg", "/home/p", ""}, "/home/p/.local/share/prize-arcade"},
        {{"", "/home/p", ""}, "/home/p/.local/share/prize-arcade"},
        {{"", "", ""}, "prize-arcade-data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::default_data_dir(c.env), c.dir) << c.dir;
    EXPECT_EQ(parse({}, cases[0].env).options.data_dir, "/data/xdg/prize-arcade");
    // A folder named on the command line beats the environment.
    EXPECT_EQ(parse({"--data-dir", "/mine"}, cases[0].env).options.data_dir, "/mine");
}
#endif

TEST(CommandLineTest, ArgcArgvSkipsTheProgramName) {
    const char* argv[] = {"prize-arcade", "--headless", "--seed", "7"};
    // The count of 4 includes the program name. Were it not skipped, "prize-arcade" would be
    // refused as an unexpected argument.
    auto p = CommandLine::parse(4, argv);
    ASSERT_TRUE(p.result.ok) << p.result.message;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.seed, 7u);
    // No environment is passed here, so the exact folder cannot be predicted and only its presence
    // is checked.
    EXPECT_FALSE(p.options.data_dir.empty());
}
