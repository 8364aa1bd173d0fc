/*
 * Tests a whole MG_Config against the rules that the game's draws and lookups depend on, such as
 * ordered bounds, usable weights, totals that fit an int and an entry for each kind that needs
 * one. ValidateConfig passes one Checker through a function per list, and each function appends
 * its findings instead of stopping. The three per-level lists are also measured against the number
 * of cash levels. For bricks and slots, the first entry of each kind is noted while the list is
 * scanned, and the rules about the list as a whole then use those entries.
 */
#include "MG_ConfigValidator.h"

#include "MG_DiceSlotsSymbols.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <string>
#include <string_view>

namespace VevozuVuzeve::GameConfig {

namespace {

// The die moves 1..5 bricks inside a lap, so a roll chooses among at most five bricks ahead.
constexpr int MG_Dice_Reach = 5;

// Gives the same form as the reader's paths, such as "MG_Slots_Configs[3]", so problems from both
// sources name a place alike.
std::string At(std::string_view list, std::size_t i) {
    return fmt::format("{}[{}]", list, i);
}

// Holds the rules that several lists share, together with the findings. A rule only adds to the
// list and never reports back, so one broken rule does not keep the next from being tested.
class Checker {
public:
    std::vector<ConfigProblem> problems;

    void Add(std::string path, std::string rule) { problems.push_back({std::move(path), std::move(rule)}); }

    void NotNegative(const std::string& record, std::string_view field, int value) {
        if (value < 0)
            Add(record + "." + std::string(field), fmt::format("{} is negative; must be 0 or more", value));
    }
    // Floats need their own overload: passed as an int, -0.5 would be cut to 0 and accepted.
    void NotNegative(const std::string& record, std::string_view field, float value) {
        if (value < 0)
            Add(record + "." + std::string(field), fmt::format("{} is negative; must be 0 or more", value));
    }

    // A drawn amount min <= n < max: min may equal max (always min), never exceed it.
    template <typename T>
    void Bounds(const std::string& record, std::string_view min_field, T min, std::string_view max_field,
                T max) {
        // Only min is tested for its sign, yet a negative max cannot slip through: either min is
        // negative as well and is reported here, or min is 0 or more and so lies above max. With
        // min 0 and max -5, the second test reports it.
        NotNegative(record, min_field, min);
        if (min > max)
            Add(record + "." + std::string(min_field),
                fmt::format("{} is above {} ({})", min, max_field, max));
    }

    template <typename T>
    void Pool(const std::string& record, std::string_view field, const std::vector<T>& pool,
              bool multipliers) {
        // Problems with single values add their index to this path, as in "goldPool[2]" after the
        // record, while an empty pool is reported under the field itself.
        const std::string path = record + "." + std::string(field);
        if (pool.empty()) {
            Add(path, "is empty; the roll draws one value from it");
            return;
        }
        for (std::size_t i = 0; i < pool.size(); ++i) {
            // Multipliers must be strictly above 0, while amounts may be 0. The negated comparison
            // also refuses a NaN multiplier.
            if (multipliers && !(pool[i] > 0))
                Add(At(path, i), fmt::format("{} is not above 0", pool[i]));
            else if (!multipliers && pool[i] < 0)
                Add(At(path, i), fmt::format("{} is negative; must be 0 or more", pool[i]));
        }
    }

    // Levels and band starts: each above the one before, or a level or band could never be reached.
    void Ascending(const std::string& path, int value, int previous, std::string_view what) {
        // Equal values fail too. Each value is compared just with its direct neighbour, so in 0,
        // 900, 500, 600 only the 500 is reported.
        if (value <= previous)
            Add(path, fmt::format("{} is not above the {} before it ({})", value, what, previous));
    }

    void PerLevel(std::string_view list, std::size_t count, std::size_t levels) {
        // Only a shortage is a problem; entries beyond the last cash level are accepted by this
        // rule. Three entries for four levels are reported.
        if (count < levels)
            Add(std::string(list),
                fmt::format(
                    "has {} entries for {} cash levels in MG_Dice_CashRange; each level needs its own entry",
                    count, levels));
    }

