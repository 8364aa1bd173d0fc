// What a doubling reward pop-up pays; TypeNum counts the kinds.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve {

// Gives each reward kind a number that is also the position of its name in the table below, so
// ToName can turn a value into text by index.
enum class MG_PopDoublePanel_RewardType : int {
    Gold = 0,
    Diamond = 1,
    Cherry = 2,
    Orange = 3,
    Watermalen = 4,
    SSS = 5,
    Scratch = 6,
    ScratchTicket = 7,
    Amazon = 8,
    WheelTicket = 9,
    SignScratchTicket = 10,
    TypeNum = 11,
};

// Keep this in enum order: Watermalen is 4, so its name is the fifth entry.
inline constexpr std::array<std::string_view, 12> MG_PopDoublePanel_RewardType_Names{
    "Gold",    "Diamond",       "Cherry", "Orange",      "Watermalen",        "SSS",
    "Scratch", "ScratchTicket", "Amazon", "WheelTicket", "SignScratchTicket", "TypeNum"};

inline std::string ToName(MG_PopDoublePanel_RewardType value) {
    return MG_EnumName(static_cast<int>(value), MG_PopDoublePanel_RewardType_Names);
}

} // namespace VevozuVuzeve
