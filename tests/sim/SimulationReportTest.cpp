/*
 * Checks the numbers and CSV text that a simulation reports: quantiles, number formatting, the
 * days needed to reach shop targets, per-day summaries and the raw player rows. The writers print
 * into string streams, and the tests search for whole lines between newlines, so a changed column
 * or rounding fails. Two of the writer tests share a small table of three players over two days
 * whose quartiles can be worked out by hand.
 */
#include "sim/SimulationReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace sim {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SimulationReport, QuantilesInterpolateBetweenRanks) {
    struct Case {
        std::vector<double> sorted;
        double q;
        double expected;
    };
    // The position of a quantile is q times (count - 1): for 1, 2, 3, 4 at 0.25 it is 0.75, giving
    // 1.75. The infinite cases guard against NaN: a position that lands exactly on 2 must not mix
    // in zero times infinity, and two infinite neighbours must not be subtracted.
    const Case cases[] = {
        {{5}, 0.25, 5},
        {{1, 2, 3, 4}, 0.5, 2.5},
        {{1, 2, 3, 4}, 0.25, 1.75},
        {{1, 2, 3, 4}, 0.75, 3.25},
        {{0, 10, 20, 30, 40}, 0.5, 20},
        {{1, 2, kInf}, 0.5, 2},
        {{1, 2, kInf}, 0.75, kInf},
        {{1, kInf, kInf}, 0.5, kInf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quantile(c.sorted, c.q), c.expected) << "q " << c.q << " of " << c.sorted.size() << " values";
    // NaN never equals itself, so the empty list needs its own check outside the table.
    EXPECT_TRUE(std::isnan(quantile({}, 0.5)));
}

TEST(SimulationReport, NumbersHaveNoLocaleAndNoNoise) {
    struct Case {
        double value;
        const char* text;
    };
    // At most two decimals are kept and trailing zeros dropped. A tiny negative value must become
    // 0 without a minus sign, and infinity becomes an empty field.
    const Case cases[] = {{0, "0"},          {12, "12"},     {1234567, "1234567"}, {0.5, "0.5"}, {1.25, "1.25"},
                          {2.0 / 3, "0.67"}, {-0.001, "0"}, {kInf, ""},           {100.999, "101"}};
    for (const Case& c : cases)
        EXPECT_EQ(format_number(c.value), c.text) << c.value;
}

// Three players over two days: the first reaches the cash target on day 1, the second on day 2,
// the third never.
std::vector<PlayerDay> three_players() {
    std::vector<PlayerDay> rows;
    const std::int64_t cash[3][2] = {{50000, 60000}, {100, 50000}, {10, 20}};
    for (int p = 0; p < 3; ++p)
        for (int d = 1; d <= 2; ++d) {
            PlayerDay r;
            r.player = p;
            r.day = d;
            r.cash = cash[p][d - 1];
            // Gives each row its own count: 1, 11 and 21 on day 1, whose quartiles are 6, 11 and
            // 16.
            r.videos = p * 10 + d;
            r.minutes_played = 30.5;
            rows.push_back(r);
        }
    return rows;
}

TEST(SimulationReport, TargetsCountTheDaysUntilEachShopTarget) {
    std::ostringstream out;
    write_targets(out, "half", three_players(), 2);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "policy,target,reached_players,days_p25,days_median,days_p75");
    // Days 1, 2 and never: the quartiles 1.5, 2 and beyond the run.
    EXPECT_NE(text.find("\nhalf,cash_50000,2,1.5,2,\n"), std::string::npos) << text;
    // No row sets anything but cash, videos and minutes, so nobody reaches this target and all
    // three day fields stay blank.
    EXPECT_NE(text.find("\nhalf,amazon_100,0,,,\n"), std::string::npos) << text;
    for (const char* target : {"cash_", "amazon_", "lucky777_", "fruits_", "diamond_"})
        EXPECT_NE(text.find(std::string(",") + target), std::string::npos) << target;
}

TEST(SimulationReport, SummaryHasQuartilesPerDayAndColumn) {
    std::ostringstream out;
    write_summary(out, "all-videos", three_players(), 2);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "policy,day,metric,p25,median,p75");
    EXPECT_NE(text.find("\nall-videos,1,videos,6,11,16\n"), std::string::npos) << text;
    // Day 2 cash sorts to 20, 50000, 60000; the lower quartile is halfway between the first two,
    // 25010, and the upper halfway between the last two, 55000.
    EXPECT_NE(text.find("\nall-videos,2,cash,25010,50000,55000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nall-videos,2,minutes_played,30.5,30.5,30.5\n"), std::string::npos) << text;
    // One line per day and numeric column, after the header.
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 1 + 2 * kMetricColumns.size());
}

TEST(SimulationReport, SummaryTakesTheMinutesAsWritten) {
    // 1.004 and 1.014 minutes are written 1 and 1.01; quartiles worked out again from the file
    // must match the run's own: 1, 1 and 1.01 (the unrounded minutes would give 1.01 for all).
    std::vector<PlayerDay> rows(2);
    for (int p = 0; p < 2; ++p) {
        rows[p].player = p;
        rows[p].day = 1;
    }
    rows[0].minutes_played = 1.004;
    rows[1].minutes_played = 1.014;
    std::ostringstream out;
    write_summary(out, "half", rows, 1);
    // From the written values 1 and 1.01 the outer quartiles are 1.0025 and 1.0075, which print as
    // 1 and 1.01.
    EXPECT_NE(out.str().find("\nhalf,1,minutes_played,1,1,1.01\n"), std::string::npos) << out.str();
}

TEST(SimulationReport, RowsFollowTheHeader) {
    PlayerDay r;
    r.player = 4;
    r.day = 2;
    r.cash = 1234;
    r.gold = 5;
    r.minutes_played = 31.256;
    std::ostringstream out;
    write_player_day(out, "no-videos", r);
    const std::string row = out.str();
    EXPECT_EQ(row, "no-videos,4,2,1234,5,0,0,0,0,0,0,0,0,0,0,31.26\n");
    const std::string header = kPlayerDaysHeader;
    // Equal comma counts keep header and row at the same number of columns, so a column added to
    // only one of them fails here.
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), std::count(row.begin(), row.end(), ','));
}

} // namespace
} // namespace sim