    // The rolls add weights up in an int; a total it cannot hold would wrap and break the draw.
    void TotalFits(const std::string& path, long long total, std::string_view what) {
        // Callers must do their adding in long long as well. A sum made in int would already have
        // overflowed before this test could see it.
        if (total > INT_MAX)
            Add(path, fmt::format("{} add up to {}, more than the {} a roll can draw from", what, total, INT_MAX));
    }

    void RangeIndex(const std::string& record, int rangeIndex, std::size_t i) {
        // The position is narrowed to int rather than the field widened, so a negative rangeIndex
        // compares as the number it is. Entry 2 holding 1 is reported as "is 1 but the entry
        // serves level 2".
        if (rangeIndex != static_cast<int>(i))
            Add(record + ".rangeIndex",
                fmt::format("is {} but the entry serves level {}; entries are used in list order", rangeIndex,
                            i));
    }
};

void CheckCashRange(Checker& c, const MG_Config& config) {
    const auto& range = config.MG_Dice_CashRange;
    if (range.empty())
        c.Add("MG_Dice_CashRange", "needs at least one cash level");
    // Begins at the second level because the first has none before it; an empty list or a single
    // level skips the loop.
    for (std::size_t i = 1; i < range.size(); ++i)
        c.Ascending(At("MG_Dice_CashRange", i), range[i], range[i - 1], "level");
}

void CheckExtraBonus(Checker& c, const MG_Config& config) {
    const auto& list = config.MG_Dice_ExtraBonusConfigs;
    c.PerLevel("MG_Dice_ExtraBonusConfigs", list.size(), config.MG_Dice_CashRange.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string p = At("MG_Dice_ExtraBonusConfigs", i);
        c.RangeIndex(p, e.rangeIndex, i);
        // The board refills its gift counter with this value when it reaches 0; 0 would never count down
        // again.
        if (e.needTargetStep < 1)
            c.Add(p + ".needTargetStep",
                  fmt::format("{} is below 1; a gift needs at least one roll", e.needTargetStep));
        c.NotNegative(p, "goldBonusRate", e.goldBonusRate);
        c.NotNegative(p, "cashBonusRate", e.cashBonusRate);
        // Tests for exactly 0 because a negative rate has been reported just above. Rates of -1
        // and 0 therefore give one problem, not two.
        if (e.goldBonusRate == 0 && e.cashBonusRate == 0)
            c.Add(p, "goldBonusRate and cashBonusRate are both 0; one of them must be above 0");
        c.Bounds(p, "minGoldBonus", e.minGoldBonus, "maxGoldBonus", e.maxGoldBonus);
        c.Bounds(p, "minCashBonus", e.minCashBonus, "maxCashBonus", e.maxCashBonus);
    }
}

void CheckSpecialProps(Checker& c, const MG_Config& config) {
    const auto& list = config.MG_Dice_SpecialPropsConfigs;
    c.PerLevel("MG_Dice_SpecialPropsConfigs", list.size(), config.MG_Dice_CashRange.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string p = At("MG_Dice_SpecialPropsConfigs", i);
        c.RangeIndex(p, e.rangeIndex, i);
        c.Bounds(p, "minGoldReward", e.minGoldReward, "maxGoldReward", e.maxGoldReward);
        c.Bounds(p, "minCashReward", e.minCashReward, "maxCashReward", e.maxCashReward);
        // The last argument selects the strict rule for multipliers, so a 0 in this list is a
        // problem although the amounts above may be 0.
        c.Pool(p, "goldMutiple", e.goldMutiple, true);
        c.Pool(p, "cashMutiple", e.cashMutiple, true);
    }
}

void CheckJackpot(Checker& c, const MG_Config& config) {
    const auto& list = config.MG_Dice_JackpotConfigs;
    c.PerLevel("MG_Dice_JackpotConfigs", list.size(), config.MG_Dice_CashRange.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string p = At("MG_Dice_JackpotConfigs", i);
        c.NotNegative(p, "noRewardRate", e.noRewardRate);
        c.NotNegative(p, "goldRewardRate", e.goldRewardRate);
        c.NotNegative(p, "cashRewardRate", e.cashRewardRate);
        // The three rates need not add up to any fixed sum; this rule refuses only the case where
        // none of them can be drawn.
        if (e.noRewardRate == 0 && e.goldRewardRate == 0 && e.cashRewardRate == 0)
            c.Add(p,
                  "noRewardRate, goldRewardRate and cashRewardRate are all 0; one of them must be above 0");
        c.Pool(p, "goldPool", e.goldPool, false);
        c.Pool(p, "cashPool", e.cashPool, false);
        c.Pool(p, "mutiplePool", e.mutiplePool, true);
        // A win shows as three equal symbols of its amount on the reels.
        auto shown = [&](std::string_view field, const std::vector<int>& pool, const auto& symbols,
                         std::string_view listed) {
            // Negative amounts are skipped, since Pool has already reported them and a second
            // message about a lacking symbol would add nothing.
            for (std::size_t k = 0; k < pool.size(); ++k)
                if (pool[k] >= 0 && std::find(symbols.begin(), symbols.end(), pool[k]) == symbols.end())
                    c.Add(At(p + "." + std::string(field), k),
                          fmt::format("{} has no symbol on the dice slot reels; use one of {}", pool[k], listed));
        };
        // The quoted list serves the message alone, while the test uses the symbol array. A change
        // to the symbols has to be made in both.
        shown("goldPool", e.goldPool, MG_DiceSlots_GoldSymbols, "500, 1000, 5000, 10000");
        shown("cashPool", e.cashPool, MG_DiceSlots_CashSymbols, "5, 10, 25, 50, 100");
    }
}

// How many bricks of a kind a new board can get at most (min <= n < max, or min when max is not above it).
long long LargestCount(const MG_Dice_BrickConfig& e) {
    // Bounds 2 and 5 give 4, 3 and 3 give 3, and the reversed pair 5 and 2 gives 5. Subtracting 1
    // cannot overflow, because max is then above some other int.
    return e.maxRandomNum > e.minRandomNum ? e.maxRandomNum - 1 : e.minRandomNum;
}

// Works in two stages. The loop tests each entry alone and notes the first of each kind; the rules
// after it concern the board and look only at the noted entries, so a duplicate cannot change
// their result.
void CheckBricks(Checker& c, const MG_Config& config) {
    const auto& list = config.MG_Dice_BricksConfigs;
    constexpr auto kinds = MG_Dice_BrickType_Names.size();
    // The board keeps the first entry of a kind, so the rules about the board look at those.
    std::array<const MG_Dice_BrickConfig*, kinds> used{};
    // Means something only where used holds a pointer, because 0 is also a valid position.
    std::array<std::size_t, kinds> used_at{};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string p = At("MG_Dice_BricksConfigs", i);
        const int kind = static_cast<int>(e.brickType);
        // Must come before the arrays are indexed: the reader keeps out-of-range kind numbers, and
        // such a number would reach outside them.
        if (kind < 0 || kind >= static_cast<int>(kinds)) {
            c.Add(p + ".brickType", fmt::format("{} names no MG_Dice_BrickType kind", kind));
        } else if (used[static_cast<std::size_t>(kind)]) {
            c.Add(p + ".brickType",
                  fmt::format("{} is already configured by {}; the game ignores this entry",
                              ToName(e.brickType), At("MG_Dice_BricksConfigs", used_at[kind])));
        } else {
            used[static_cast<std::size_t>(kind)] = &e;
            used_at[static_cast<std::size_t>(kind)] = i;
        }
        // Runs for duplicates and unknown kinds too, so their bounds and weights are reported in
        // the same run.
        c.Bounds(p, "minRandomNum", e.minRandomNum, "maxRandomNum", e.maxRandomNum);
        c.NotNegative(p, "weight", e.weight);
    }

