// The CSV files of a simulation: the rows as played, the quartiles per day and the days until
// each shop target. Numbers are written without any locale, so the files are byte-identical
// wherever the same run is repeated.
#pragma once

#include "sim/PlayerDay.h"
#include "sim/SimulateOptions.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A shop target: a balance (a column of player_days.csv, in its unit) and the amount to reach.
struct ShopTarget {
    std::string name; // "cash_50000": the balance and the amount
    std::int64_t amount = 0;
    std::int64_t (*balance)(const PlayerDay&);
};

// The shop's cash-out targets, read from the shop itself.
std::vector<ShopTarget> shop_targets();

// The q-quantile (0..1) of sorted values with linear interpolation between the closest ranks (as
// numpy's default); infinities stay infinite.
double quantile(const std::vector<double>& sorted, double q);

// 2 decimals at most, trailing zeros dropped: "12", "0.5", "1234.57"; an empty field for infinity.
std::string format_number(double value);

extern const char* const kPlayerDaysHeader;

void write_player_day(std::ostream& out, std::string_view policy, const PlayerDay& row);
// rows: every row of the run, ordered by player then day.
void write_summary(std::ostream& out, std::string_view policy, const std::vector<PlayerDay>& rows, int days);
void write_targets(std::ostream& out, std::string_view policy, const std::vector<PlayerDay>& rows, int days);

} // namespace sim
