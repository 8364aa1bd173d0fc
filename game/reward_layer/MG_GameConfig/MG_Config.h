// Every tunable number of the reward economy, loaded once at boot and only read afterwards.
#pragma once

#include "MG_ConfigRecords.h"

#include <string_view>
#include <vector>

namespace VevozuVuzeve::GameConfig {

// Resource name of the shipped configuration (the file is assets/MG_ConfigAssets/MG_Dice_Config.json).
inline constexpr std::string_view MG_Config_ResourcePath = "MG_ConfigAssets/MG_Dice_Config";

// The wheel's layout has this many segments, 30 degrees apart; the wheel list must match it.
inline constexpr int MG_Wheel_SegmentCount = 12;

// Bricks 1..25 of the dice board can take a reward kind (brick 0 is the start).
inline constexpr int MG_Dice_FreeBrickCount = 25;

struct MG_Config {
    std::vector<int> MG_Dice_CashRange; // cents, ascending; picks the level (range index)
    std::vector<MG_Dice_ExtraBonusConfig> MG_Dice_ExtraBonusConfigs;
    std::vector<MG_Dice_SpecialPropsConfig> MG_Dice_SpecialPropsConfigs;
    std::vector<MG_Dice_JackpotConfig> MG_Dice_JackpotConfigs;
    std::vector<MG_Dice_BrickConfig> MG_Dice_BricksConfigs;
    std::vector<MG_Scratch_Config> MG_Scratch_Configs;
    std::vector<MG_Slots_Config> MG_Slots_Configs;
    std::vector<MG_Wheel_Config> MG_Wheel_Configs; // in segment order

    bool operator==(const MG_Config&) const = default;
};

} // namespace VevozuVuzeve::GameConfig