    // Capped Cash and Amazon bricks drop out of the landing choice; these four kinds never do, and
    // a roll whose candidates all weigh 0 cannot move the marker at all.
    for (auto kind : {MG_Dice_BrickType::Gold, MG_Dice_BrickType::Slots, MG_Dice_BrickType::Scratch,
                      MG_Dice_BrickType::Empty}) {
        const auto k = static_cast<std::size_t>(kind);
        // A kind without an entry is left to the loop below, and a negative weight was reported
        // above, so only an exact 0 is named here.
        if (used[k] && used[k]->weight == 0)
            c.Add(At("MG_Dice_BricksConfigs", used_at[k]) + ".weight",
                  fmt::format("is 0; {} bricks must weigh above 0 so the die always has a brick to land on",
                              ToName(kind)));
    }

    for (std::size_t k = 0; k < kinds; ++k) {
        if (!used[k])
            c.Add("MG_Dice_BricksConfigs", fmt::format("no entry for kind {}", MG_Dice_BrickType_Names[k]));
    }

    // A roll weighs the bricks within reach against each other: five of the heaviest kind must fit.
    long long heaviest = 0;
    // Starting from 0 keeps negative weights out of the maximum, and kinds without an entry are
    // passed over.
    for (const auto* e : used)
        if (e)
            heaviest = std::max<long long>(heaviest, e->weight);
    // The product is made in long long. A heaviest weight of 500000000 gives 2500000000, above the
    // int limit of 2147483647, and is reported; 400000000 gives 2000000000 and passes.
    c.TotalFits("MG_Dice_BricksConfigs", heaviest * MG_Dice_Reach,
                fmt::format("the weights of the {} bricks a roll can reach", MG_Dice_Reach));

