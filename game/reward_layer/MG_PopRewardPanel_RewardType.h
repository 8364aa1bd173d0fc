// Which kind of dice or extra reward a roll is asked for.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve {

enum class MG_PopRewardPanel_RewardType : int {
    Cash = 0,
    Gold = 1,
    Extra = 2,
    ExtraCash = 3,
    ExtraGold = 4,
    SignGold = 5,
    SignCash = 6,
};

inline constexpr std::array<std::string_view, 7> MG_PopRewardPanel_RewardType_Names{
    "Cash", "Gold", "Extra", "ExtraCash", "ExtraGold", "SignGold", "SignCash"};

inline std::string ToName(MG_PopRewardPanel_RewardType value) {
    return MG_EnumName(static_cast<int>(value), MG_PopRewardPanel_RewardType_Names);
}

} // namespace VevozuVuzeve
