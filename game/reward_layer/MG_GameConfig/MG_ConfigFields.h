// The field lists of the configuration records, in file order, shared by the reader and the
// writer so that a field added to a record is added in one place. Internal to MG_GameConfig.
#pragma once

#include "MG_Config.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace VevozuVuzeve::GameConfig::Fields {

// Accepts a record type with or without const, so one field list serves a reader that fills a
// mutable record and a writer that walks a const one. The match is exact: const MG_Slots_Config
// satisfies RecordOf for MG_Slots_Config and for no other record, which keeps the Visit overloads
// from competing.
template <typename R, typename Record>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, Record>;

// Calls v once per field with the key and a reference to the member, in the order listed. The
// visitor decides what happens to each field and may keep state, since it is taken by reference.
template <typename V, RecordOf<MG_Dice_ExtraBonusConfig> R> void Visit(V& v, R& r) {
    v("rangeIndex", r.rangeIndex);
    v("needTargetStep", r.needTargetStep);
    v("goldBonusRate", r.goldBonusRate);
    v("cashBonusRate", r.cashBonusRate);
    // The upper bound comes before the lower one here, while the brick and scratch lists put the
    // lower first; the visitor sees them in just this order.
    v("maxGoldBonus", r.maxGoldBonus);
    v("minGoldBonus", r.minGoldBonus);
    v("maxCashBonus", r.maxCashBonus);
    v("minCashBonus", r.minCashBonus);
}

template <typename V, RecordOf<MG_Dice_SpecialPropsConfig> R> void Visit(V& v, R& r) {
    v("rangeIndex", r.rangeIndex);
    v("maxGoldReward", r.maxGoldReward);
    v("minGoldReward", r.minGoldReward);
    v("maxCashReward", r.maxCashReward);
    v("minCashReward", r.minCashReward);
    v("goldMutiple", r.goldMutiple);
    v("cashMutiple", r.cashMutiple);
}

template <typename V, RecordOf<MG_Dice_JackpotConfig> R> void Visit(V& v, R& r) {
    v("noRewardRate", r.noRewardRate);
    v("goldRewardRate", r.goldRewardRate);
    v("cashRewardRate", r.cashRewardRate);
    v("goldPool", r.goldPool);
    v("cashPool", r.cashPool);
    v("mutiplePool", r.mutiplePool);
}

template <typename V, RecordOf<MG_Dice_BrickConfig> R> void Visit(V& v, R& r) {
    v("brickType", r.brickType);
    v("minRandomNum", r.minRandomNum);
    v("maxRandomNum", r.maxRandomNum);
    v("weight", r.weight);
    v("maxCanGetValue", r.maxCanGetValue);
}

template <typename V, RecordOf<MG_Scratch_Config> R> void Visit(V& v, R& r) {
    // The key matches the member's name letter for letter. Changing the string alone would change
    // the key for reader and writer alike, and existing files would no longer match.
    v("RnageCashStart", r.RnageCashStart);
    v("minScratchTimes", r.minScratchTimes);
    v("maxScratchTimes", r.maxScratchTimes);
    v("minCash", r.minCash);
    v("maxCash", r.maxCash);
    v("RnageSssStart", r.RnageSssStart);
    v("sssWeight", r.sssWeight);
    v("goldWeight", r.goldWeight);
    v("minGold", r.minGold);
    v("maxGold", r.maxGold);
}

template <typename V, RecordOf<MG_Slots_Config> R> void Visit(V& v, R& r) {
    v("rewardType", r.rewardType);
    v("weight", r.weight);
    v("rewardThisWhereIndex", r.rewardThisWhereIndex);
    v("rewardPercentRangeMin", r.rewardPercentRangeMin);
    v("rewardPercentRangeMax", r.rewardPercentRangeMax);
    v("maxCanGetValue", r.maxCanGetValue);
}

template <typename V, RecordOf<MG_Wheel_Config> R> void Visit(V& v, R& r) {
    v("rewardType", r.rewardType);
    v("rewardNum", r.rewardNum);
    v("weight", r.weight);
    v("rewardThisWhereIndex", r.rewardThisWhereIndex);
    v("maxCanGetValue", r.maxCanGetValue);
}

// Hands over whole vectors, not their elements. The visitor has to walk each one itself and call
// Visit again for elements that are records; MG_Dice_CashRange holds plain integers and ends
// there.
template <typename V, RecordOf<MG_Config> R> void Visit(V& v, R& r) {
    v("MG_Dice_CashRange", r.MG_Dice_CashRange);
    v("MG_Dice_ExtraBonusConfigs", r.MG_Dice_ExtraBonusConfigs);
    v("MG_Dice_SpecialPropsConfigs", r.MG_Dice_SpecialPropsConfigs);
    v("MG_Dice_JackpotConfigs", r.MG_Dice_JackpotConfigs);
    v("MG_Dice_BricksConfigs", r.MG_Dice_BricksConfigs);
    v("MG_Scratch_Configs", r.MG_Scratch_Configs);
    v("MG_Slots_Configs", r.MG_Slots_Configs);
    v("MG_Wheel_Configs", r.MG_Wheel_Configs);
}

// A record is anything with a field list above.
struct AnyField {
    // Takes a field of whatever type, const ones included, so the Record test below depends only
    // on whether a Visit overload exists.
    template <typename T> void operator()(const char*, T&) const {}
};
// Lets a visitor tell nested records from plain values at compile time: MG_Wheel_Config passes,
// while int and std::vector<MG_Wheel_Config> fail because no Visit accepts them.
template <typename T>
concept Record = requires(T& r, AnyField& v) {
    Visit(v, r);
};

// Enumerations: the name used in messages and the member names, indexed by value.
template <typename E> struct EnumInfo;

template <> struct EnumInfo<MG_Dice_BrickType> {
    static constexpr std::string_view name = "MG_Dice_BrickType";
    // A reference to the name array, not a copy, so its size stays known. Position is value here:
    // a new enumerator needs its name at the matching index.
    static constexpr const auto& members = MG_Dice_BrickType_Names;
};
template <> struct EnumInfo<MG_Slots_RewardType> {
    static constexpr std::string_view name = "MG_Slots_RewardType";
    static constexpr const auto& members = MG_Slots_RewardType_Names;
};
template <> struct EnumInfo<MG_Wheel_RewardType> {
    static constexpr std::string_view name = "MG_Wheel_RewardType";
    static constexpr const auto& members = MG_Wheel_RewardType_Names;
};

// EnumInfo has no general definition, so for a type without a specialisation, such as int, the
// expression is invalid and the concept is false instead of a compile error. A new configuration
// enumeration needs its own specialisation to be recognised.
template <typename E>
concept ConfigEnum = requires {
    EnumInfo<E>::name;
};

} // namespace VevozuVuzeve::GameConfig::Fields
