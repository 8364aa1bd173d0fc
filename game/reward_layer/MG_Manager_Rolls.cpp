// The reward rolls of the game manager: every random reward of the reward layer is decided here,
// scaled to the player's cash level and capped so that cash and special prizes dry up near the
// shop's targets. Draws happen in a fixed order so that a seeded run repeats exactly.
#include "reward_layer/MG_Manager.h"
#include "framework/Random.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace VevozuVuzeve {

using GameConfig::MG_Dice_BrickConfig;
using GameConfig::MG_Dice_BrickType;
using GameConfig::MG_Slots_Config;
using GameConfig::MG_Slots_RewardType;
using GameConfig::MG_Wheel_RewardType;
using Save::MG_SaveManager;

namespace {

// Outside B mode an Amazon segment shows, and pays, this much gold instead.
constexpr int WheelAmazonAsGold = 500;

// Level 0 up to the second bound, then one level per bound; the first bound is never compared.
int RangeIndexFor(const std::vector<int>& cashRange, int cash) {
    const int n = static_cast<int>(cashRange.size());
    for (int i = 1; i < n; ++i)
        if (cash <= cashRange[i])
            return i - 1;
    return n > 0 ? n - 1 : 0;
}

// The per-level entry, or none (logged) when a configuration that skipped validation is too short.
template <typename T>
const T* LevelEntry(const std::vector<T>& list, int rangeIndex, std::string_view roll,
                    std::string_view listName) {
    if (rangeIndex >= 0 && rangeIndex < static_cast<int>(list.size()))
        return &list[static_cast<std::size_t>(rangeIndex)];
    engine::log_error("{} Error : {} has no entry for range index {}.", roll, listName, rangeIndex);
    return nullptr;
}

// Pick from a pool the configuration promised to fill; an empty one gives the fallback (logged).
template <typename T>
T PickOr(const std::vector<T>& pool, T fallback, std::string_view roll, std::string_view poolName) {
    if (pool.empty()) {
        engine::log_error("{} Error : {} is empty.", roll, poolName);
        return fallback;
    }
    return Random::Pick(pool);
}

// Truncates toward zero like the designers' tables expect, saturating instead of overflowing.
int TruncToInt(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The first band i whose start the value has reached and whose next band's start it has not;
// a value outside every such pair (above the last start, or below the first) takes the last band.
template <typename Start>
std::size_t ScratchBand(const std::vector<GameConfig::MG_Scratch_Config>& bands, int value, Start start) {
    const std::size_t n = bands.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (start(bands[i]) <= value && value < start(bands[i + 1]))
            return i;
    return n - 1;
}

constexpr std::array<MG_Slots_RewardType, GameConfig::MG_Slots_RolledKindCount> SlotsKinds{
    MG_Slots_RewardType::Gold,       MG_Slots_RewardType::Cash,   MG_Slots_RewardType::Diamond,
    MG_Slots_RewardType::Gift,       MG_Slots_RewardType::Cherry, MG_Slots_RewardType::Orange,
    MG_Slots_RewardType::Watermalen, MG_Slots_RewardType::SSS,    MG_Slots_RewardType::Null,
    MG_Slots_RewardType::SS_Other};

// Forced results are looked up in this order; SS_Other comes before Null here, unlike the draw.
constexpr std::array<MG_Slots_RewardType, GameConfig::MG_Slots_RolledKindCount> SlotsForcedOrder{
    MG_Slots_RewardType::Gold,       MG_Slots_RewardType::Cash,   MG_Slots_RewardType::Diamond,
    MG_Slots_RewardType::Gift,       MG_Slots_RewardType::Cherry, MG_Slots_RewardType::Orange,
    MG_Slots_RewardType::Watermalen, MG_Slots_RewardType::SSS,    MG_Slots_RewardType::SS_Other,
    MG_Slots_RewardType::Null};

const MG_Slots_Config& SlotsEntry(const std::map<MG_Slots_RewardType, MG_Slots_Config>& table,
                                  MG_Slots_RewardType kind) {
    // A kind missing from an unvalidated table plays as weight 0, never forced, cap 0.
    static const MG_Slots_Config missing{};
    const auto found = table.find(kind);
    return found != table.end() ? found->second : missing;
}

// What a slot result pays: gold and diamonds scale with the bet, cash is a range in currency
// units paid in cents, the fruit and gift kinds count one, the rest pay nothing.
int SlotsAmount(const std::map<MG_Slots_RewardType, MG_Slots_Config>& table, MG_Slots_RewardType kind,
                int useNum) {
    switch (kind) {
    case MG_Slots_RewardType::Gold:
    case MG_Slots_RewardType::Diamond: {
        const MG_Slots_Config& e = SlotsEntry(table, kind);
        return TruncToInt(Random::RandFloat(e.rewardPercentRangeMin, e.rewardPercentRangeMax) *
                          static_cast<float>(useNum));
    }
    case MG_Slots_RewardType::Cash: {
        const MG_Slots_Config& e = SlotsEntry(table, kind);
        return Random::RandInt(TruncToInt(e.rewardPercentRangeMin * 100.0f),
                              TruncToInt(e.rewardPercentRangeMax * 100.0f));
    }
    case MG_Slots_RewardType::Gift:
    case MG_Slots_RewardType::Cherry:
    case MG_Slots_RewardType::Orange:
    case MG_Slots_RewardType::Watermalen:
        return 1;
    default:
        return 0;
    }
}

bool Contains(const std::vector<int>& list, int value) {
    for (int v : list)
        if (v == value)
            return true;
    return false;
}

} // namespace

int MG_Manager::Get_Config_DiceRewardRangeIndex() {
    if (!MG_Config) {
        engine::log_error("Get DiceRewardRangeIndex Error : config is not loaded.");
        return 0;
    }
    return RangeIndexFor(MG_Config->MG_Dice_CashRange, MG_SaveManager::Cash());
}

int MG_Manager::Get_Config_NextGiftStep() {
    constexpr std::string_view roll = "Get NextGiftStep";
    if (!MG_Config) {
        engine::log_error("{} Error : config is not loaded.", roll);
        return 1; // a gift after every roll is odd but keeps the dice board's countdown moving
    }
    const int r = RangeIndexFor(MG_Config->MG_Dice_CashRange, MG_SaveManager::Cash());
    const auto* e = LevelEntry(MG_Config->MG_Dice_ExtraBonusConfigs, r, roll, "MG_Dice_ExtraBonusConfigs");
    return e ? e->needTargetStep : 1;
}

std::map<MG_Dice_BrickType, MG_Dice_BrickConfig> MG_Manager::Get_Config_DiceBrick() {
    std::map<MG_Dice_BrickType, MG_Dice_BrickConfig> bricks;
    if (!MG_Config) {
        engine::log_error("Get MG_DicBrickConfig Error : config is not loaded.");
        return bricks;
    }
    for (const MG_Dice_BrickConfig& brick : MG_Config->MG_Dice_BricksConfigs)
        if (!bricks.try_emplace(brick.brickType, brick).second)
            engine::log_error("Get MG_DicBrickConfig Error : config repeat bricktype.");
    return bricks;
}

std::vector<MG_Wheel_RewardType> MG_Manager::Get_Config_WheelReward(std::vector<int>& rewardNum) {
    rewardNum.clear();
    std::vector<MG_Wheel_RewardType> kinds;
    if (!MG_Config) {
        engine::log_error("Get MG_WheelReward Error : config is not loaded.");
        return kinds;
    }
    // Amazon prizes exist only in the cash-out build; elsewhere the segment is plain gold.
    const bool packB = MG_SaveManager::PackB();
    kinds.reserve(MG_Config->MG_Wheel_Configs.size());
    rewardNum.reserve(MG_Config->MG_Wheel_Configs.size());
    for (const GameConfig::MG_Wheel_Config& segment : MG_Config->MG_Wheel_Configs) {
        if (packB || segment.rewardType != MG_Wheel_RewardType::Amazon) {
            kinds.push_back(segment.rewardType);
            rewardNum.push_back(segment.rewardNum);
        } else {
            kinds.push_back(MG_Wheel_RewardType::Gold);
            rewardNum.push_back(WheelAmazonAsGold);
        }
    }
    return kinds;
}

void MG_Manager::Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType _Dice_RewardType) {
    constexpr std::string_view roll = "Random DiceOrExtraReward";
    if (_Dice_RewardType != MG_PopRewardPanel_RewardType::Cash &&
        _Dice_RewardType != MG_PopRewardPanel_RewardType::Gold &&
        _Dice_RewardType != MG_PopRewardPanel_RewardType::Extra)
        return;
    if (!MG_Config) {
        engine::log_error("{} Error : config is not loaded.", roll);
        return;
    }
    const int r = RangeIndexFor(MG_Config->MG_Dice_CashRange, MG_SaveManager::Cash());

    if (_Dice_RewardType == MG_PopRewardPanel_RewardType::Cash) {
        const auto* e =
            LevelEntry(MG_Config->MG_Dice_SpecialPropsConfigs, r, roll, "MG_Dice_SpecialPropsConfigs");
        if (!e)
            return;
        const int amount = Random::RandInt(e->minCashReward, e->maxCashReward);
        const float multiple = PickOr(e->cashMutiple, 1.0f, roll, "cashMutiple");
        Show_CashRewardPanel(MG_RewardPanelType::AdRandom, amount, multiple);
        return;
    }
    if (_Dice_RewardType == MG_PopRewardPanel_RewardType::Gold) {
        const auto* e =
            LevelEntry(MG_Config->MG_Dice_SpecialPropsConfigs, r, roll, "MG_Dice_SpecialPropsConfigs");
        if (!e)
            return;
        const int amount = Random::RandInt(e->minGoldReward, e->maxGoldReward);
        const float multiple = PickOr(e->goldMutiple, 1.0f, roll, "goldMutiple");
        Show_MostRewardPanel(MG_RewardPanelType::AdRandom, MG_RewardType::Gold, amount, multiple);
        return;
    }

    // The gift keeps the previous pop-up mode: the gift pop-up offers its own choice of claim.
    const auto* e = LevelEntry(MG_Config->MG_Dice_ExtraBonusConfigs, r, roll, "MG_Dice_ExtraBonusConfigs");
    if (!e)
        return;
    const float x = Random::RandFloat(0, e->goldBonusRate + e->cashBonusRate);
    if (x < e->goldBonusRate) {
        RewardType = MG_RewardType::Gold;
        RewardNum = Random::RandInt(e->minGoldBonus, e->maxGoldBonus);
    } else {
        RewardType = MG_RewardType::Cash;
        RewardNum = Random::RandInt(e->minCashBonus, e->maxCashBonus);
    }
    RewardMutiple = 1;
    if (!UI::MG_UIManager::Instance) {
        engine::log_error("{} Error : no panel manager to show the gift.", roll);
        return;
    }
    UI::MG_UIManager::Instance->ShowPopPanelAsync(UI::MG_PopPanelType::GiftPanel);
}

