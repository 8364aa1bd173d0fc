// The special token the menu shows for the current game.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve {

enum class MG_SpecialTokenType : int {
    ScratchToken = 0,
    SlotsToken = 1,
    DiceToken = 2,
    Null = 3,
};

inline constexpr std::array<std::string_view, 4> MG_SpecialTokenType_Names{"ScratchToken", "SlotsToken",
                                                                           "DiceToken", "Null"};

inline std::string ToName(MG_SpecialTokenType value) {
    return MG_EnumName(static_cast<int>(value), MG_SpecialTokenType_Names);
}

} // namespace VevozuVuzeve
