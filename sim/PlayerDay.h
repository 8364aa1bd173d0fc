// One row of the simulation's output: a player's balances at the end of a day and what that day
// cost them (videos, interstitials, screens, minutes).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace sim {

struct PlayerDay {
    int player = 0;
    int day = 0; // 1 for the first day
    std::int64_t cash = 0; // cents, as the game stores it
    std::int64_t gold = 0;
    std::int64_t diamond = 0;
    std::int64_t amazon = 0;
    std::int64_t fruits = 0;
    std::int64_t scratch_tickets = 0;
    std::int64_t wheel_tickets = 0;
    std::int64_t dice_energy = 0;
    std::int64_t plinko_balls = 0;
    std::int64_t videos = 0;
    std::int64_t interstitials = 0;
    std::int64_t screens_played = 0;
    double minutes_played = 0;
    // Not a column of its own, but a shop target: the "777" tokens.
    std::int64_t lucky777 = 0;
};

// The numeric columns of player_days.csv, in order, with how to read each from a row.
struct MetricColumn {
    std::string_view name;
    double (*value)(const PlayerDay&);
};

inline constexpr std::array<MetricColumn, 13> kMetricColumns{{
    {"cash", [](const PlayerDay& d) { return static_cast<double>(d.cash); }},
    {"gold", [](const PlayerDay& d) { return static_cast<double>(d.gold); }},
    {"diamond", [](const PlayerDay& d) { return static_cast<double>(d.diamond); }},
    {"amazon", [](const PlayerDay& d) { return static_cast<double>(d.amazon); }},
    {"fruits", [](const PlayerDay& d) { return static_cast<double>(d.fruits); }},
    {"scratch_tickets", [](const PlayerDay& d) { return static_cast<double>(d.scratch_tickets); }},
    {"wheel_tickets", [](const PlayerDay& d) { return static_cast<double>(d.wheel_tickets); }},
    {"dice_energy", [](const PlayerDay& d) { return static_cast<double>(d.dice_energy); }},
    {"plinko_balls", [](const PlayerDay& d) { return static_cast<double>(d.plinko_balls); }},
    {"videos", [](const PlayerDay& d) { return static_cast<double>(d.videos); }},
    {"interstitials", [](const PlayerDay& d) { return static_cast<double>(d.interstitials); }},
    {"screens_played", [](const PlayerDay& d) { return static_cast<double>(d.screens_played); }},
    // The minutes as player_days.csv holds them (to the hundredth), so that quartiles worked out
    // again from the file, as the cluster script does when it merges shards, come out the same.
    {"minutes_played", [](const PlayerDay& d) { return std::round(d.minutes_played * 100) / 100; }},
}};

} // namespace sim