int MG_Manager::Random_DiceSlotsReward(bool& isGold, float& mutiple) {
    constexpr std::string_view roll = "Random DiceSlotsReward";
    isGold = true;
    mutiple = 0;
    if (!MG_Config) {
        engine::log_error("{} Error : config is not loaded.", roll);
        return 0;
    }
    const int r = RangeIndexFor(MG_Config->MG_Dice_CashRange, MG_SaveManager::Cash());
    const auto* e = LevelEntry(MG_Config->MG_Dice_JackpotConfigs, r, roll, "MG_Dice_JackpotConfigs");
    if (!e)
        return 0;

    const float x = Random::RandFloat(0, e->noRewardRate + e->goldRewardRate + e->cashRewardRate);
    if (x < e->noRewardRate)
        return 0;
    // The amount is drawn before the multiple.
    int amount = 0;
    if (x < e->noRewardRate + e->goldRewardRate) {
        amount = PickOr(e->goldPool, 0, roll, "goldPool");
    } else {
        isGold = false;
        amount = PickOr(e->cashPool, 0, roll, "cashPool");
    }
    mutiple = PickOr(e->mutiplePool, 1.0f, roll, "mutiplePool");
    return amount;
}

int MG_Manager::Random_ScratchCardReward(int& rewardType) {
    constexpr std::string_view roll = "Random ScratchReward";
    if (!MG_Config) {
        engine::log_error("{} Error : config is not loaded.", roll);
        rewardType = 0;
        return 1;
    }
    const auto& bands = MG_Config->MG_Scratch_Configs;
    const int n = static_cast<int>(bands.size());

    // A cash card comes every few cards, and only while today's allowance of cash lasts.
    if (MG_SaveManager::ScratchedTimes() >= MG_SaveManager::ScratchRewardCashAsTimeIndex() - 1 &&
        MG_SaveManager::TodayExtraRewardTimes() >= 1 && n >= 1) {
        const auto& band =
            bands[ScratchBand(bands, MG_SaveManager::Cash(), [](const auto& b) { return b.RnageCashStart; })];
        const int amount = Random::RandInt(band.minCash, band.maxCash);
        MG_SaveManager::set_ScratchCardRewardNum(amount);
        MG_SaveManager::set_ScratchCardRewardType(-2);
        MG_SaveManager::set_ScratchRewardCashAsTimeIndex(
            Random::RandInt(band.minScratchTimes, band.maxScratchTimes));
        MG_SaveManager::set_ScratchedTimes(0);
        rewardType = -2;
        return amount;
    }

    MG_SaveManager::set_ScratchedTimes(MG_SaveManager::ScratchedTimes() + 1);
    if (n < 1) {
        engine::log_error("{} Error : cash is out of range.", roll);
        rewardType = 0;
        return 1;
    }

    const auto& band = bands[ScratchBand(bands, MG_SaveManager::SpecialToken_777(),
                                         [](const auto& b) { return b.RnageSssStart; })];
    const int s = MG_SaveManager::PackB() ? band.sssWeight : 0;
    const int y = Random::RandInt(0, s + band.goldWeight);
    int amount = 1;
    int code = -3;
    if (y >= s) {
        amount = Random::RandInt(band.minGold, band.maxGold);
        code = -1;
    }
    MG_SaveManager::set_ScratchCardRewardNum(amount);
    MG_SaveManager::set_ScratchCardRewardType(code);
    rewardType = code;
    return amount;
}