    // Amazon bricks are only placed in B mode, but a board must fit in both modes. Counted in a
    // wide type: a designer's count may be as large as an int goes.
    long long total = 0;
    std::string parts;
    // Empty is left out because the limit concerns reward bricks only.
    for (auto kind : {MG_Dice_BrickType::Gold, MG_Dice_BrickType::Cash, MG_Dice_BrickType::Slots,
                      MG_Dice_BrickType::Scratch, MG_Dice_BrickType::Amazon}) {
        const auto* e = used[static_cast<std::size_t>(kind)];
        if (!e)
            continue;
        // Adds the largest possible draw of each kind, not a typical one. Gold with bounds 2 and 5
        // and Cash with 1 and 3 add 4 and 2, and the message then lists "Gold 4, Cash 2".
        total += LargestCount(*e);
        parts += fmt::format("{}{} {}", parts.empty() ? "" : ", ", ToName(kind), LargestCount(*e));
    }
    if (total > MG_Dice_FreeBrickCount)
        c.Add("MG_Dice_BricksConfigs",
              fmt::format("up to {} reward bricks can be drawn ({}), more than the {} free bricks", total,
                          parts, MG_Dice_FreeBrickCount));

    const auto* cash = used[static_cast<std::size_t>(MG_Dice_BrickType::Cash)];
    const auto* amazon = used[static_cast<std::size_t>(MG_Dice_BrickType::Amazon)];
    // A missing kind counts as 0 here, its absence having been reported above.
    const long long capped = (cash ? LargestCount(*cash) : 0) + (amazon ? LargestCount(*amazon) : 0);
    // Reaching five is already too many, because the bricks could then fill every place a roll can
    // reach. Cash 2 with Amazon 2 makes 4 and leaves room for another kind; Cash 3 with Amazon 2
    // makes 5 and is reported.
    if (capped >= MG_Dice_Reach)
        c.Add("MG_Dice_BricksConfigs",
              fmt::format(
                  "up to {} Cash and Amazon bricks can be drawn (Cash {}, Amazon {}); {} in a row leave the "
                  "die nothing to land on once both caps are reached, so keep them to {} together",
                  capped, cash ? LargestCount(*cash) : 0, amazon ? LargestCount(*amazon) : 0, MG_Dice_Reach,
                  MG_Dice_Reach - 1));
}

void CheckScratch(Checker& c, const MG_Config& config) {
    const auto& list = config.MG_Scratch_Configs;
    // The return is needed because the tests that follow read list[0].
    if (list.empty()) {
        c.Add("MG_Scratch_Configs", "needs at least one band");
        return;
    }
    // A player below the first band's start matches no band and gets the last one, the richest.
    if (list[0].RnageCashStart != 0)
        c.Add("MG_Scratch_Configs[0].RnageCashStart",
              fmt::format("is {} but the first band must start at 0; below it the game uses the last band",
                          list[0].RnageCashStart));
    // Cash and 777 tokens choose their bands separately, so each of the two columns of starts
    // needs its own 0 and, further down, its own rising order.
    if (list[0].RnageSssStart != 0)
        c.Add("MG_Scratch_Configs[0].RnageSssStart",
              fmt::format("is {} but the first band must start at 0; below it the game uses the last band",
                          list[0].RnageSssStart));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string p = At("MG_Scratch_Configs", i);
        // The first band has no predecessor to compare with; its starts were tested above.
        if (i > 0) {
            c.Ascending(p + ".RnageCashStart", e.RnageCashStart, list[i - 1].RnageCashStart, "band");
            c.Ascending(p + ".RnageSssStart", e.RnageSssStart, list[i - 1].RnageSssStart, "band");
        }
        c.Bounds(p, "minScratchTimes", e.minScratchTimes, "maxScratchTimes", e.maxScratchTimes);
        c.Bounds(p, "minCash", e.minCash, "maxCash", e.maxCash);
        c.NotNegative(p, "sssWeight", e.sssWeight);
        c.NotNegative(p, "goldWeight", e.goldWeight);
        // One weight is widened before the addition so that the sum is made in long long. Weights
        // of 2000000000 and 1000000000 then show as 3000000000 instead of overflowing.
        c.TotalFits(p, static_cast<long long>(e.sssWeight) + e.goldWeight, "sssWeight and goldWeight");
        c.Bounds(p, "minGold", e.minGold, "maxGold", e.maxGold);
    }
}

