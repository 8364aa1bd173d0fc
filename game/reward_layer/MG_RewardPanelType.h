// How a reward pop-up offers its reward (with or without a video, multiplied or not).
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve {

enum class MG_RewardPanelType : int {
    AdRandom = 0,
    AdClaim = 1,
    AdDouble = 2,
    FreeMutipleClaim = 3,
    FreeClaim = 4,
};

inline constexpr std::array<std::string_view, 5> MG_RewardPanelType_Names{"AdRandom", "AdClaim", "AdDouble",
                                                                          "FreeMutipleClaim", "FreeClaim"};

inline std::string ToName(MG_RewardPanelType value) {
    return MG_EnumName(static_cast<int>(value), MG_RewardPanelType_Names);
}

} // namespace VevozuVuzeve
