// Which menu guide (tutorial hint) is due next.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve {

enum class MG_Guid_Type : int {
    Null = 0,
    DiceGuid = 1,
    ScratchGuid = 2,
    SlotsGuid = 3,
};

// The texts follow the enumerators' order, because ToName uses the value as the index: 2 gives
// "ScratchGuid". A new kind needs its text at the matching position.
inline constexpr std::array<std::string_view, 4> MG_Guid_Type_Names{"Null", "DiceGuid", "ScratchGuid",
                                                                    "SlotsGuid"};

inline std::string ToName(MG_Guid_Type value) {
    return MG_EnumName(static_cast<int>(value), MG_Guid_Type_Names);
}

} // namespace VevozuVuzeve