// Scans the entries once for their own mistakes, noting the first entry of each drawable kind,
// then walks the kinds to find absent ones and add up the weights that count.
void CheckSlots(Checker& c, const MG_Config& config) {
    const auto& list = config.MG_Slots_Configs;
    std::array<std::size_t, MG_Slots_RolledKindCount> first_at{};
    std::array<bool, MG_Slots_RolledKindCount> seen{};
    // Kept across the whole list, not per entry, because a spin count may be claimed by one entry
    // only.
    std::map<int, std::size_t> forced; // spin count -> entry forcing it
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string p = At("MG_Slots_Configs", i);
        const int kind = static_cast<int>(e.rewardType);
        // Kinds fall into three groups: those below MG_Slots_RolledKindCount can be configured,
        // those from there to the end of the names exist but are not drawn, and the rest have no
        // name. The last group is therefore reported by number, without ToName. Both tests must
        // precede the lookup in seen, which has room for the first group alone.
        if (kind >= MG_Slots_RolledKindCount && kind < static_cast<int>(MG_Slots_RewardType_Names.size())) {
            c.Add(p + ".rewardType",
                  fmt::format("{} is never drawn by the slot machine; only Gold to SS_Other are configured",
                              ToName(e.rewardType)));
        } else if (kind < 0 || kind >= MG_Slots_RolledKindCount) {
            c.Add(p + ".rewardType", fmt::format("{} names no MG_Slots_RewardType kind", kind));
        } else if (seen[static_cast<std::size_t>(kind)]) {
            c.Add(p + ".rewardType",
                  fmt::format("{} is already configured by {}", ToName(e.rewardType),
                              At("MG_Slots_Configs", first_at[static_cast<std::size_t>(kind)])));
        } else {
            seen[static_cast<std::size_t>(kind)] = true;
            first_at[static_cast<std::size_t>(kind)] = i;
        }
        c.NotNegative(p, "weight", e.weight);
        c.Bounds(p, "rewardPercentRangeMin", e.rewardPercentRangeMin, "rewardPercentRangeMax",
                 e.rewardPercentRangeMax);
        for (std::size_t j = 0; j < e.rewardThisWhereIndex.size(); ++j) {
            const int spin = e.rewardThisWhereIndex[j];
            const std::string q = At(p + ".rewardThisWhereIndex", j);
            // Unlike on the wheel, 0 is a real spin count here and is recorded like any other.
            if (spin < 0) {
                c.Add(q, fmt::format("{} is negative; spin counts start at 0", spin));
                continue;
            }
            // Inserting does not replace an entry that is already there, so the map goes on naming
            // the first claimant, and fresh is false for each later one.
            const auto [it, fresh] = forced.emplace(spin, i);
            if (fresh)
                continue;
            // If entry 0 lists 3 twice, the second is "listed twice"; if entry 2 then lists 3, the
            // message points to MG_Slots_Configs[0].
            if (it->second == i)
                c.Add(q, fmt::format("spin {} is listed twice", spin));
            else
                c.Add(q, fmt::format("spin {} is already forced for {}", spin,
                                     At("MG_Slots_Configs", it->second)));
        }
    }
    long long total = 0; // the first entry of each kind is the one the machine uses
    // first_at may be used only after seen is tested, since its default 0 would otherwise point to
    // entry 0, even in an empty list. Negative weights count as 0 so that they cannot hide a total
    // that is too large.
    for (std::size_t k = 0; k < MG_Slots_RolledKindCount; ++k) {
        if (!seen[k])
            c.Add("MG_Slots_Configs", fmt::format("no entry for kind {}", MG_Slots_RewardType_Names[k]));
        else
            total += std::max(0, list[first_at[k]].weight);
    }
    c.TotalFits("MG_Slots_Configs", total, "the weights of the slot kinds");
}

