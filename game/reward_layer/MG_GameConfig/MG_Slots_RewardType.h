// What one spin of the slot machine (and Plinko's slot strip) pays.
#pragma once

#include <array>
#include <string_view>

namespace VevozuVuzeve::GameConfig {

enum class MG_Slots_RewardType : int {
    Gold = 0,
    Diamond = 1,
    Cash = 2,
    Gift = 3,
    Cherry = 4,
    Orange = 5,
    Watermalen = 6,
    SSS = 7,
    Null = 8,
    SS_Other = 9,
    Ball = 10,
    None = 11,
};

// Indexed by value; the configuration file may name a kind by these texts.
inline constexpr std::array<std::string_view, 12> MG_Slots_RewardType_Names{
    "Gold",       "Diamond", "Cash", "Gift",     "Cherry", "Orange",
    "Watermalen", "SSS",     "Null", "SS_Other", "Ball",   "None"};

// Gold..SS_Other are the kinds the slot roll draws; Ball and None are never configured.
inline constexpr int MG_Slots_RolledKindCount = 10;

// The member's name, or an empty text for a value that names no member.
constexpr std::string_view ToName(MG_Slots_RewardType type) {
    const auto i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(MG_Slots_RewardType_Names.size()) ? MG_Slots_RewardType_Names[i]
                                                                            : std::string_view{};
}

} // namespace VevozuVuzeve::GameConfig