int MG_Manager::Random_WheelReward() {
    constexpr std::string_view roll = "Random MG_Wheel Reward";
    list_index_info.clear();
    if (!MG_Config) {
        engine::log_error("{} Error : config is not loaded.", roll);
        return -1;
    }
    const auto& segments = MG_Config->MG_Wheel_Configs;
    if (segments.empty()) {
        engine::log_error("{} Error : no reward random.", roll);
        return -1;
    }

    const int spin = MG_SaveManager::WheelTotalPlayTimes() + 1;
    const int cash = MG_SaveManager::Cash();
    const int amazon = MG_SaveManager::DiceToken();
    const int allowance = MG_SaveManager::TodayExtraRewardTimes();
    list_index_info.reserve(segments.size());
    int total = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& segment = segments[i];
        // Early spins are scripted so that a new player sees the wheel pay out.
        if (spin == segment.rewardThisWhereIndex)
            return static_cast<int>(i);
        bool takesPart = true;
        if (segment.rewardType == MG_Wheel_RewardType::Amazon)
            takesPart = amazon < segment.maxCanGetValue;
        else if (segment.rewardType == MG_Wheel_RewardType::Cash)
            takesPart = cash < segment.maxCanGetValue && allowance > 0;
        if (takesPart) {
            list_index_info.push_back({true, total, total + segment.weight});
            total += segment.weight;
        } else {
            list_index_info.push_back({false, 0, 0});
        }
    }

    // Both bounds count, so a value on a boundary belongs to the earlier segment.
    const int x = Random::RandInt(0, total);
    for (std::size_t i = 0; i < list_index_info.size(); ++i) {
        const MG_Wheel_RandomInfo& info = list_index_info[i];
        if (info.hasThis && info.startIndex <= x && x <= info.endIndex)
            return static_cast<int>(i);
    }
    engine::log_error("{} Error : no reward random.", roll);
    return -1;
}

