// What a reward pays; the reward icons are named after the members.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve {

enum class MG_RewardType : int {
    Gold = 0,
    Cash = 1,
    Diamond = 2,
    Amazon = 3,
    Cherry = 4,
    Orange = 5,
    Watermalen = 6,
    SSS = 7,
    ScratchTicket = 8,
    WheelTicket = 9,
};

inline constexpr std::array<std::string_view, 10> MG_RewardType_Names{
    "Gold",   "Cash",       "Diamond", "Amazon",        "Cherry",
    "Orange", "Watermalen", "SSS",     "ScratchTicket", "WheelTicket"};

inline std::string ToName(MG_RewardType value) {
    return MG_EnumName(static_cast<int>(value), MG_RewardType_Names);
}

} // namespace VevozuVuzeve
