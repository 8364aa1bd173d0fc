// The menu's landing points for flying reward icons.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve::UI {

enum class MG_MenuFlyTarget : int {
    OneGold = 0,
    Cash = 1,
    Amazon = 2,
    ScratchTicket = 3,
    SlotsSpecialToken = 4,
    Scratch = 5,
    Slots = 6,
    SSS = 7,
    Orange = 8,
    Cherry = 9,
    Watermalen = 10,
    Diamond = 11,
    WheelTicket = 12,
};

// The string at index i belongs to the enumerator with value i, so 7 gives "SSS"; the two lists
// have to change together. With one string too few the array still compiles and its last name is
// empty, while a fourteenth string is a compile error.
inline constexpr std::array<std::string_view, 13> MG_MenuFlyTarget_Names{
    "OneGold", "Cash",   "Amazon", "ScratchTicket", "SlotsSpecialToken", "Scratch",    "Slots",
    "SSS",     "Orange", "Cherry", "Watermalen",    "Diamond",           "WheelTicket"};

inline std::string ToName(MG_MenuFlyTarget value) {
    return MG_EnumName(static_cast<int>(value), MG_MenuFlyTarget_Names);
}

} // namespace VevozuVuzeve::UI