void CheckWheel(Checker& c, const MG_Config& config) {
    const auto& list = config.MG_Wheel_Configs;
    // The count must match exactly, but a mismatch does not end the check; the entries that are
    // there are still tested.
    if (list.size() != static_cast<std::size_t>(MG_Wheel_SegmentCount))
        c.Add("MG_Wheel_Configs", fmt::format("has {} entries but the wheel has {} segments", list.size(),
                                              MG_Wheel_SegmentCount));
    // Becomes true once a segment has a valid kind other than Cash or Amazon. An invalid kind is
    // caught earlier in the chain below and does not count.
    bool uncapped = false;
    long long total = 0;
    std::map<int, std::size_t> forced; // spin number -> segment it lands on
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string p = At("MG_Wheel_Configs", i);
        const int kind = static_cast<int>(e.rewardType);
        if (e.rewardType == MG_Wheel_RewardType::TypeNum)
            c.Add(p + ".rewardType", "TypeNum counts the kinds; it is not a reward");
        else if (kind < 0 || kind > static_cast<int>(MG_Wheel_RewardType::TypeNum))
            c.Add(p + ".rewardType", fmt::format("{} names no MG_Wheel_RewardType kind", kind));
        else if (e.rewardType != MG_Wheel_RewardType::Cash && e.rewardType != MG_Wheel_RewardType::Amazon)
            uncapped = true;
        // A segment must pay something, so 0 is refused along with negative amounts.
        if (e.rewardNum <= 0)
            c.Add(p + ".rewardNum", fmt::format("{} is not above 0", e.rewardNum));
        c.NotNegative(p, "weight", e.weight);
        // Adds every segment, because several may share a kind here, unlike the slot list where
        // only the first entry of a kind counts.
        total += std::max(0, e.weight);
        if (e.rewardThisWhereIndex < 0) {
            c.Add(p + ".rewardThisWhereIndex",
                  fmt::format("{} is negative; spins count from 1 and 0 means never forced",
                              e.rewardThisWhereIndex));
        } else if (e.rewardThisWhereIndex > 0) {
            // The roll returns the first segment forcing the spin; a later one never gets it.
            const auto [it, fresh] = forced.emplace(e.rewardThisWhereIndex, i);
            // If segments 2 and 5 both force spin 10, the problem is placed on segment 5 and names
            // MG_Wheel_Configs[2] as the holder.
            if (!fresh)
                c.Add(p + ".rewardThisWhereIndex",
                      fmt::format("spin {} already lands on {}", e.rewardThisWhereIndex,
                                  At("MG_Wheel_Configs", it->second)));
        }
    }
    c.TotalFits("MG_Wheel_Configs", total, "the weights of the segments");
    // An empty list is excluded because "every segment is Cash or Amazon" would hold for it
    // without meaning anything.
    if (!list.empty() && !uncapped)
        c.Add("MG_Wheel_Configs",
              "every segment is Cash or Amazon; once both caps are reached the wheel has nothing to land on");
}

} // namespace

// The checks do not use each other's findings, so their order decides only the order of the
// report.
std::vector<ConfigProblem> ValidateConfig(const MG_Config& config) {
    Checker c;
    CheckCashRange(c, config);
    CheckExtraBonus(c, config);
    CheckSpecialProps(c, config);
    CheckJackpot(c, config);
    CheckBricks(c, config);
    CheckScratch(c, config);
    CheckSlots(c, config);
    CheckWheel(c, config);
    // The move is written out because returning a member of a local object would otherwise copy
    // the list.
    return std::move(c.problems);
}

} // namespace VevozuVuzeve::GameConfig
