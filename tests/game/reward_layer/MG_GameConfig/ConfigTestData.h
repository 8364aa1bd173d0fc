// A small configuration that passes every rule, for tests to break one thing at a time.
#pragma once

#include "game/reward_layer/MG_GameConfig/MG_Config.h"

namespace VevozuVuzeve::GameConfig::Testing {

// Builds a new value on each call, so a test can change its copy freely. Other tests address rows
// by index and rely on their contents, for example slot row 3 being Gift with weight 6 and brick
// row 3 being Scratch, so reordering rows breaks them.
inline MG_Config MakeValidConfig() {
    MG_Config c;
    c.MG_Dice_CashRange = {0, 100, 500};
    // One record of each kind per entry of MG_Dice_CashRange: three levels, with i from 0 to 2 as
    // the level's index where the record has one.
    for (int i = 0; i < 3; ++i) {
        c.MG_Dice_ExtraBonusConfigs.push_back({i, 5, 0.6f, 0.4f, 1001, 500, 41, 15});
        c.MG_Dice_SpecialPropsConfigs.push_back({i, 501, 200, 31, 10, {1, 2, 3}, {1, 1.5f, 2}});
        c.MG_Dice_JackpotConfigs.push_back({0.3f, 0.5f, 0.2f, {500, 1000}, {5, 10}, {1, 2}});
    }
    using B = MG_Dice_BrickType;
    // Largest counts: Cash 2, Gold 4, Slots 1, Scratch 1, Amazon 1.
    c.MG_Dice_BricksConfigs = {
        {B::Cash, 1, 3, 30, 49500}, {B::Gold, 2, 5, 40, 0},    {B::Slots, 1, 2, 20, 0},
        {B::Scratch, 1, 2, 20, 0},  {B::Amazon, 0, 2, 10, 95}, {B::Empty, 0, 0, 15, 0},
    };
    c.MG_Scratch_Configs = {
        {0, 2, 4, 10, 31, 0, 20, 80, 300, 801},
        {10000, 3, 5, 12, 36, 50, 15, 85, 500, 1201},
    };
    using S = MG_Slots_RewardType;
    c.MG_Slots_Configs = {
        {S::Gold, 30, {0}, 0.5f, 3.0f, 0},
        {S::Diamond, 12, {}, 5.0f, 20.0f, 4900000},
        {S::Cash, 10, {2}, 0.05f, 0.3f, 49500},
        {S::Gift, 6, {}, 0, 0, 49500},
        {S::Cherry, 6, {}, 0, 0, 195},
        {S::Orange, 5, {}, 0, 0, 195},
        {S::Watermalen, 4, {}, 0, 0, 195},
        {S::SSS, 8, {}, 0, 0, 0},
        {S::Null, 15, {1}, 0, 0, 0},
        {S::SS_Other, 10, {}, 0, 0, 0},
    };
    using W = MG_Wheel_RewardType;
    // The wheel has 12 segments and the validator reports any other number of entries, so adding
    // or removing a row makes this configuration invalid.
    c.MG_Wheel_Configs = {
        {W::Gold, 500, 20, 0, 0},  {W::Cash, 50, 8, 1, 49000},  {W::Scratch, 1, 12, 0, 0},
        {W::Gold, 1000, 15, 0, 0}, {W::Amazon, 1, 3, 0, 95},    {W::WheelTicket, 1, 10, 0, 0},
        {W::Gold, 2000, 8, 0, 0},  {W::Cash, 100, 4, 0, 49000}, {W::Gift, 1, 8, 0, 0},
        {W::Scratch, 2, 6, 0, 0},  {W::Gold, 5000, 3, 3, 0},    {W::WheelTicket, 2, 5, 0, 0},
    };
    return c;
}

} // namespace VevozuVuzeve::GameConfig::Testing