MG_Slots_RewardType MG_Manager::Random_SlotsReward(int useNum, int& num) {
    constexpr std::string_view roll = "Random SlotsReward";
    num = 0;
    if (!MG_Config) {
        engine::log_error("{} Error : config is not loaded.", roll);
        return MG_Slots_RewardType::Null;
    }
    if (dic_type_slotsConfigs.empty())
        for (const MG_Slots_Config& entry : MG_Config->MG_Slots_Configs)
            dic_type_slotsConfigs.try_emplace(entry.rewardType, entry);
    const auto& table = dic_type_slotsConfigs;
    for (MG_Slots_RewardType kind : SlotsKinds)
        if (!table.contains(kind))
            engine::log_error("{} Error : no config for kind {}, it never wins.", roll,
                              GameConfig::ToName(kind));

    const bool packB = MG_SaveManager::PackB();
    if (packB) {
        // The cash-out build scripts some spins; a scripted result ignores every cap.
        const int spin = MG_SaveManager::SlotsTotalPlayTimes();
        for (MG_Slots_RewardType kind : SlotsForcedOrder) {
            if (!Contains(SlotsEntry(table, kind).rewardThisWhereIndex, spin))
                continue;
            if (kind == MG_Slots_RewardType::SSS || kind == MG_Slots_RewardType::Null)
                return MG_Slots_RewardType::Null;
            num = SlotsAmount(table, kind, useNum);
            return kind;
        }
    }

    auto weight = [&](MG_Slots_RewardType kind) { return SlotsEntry(table, kind).weight; };
    auto cap = [&](MG_Slots_RewardType kind) { return SlotsEntry(table, kind).maxCanGetValue; };
    const int c1 = weight(MG_Slots_RewardType::Gold);
    const int c2 = c1 + weight(MG_Slots_RewardType::Cash);
    const int c3 = c2 + weight(MG_Slots_RewardType::Diamond);
    const int c4 = c3 + weight(MG_Slots_RewardType::Gift);
    const int c5 = c4 + weight(MG_Slots_RewardType::Cherry);
    const int c6 = c5 + weight(MG_Slots_RewardType::Orange);
    const int c7 = c6 + weight(MG_Slots_RewardType::Watermalen);
    const int c8 = c7 + weight(MG_Slots_RewardType::SSS);
    const int c9 = c8 + weight(MG_Slots_RewardType::Null);
    const int total = c9 + weight(MG_Slots_RewardType::SS_Other);
    const int x = Random::RandInt(0, total);

    // Each test compares x with a cumulative bound, so a draw in a capped kind's band falls
    // through to the next kind whose conditions hold; outside B mode the fruit bands end in Null.
    MG_Slots_RewardType result = MG_Slots_RewardType::SS_Other;
    if (x < c1)
        result = MG_Slots_RewardType::Gold;
    else if (x < c2 && MG_SaveManager::Cash() < cap(MG_Slots_RewardType::Cash))
        result = MG_Slots_RewardType::Cash;
    else if (x < c3 && MG_SaveManager::Diamond() < cap(MG_Slots_RewardType::Diamond))
        result = MG_Slots_RewardType::Diamond;
    else if (x < c4 && MG_SaveManager::Cash() < cap(MG_Slots_RewardType::Gift) &&
             MG_SaveManager::TodayExtraRewardTimes() >= 1)
        result = MG_Slots_RewardType::Gift;
    else if (x < c5 && MG_SaveManager::SpecialToken_Fruits() < cap(MG_Slots_RewardType::Cherry) && packB)
        result = MG_Slots_RewardType::Cherry;
    else if (x < c6 && MG_SaveManager::SpecialToken_Fruits() < cap(MG_Slots_RewardType::Orange) && packB)
        result = MG_Slots_RewardType::Orange;
    else if (x < c7 && MG_SaveManager::SpecialToken_Fruits() < cap(MG_Slots_RewardType::Watermalen) && packB)
        result = MG_Slots_RewardType::Watermalen;
    else if (x < c9) // the SSS band pays nothing, like the Null band after it
        result = MG_Slots_RewardType::Null;
    num = SlotsAmount(table, result, useNum);
    return result;
}

} // namespace VevozuVuzeve
