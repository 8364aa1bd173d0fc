// The element records of MG_Config: plain values, copied when read. Amounts of cash are cents;
// a pair min../max.. marked "exclusive" is drawn as min <= n < max (equal bounds give min).
#pragma once

#include "MG_Dice_BrickType.h"
#include "MG_Slots_RewardType.h"
#include "MG_Wheel_RewardType.h"

#include <vector>

namespace VevozuVuzeve::GameConfig {

// The dice board's gift, one per cash level.
struct MG_Dice_ExtraBonusConfig {
    int rangeIndex =
        0; // the level this entry serves; kept for the designers, the game uses the list position
    int needTargetStep = 0; // rolls between two gifts
    float goldBonusRate = 0;
    float cashBonusRate = 0;
    int maxGoldBonus = 0; // exclusive
    int minGoldBonus = 0;
    int maxCashBonus = 0; // exclusive, cents
    int minCashBonus = 0;

    bool operator==(const MG_Dice_ExtraBonusConfig&) const = default;
};

// Rewards of the dice board's gold and cash bricks, one per cash level.
struct MG_Dice_SpecialPropsConfig {
    int rangeIndex = 0;
    int maxGoldReward = 0; // exclusive
    int minGoldReward = 0;
    int maxCashReward = 0; // exclusive, cents
    int minCashReward = 0;
    std::vector<float> goldMutiple;
    std::vector<float> cashMutiple;

    bool operator==(const MG_Dice_SpecialPropsConfig&) const = default;
};

// The dice slot machine, one per cash level.
struct MG_Dice_JackpotConfig {
    float noRewardRate = 0;
    float goldRewardRate = 0;
    float cashRewardRate = 0;
    std::vector<int> goldPool;
    std::vector<int> cashPool; // cents
    std::vector<float> mutiplePool;

    bool operator==(const MG_Dice_JackpotConfig&) const = default;
};

// One brick kind of the dice board.
struct MG_Dice_BrickConfig {
    MG_Dice_BrickType brickType = MG_Dice_BrickType::Cash;
    int minRandomNum = 0;
    int maxRandomNum = 0; // exclusive
    int weight = 0;
    int maxCanGetValue = 0; // Cash: cents; Amazon: tokens; unused by the other kinds

    bool operator==(const MG_Dice_BrickConfig&) const = default;
};

// One band of the scratch-card roll. The cash fields belong to the band chosen by the player's
// cash, the 777 and gold fields to the band chosen by the player's 777 tokens.
struct MG_Scratch_Config {
    int RnageCashStart = 0; // cents
    int minScratchTimes = 0;
    int maxScratchTimes = 0; // exclusive
    int minCash = 0;
    int maxCash = 0; // exclusive, cents
    int RnageSssStart = 0;
    int sssWeight = 0;
    int goldWeight = 0;
    int minGold = 0;
    int maxGold = 0; // exclusive

    bool operator==(const MG_Scratch_Config&) const = default;
};

// One reward kind of the slot machine.
struct MG_Slots_Config {
    MG_Slots_RewardType rewardType = MG_Slots_RewardType::Gold;
    int weight = 0;
    std::vector<int> rewardThisWhereIndex; // spin counts at which this kind is forced
    float rewardPercentRangeMin = 0;
    float rewardPercentRangeMax = 0;
    int maxCanGetValue = 0;

    bool operator==(const MG_Slots_Config&) const = default;
};

// One segment of the lucky wheel.
struct MG_Wheel_Config {
    MG_Wheel_RewardType rewardType = MG_Wheel_RewardType::Gold;
    int rewardNum = 0;
    int weight = 0;
    int rewardThisWhereIndex = 0; // 1-based spin number that lands here; 0 never forces
    int maxCanGetValue = 0;       // Cash: cents; Amazon: tokens

    bool operator==(const MG_Wheel_Config&) const = default;
};

} // namespace VevozuVuzeve::GameConfig
