/*
 * Holds ValidateConfig to its exact messages. The bulk of the checks are rows of one table: a row
 * takes a fresh valid configuration, damages it through its own function, and the full ordered
 * list of problem texts is compared with the row's list, so a missing, extra, reordered or
 * reworded message fails. Numbers in the messages depend on the shared test data, so a change
 * there has to be carried into the rows. Separate tests cover the undamaged configuration, several
 * faults at once and an empty configuration.
 */
#include "game/reward_layer/MG_GameConfig/MG_ConfigValidator.h"

#include "ConfigTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace VevozuVuzeve::GameConfig {
namespace {

using Testing::MakeValidConfig;

// Keeps the order in which the validator reported the problems, so comparing two results compares
// that order as well.
std::vector<std::string> Texts(const std::vector<ConfigProblem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems)
        out.push_back(p.text());
    return out;
}

// The table below builds on this result: a problem in the unchanged data would turn up as an extra
// text in rows that damage something else.
TEST(MG_ConfigValidator, SmallValidConfigPasses) {
    EXPECT_EQ(Texts(ValidateConfig(MakeValidConfig())), std::vector<std::string>{});
}

// One row of the table. An empty expected list is a real expectation: it marks a change the rules
// must accept, such as equal bounds.
struct RuleCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and free of
    // spaces and punctuation, which GoogleTest refuses there.
    const char* name;
    std::function<void(MG_Config&)> breakIt;
    // The complete list, in report order. One edit can cause two texts: giving brick entry 3 the
    // unknown kind 7 reports the 7 and also the Scratch kind that entry used to supply.
    std::vector<std::string> expected;
};

// GoogleTest finds this overload through the type's namespace. Without it a failing row would be
// printed as raw bytes, since the struct has no stream operator.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

using B = MG_Dice_BrickType;
using S = MG_Slots_RewardType;
using W = MG_Wheel_RewardType;

// Rows are grouped by the part of the configuration they damage. Where a row appends an entry, the
// expected index is the old list size, such as 6 for a repeated brick kind. Where a brick or slot
// entry is removed, the text names the list and the kind, as no entry is left to point at.
const std::vector<RuleCase>& RuleCases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The length checks run one way: a fourth cash level reports the three lists that still
    // have 3 entries, while cutting the levels to two is accepted with an entry left over. Brick
    // weights count once per brick a roll can reach, so an Empty weight of INT_MAX gives 5 x
    // 2147483647 = 10737418235.
    static const std::vector<RuleCase> cases = {
        // Cash levels and the lists indexed by them.
        {"CashRangeEmpty",
         [](MG_Config& c) { c.MG_Dice_CashRange.clear(); },
         {"MG_Dice_CashRange: needs at least one cash level"}},
        {"CashRangeNotAscending",
         [](MG_Config& c) {
             // Keeps three levels, so the length checks on the other lists stay quiet. Index 2 is
             // compared with index 1, and the repeated 500 shows that equal levels are refused.
             c.MG_Dice_CashRange = {0, 500, 500};
         },
         {"MG_Dice_CashRange[2]: 500 is not above the level before it (500)"}},
        {"NewLevelWithoutEntries",
         [](MG_Config& c) { c.MG_Dice_CashRange.push_back(900); },
         {"MG_Dice_ExtraBonusConfigs: has 3 entries for 4 cash levels in MG_Dice_CashRange; each level needs "
          "its own entry",
          "MG_Dice_SpecialPropsConfigs: has 3 entries for 4 cash levels in MG_Dice_CashRange; each level "
          "needs its own entry",
          "MG_Dice_JackpotConfigs: has 3 entries for 4 cash levels in MG_Dice_CashRange; each level needs "
          "its own entry"}},
        {"JackpotListShort",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs.pop_back(); },
         {"MG_Dice_JackpotConfigs: has 2 entries for 3 cash levels in MG_Dice_CashRange; each level needs "
          "its own entry"}},
        {"MoreEntriesThanLevelsAreFine", [](MG_Config& c) { c.MG_Dice_CashRange.pop_back(); }, {}},

        // Dice gifts.
        {"ExtraBonusRangeIndexOutOfOrder",
         [](MG_Config& c) { c.MG_Dice_ExtraBonusConfigs[1].rangeIndex = 2; },
         {"MG_Dice_ExtraBonusConfigs[1].rangeIndex: is 2 but the entry serves level 1; entries are used in "
          "list order"}},
        {"GiftEveryZeroRolls",
         [](MG_Config& c) { c.MG_Dice_ExtraBonusConfigs[0].needTargetStep = 0; },
         {"MG_Dice_ExtraBonusConfigs[0].needTargetStep: 0 is below 1; a gift needs at least one roll"}},
        {"GiftRateNegative",
         [](MG_Config& c) { c.MG_Dice_ExtraBonusConfigs[2].cashBonusRate = -0.5f; },
         {"MG_Dice_ExtraBonusConfigs[2].cashBonusRate: -0.5 is negative; must be 0 or more"}},
        {"GiftRatesBothZero",
         [](MG_Config& c) {
             // A rate of 0 is within the limit of 0 or more that applies to each field, so the one
             // text expected is the rule on the pair, which names the entry instead of a field.
             c.MG_Dice_ExtraBonusConfigs[0].goldBonusRate = c.MG_Dice_ExtraBonusConfigs[0].cashBonusRate = 0;
         },
         {"MG_Dice_ExtraBonusConfigs[0]: goldBonusRate and cashBonusRate are both 0; one of them must be "
          "above 0"}},
        {"GiftGoldBoundsCrossed",
         [](MG_Config& c) { c.MG_Dice_ExtraBonusConfigs[1].minGoldBonus = 2000; },
         {"MG_Dice_ExtraBonusConfigs[1].minGoldBonus: 2000 is above maxGoldBonus (1001)"}},
        {"GiftCashNegative",
         [](MG_Config& c) { c.MG_Dice_ExtraBonusConfigs[1].minCashBonus = -5; },
         {"MG_Dice_ExtraBonusConfigs[1].minCashBonus: -5 is negative; must be 0 or more"}},
        {"EqualBoundsAreFine",
         [](MG_Config& c) {
             // Raises the lower bound to meet the upper one. A minimum above its maximum is
             // refused, as with 2000 against 1001 in an earlier row, but equality is accepted.
             c.MG_Dice_ExtraBonusConfigs[1].minCashBonus = c.MG_Dice_ExtraBonusConfigs[1].maxCashBonus;
         },
         {}},

        // Gold and cash bricks.
        {"BrickCashBoundsCrossed",
         [](MG_Config& c) { c.MG_Dice_SpecialPropsConfigs[2].minCashReward = 40; },
         {"MG_Dice_SpecialPropsConfigs[2].minCashReward: 40 is above maxCashReward (31)"}},
        {"BrickGoldBoundsCrossed",
         [](MG_Config& c) { c.MG_Dice_SpecialPropsConfigs[0].maxGoldReward = 100; },
         {"MG_Dice_SpecialPropsConfigs[0].minGoldReward: 200 is above maxGoldReward (100)"}},
        {"GoldMultipliersEmpty",
         [](MG_Config& c) { c.MG_Dice_SpecialPropsConfigs[1].goldMutiple.clear(); },
         {"MG_Dice_SpecialPropsConfigs[1].goldMutiple: is empty; the roll draws one value from it"}},
        {"CashMultiplierZero",
         [](MG_Config& c) { c.MG_Dice_SpecialPropsConfigs[0].cashMutiple[2] = 0; },
         {"MG_Dice_SpecialPropsConfigs[0].cashMutiple[2]: 0 is not above 0"}},
        {"SpecialPropsRangeIndex",
         [](MG_Config& c) { c.MG_Dice_SpecialPropsConfigs[2].rangeIndex = 0; },
         {"MG_Dice_SpecialPropsConfigs[2].rangeIndex: is 0 but the entry serves level 2; entries are used in "
          "list order"}},

        // Dice slot machine.
        {"JackpotRatesAllZero",
         [](MG_Config& c) {
             auto& e = c.MG_Dice_JackpotConfigs[1];
             // Each zero passes the limit on its own field, but together they leave a weighted
             // draw with a total of 0. The text therefore names the entry and lists the three
             // fields.
             e.noRewardRate = e.goldRewardRate = e.cashRewardRate = 0;
         },
         {"MG_Dice_JackpotConfigs[1]: noRewardRate, goldRewardRate and cashRewardRate are all 0; one of them "
          "must be above 0"}},
        {"JackpotRateNegative",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs[0].noRewardRate = -1; },
         {"MG_Dice_JackpotConfigs[0].noRewardRate: -1 is negative; must be 0 or more"}},
        {"GoldPoolEmpty",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs[2].goldPool.clear(); },
         {"MG_Dice_JackpotConfigs[2].goldPool: is empty; the roll draws one value from it"}},
        {"CashPoolEmpty",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs[0].cashPool.clear(); },
         {"MG_Dice_JackpotConfigs[0].cashPool: is empty; the roll draws one value from it"}},
        {"CashPoolNegative",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs[0].cashPool[1] = -10; },
         {"MG_Dice_JackpotConfigs[0].cashPool[1]: -10 is negative; must be 0 or more"}},
        {"GoldPoolAmountWithoutReelSymbol",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs[1].goldPool[1] = 2000; },
         {"MG_Dice_JackpotConfigs[1].goldPool[1]: 2000 has no symbol on the dice slot reels; use one of 500, 1000, "
          "5000, 10000"}},
        {"CashPoolAmountWithoutReelSymbol",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs[2].cashPool[0] = 20; },
         {"MG_Dice_JackpotConfigs[2].cashPool[0]: 20 has no symbol on the dice slot reels; use one of 5, 10, 25, "
          "50, 100"}},
        {"MultiplierPoolEmpty",
         [](MG_Config& c) { c.MG_Dice_JackpotConfigs[1].mutiplePool.clear(); },
         {"MG_Dice_JackpotConfigs[1].mutiplePool: is empty; the roll draws one value from it"}},

        // Bricks of the dice board.
        {"BrickKindUnknown",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[3].brickType = static_cast<B>(7); },
         {"MG_Dice_BricksConfigs[3].brickType: 7 names no MG_Dice_BrickType kind",
          "MG_Dice_BricksConfigs: no entry for kind Scratch"}},
        {"BrickKindRepeated",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs.push_back(c.MG_Dice_BricksConfigs[1]); },
         {"MG_Dice_BricksConfigs[6].brickType: Gold is already configured by MG_Dice_BricksConfigs[1]; the "
          "game ignores this entry"}},
        {"BrickKindMissing",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs.erase(c.MG_Dice_BricksConfigs.begin() + 2); },
         {"MG_Dice_BricksConfigs: no entry for kind Slots"}},
        {"BrickCountBoundsCrossed",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[2].minRandomNum = 3; },
         {"MG_Dice_BricksConfigs[2].minRandomNum: 3 is above maxRandomNum (2)"}},
        {"BrickWeightNegative",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[0].weight = -1; },
         {"MG_Dice_BricksConfigs[0].weight: -1 is negative; must be 0 or more"}},
        {"EmptyBrickWeightZero",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[5].weight = 0; },
         {"MG_Dice_BricksConfigs[5].weight: is 0; Empty bricks must weigh above 0 so the die always has a "
          "brick to land on"}},
        {"CashBrickWeightZeroIsFine", [](MG_Config& c) { c.MG_Dice_BricksConfigs[0].weight = 0; }, {}},
        {"TooManyBricks",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[1].maxRandomNum = 23; },
         {"MG_Dice_BricksConfigs: up to 27 reward bricks can be drawn (Gold 22, Cash 2, Slots 1, Scratch 1, "
          "Amazon 1), more than the 25 free bricks"}},
        {"TooManyBricksWithEqualBounds",
         [](MG_Config& c) {
             // Equal bounds count in full, so Gold gives 21 and the sum is 21 + 2 + 1 + 1 + 1 =
             // 26. With differing bounds the upper one is left out: a maximum of 23 counts as 22
             // in the row above, and a maximum of 21 counts as 20 in the row below, which makes
             // exactly 25 and fits.
             c.MG_Dice_BricksConfigs[1].minRandomNum = c.MG_Dice_BricksConfigs[1].maxRandomNum = 21;
         },
         {"MG_Dice_BricksConfigs: up to 26 reward bricks can be drawn (Gold 21, Cash 2, Slots 1, Scratch 1, "
          "Amazon 1), more than the 25 free bricks"}},
        {"ExactlyTwentyFiveBricksFit",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[1].maxRandomNum = 21; },
         {}},
        {"CashAndAmazonCanBlockTheDie",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[4].maxRandomNum = 4; },
         {"MG_Dice_BricksConfigs: up to 5 Cash and Amazon bricks can be drawn (Cash 2, Amazon 3); 5 in a row "
          "leave the die nothing to land on once both caps are reached, so keep them to 4 together"}},

        // Scratch bands.
        {"ScratchNoBand",
         [](MG_Config& c) { c.MG_Scratch_Configs.clear(); },
         {"MG_Scratch_Configs: needs at least one band"}},
        {"ScratchFirstCashBandNotAtZero",
         [](MG_Config& c) { c.MG_Scratch_Configs[0].RnageCashStart = 100; },
         {"MG_Scratch_Configs[0].RnageCashStart: is 100 but the first band must start at 0; below it the "
          "game uses the last band"}},
        {"ScratchFirstSssBandNotAtZero",
         [](MG_Config& c) { c.MG_Scratch_Configs[0].RnageSssStart = 5; },
         {"MG_Scratch_Configs[0].RnageSssStart: is 5 but the first band must start at 0; below it the game "
          "uses the last band"}},
        {"ScratchCashBandsNotAscending",
         [](MG_Config& c) { c.MG_Scratch_Configs[1].RnageCashStart = 0; },
         {"MG_Scratch_Configs[1].RnageCashStart: 0 is not above the band before it (0)"}},
        {"ScratchSssBandsNotAscending",
         [](MG_Config& c) { c.MG_Scratch_Configs[1].RnageSssStart = -1; },
         {"MG_Scratch_Configs[1].RnageSssStart: -1 is not above the band before it (0)"}},
        {"ScratchTimesBoundsCrossed",
         [](MG_Config& c) { c.MG_Scratch_Configs[1].minScratchTimes = 6; },
         {"MG_Scratch_Configs[1].minScratchTimes: 6 is above maxScratchTimes (5)"}},
        {"ScratchCashBoundsCrossed",
         [](MG_Config& c) { c.MG_Scratch_Configs[0].maxCash = 9; },
         {"MG_Scratch_Configs[0].minCash: 10 is above maxCash (9)"}},
        {"ScratchGoldBoundsCrossed",
         [](MG_Config& c) { c.MG_Scratch_Configs[1].minGold = 1500; },
         {"MG_Scratch_Configs[1].minGold: 1500 is above maxGold (1201)"}},
        {"ScratchWeightNegative",
         [](MG_Config& c) { c.MG_Scratch_Configs[0].sssWeight = -2; },
         {"MG_Scratch_Configs[0].sssWeight: -2 is negative; must be 0 or more"}},

        // Slot machine.
        {"SlotKindMissing",
         [](MG_Config& c) { c.MG_Slots_Configs.erase(c.MG_Slots_Configs.begin() + 1); },
         {"MG_Slots_Configs: no entry for kind Diamond"}},
        {"SlotKindRepeated",
         [](MG_Config& c) { c.MG_Slots_Configs[4].rewardType = S::Cash; },
         {"MG_Slots_Configs[4].rewardType: Cash is already configured by MG_Slots_Configs[2]",
          "MG_Slots_Configs: no entry for kind Cherry"}},
        {"SlotKindNeverDrawn",
         [](MG_Config& c) {
             // Ball belongs to the enum but not to the kinds the machine draws, so its text
             // differs from the one for a number outside the enum. The entry's other values are
             // within their limits.
             c.MG_Slots_Configs.push_back({S::Ball, 5, {}, 0, 0, 0});
         },
         {"MG_Slots_Configs[10].rewardType: Ball is never drawn by the slot machine; only Gold to SS_Other "
          "are configured"}},
        {"SlotKindUnknown",
         [](MG_Config& c) {
             // The cast makes a value without a named member, so the text shows the number 12.
             // Appending keeps the ten required kinds in place; overwriting an entry would add a
             // text about a missing kind.
             c.MG_Slots_Configs.push_back({static_cast<S>(12), 5, {}, 0, 0, 0});
         },
         {"MG_Slots_Configs[10].rewardType: 12 names no MG_Slots_RewardType kind"}},
        {"SlotWeightNegative",
         [](MG_Config& c) { c.MG_Slots_Configs[8].weight = -15; },
         {"MG_Slots_Configs[8].weight: -15 is negative; must be 0 or more"}},
        {"SlotFactorBoundsCrossed",
         [](MG_Config& c) { c.MG_Slots_Configs[0].rewardPercentRangeMin = 3.5f; },
         {"MG_Slots_Configs[0].rewardPercentRangeMin: 3.5 is above rewardPercentRangeMax (3)"}},
        {"SlotFactorNegative",
         [](MG_Config& c) { c.MG_Slots_Configs[2].rewardPercentRangeMin = -0.05f; },
         {"MG_Slots_Configs[2].rewardPercentRangeMin: -0.05 is negative; must be 0 or more"}},
        {"SlotForcedSpinNegative",
         [](MG_Config& c) { c.MG_Slots_Configs[3].rewardThisWhereIndex = {-1}; },
         {"MG_Slots_Configs[3].rewardThisWhereIndex[0]: -1 is negative; spin counts start at 0"}},
        {"SlotForcedSpinTaken",
         [](MG_Config& c) {
             // Spin 4 is free but spin 2 belongs to entry 2 in the test data. The problem is
             // placed at position 1 of this list and names the entry that already holds the spin.
             c.MG_Slots_Configs[5].rewardThisWhereIndex = {4, 2};
         },
         {"MG_Slots_Configs[5].rewardThisWhereIndex[1]: spin 2 is already forced for MG_Slots_Configs[2]"}},
        {"SlotForcedSpinListedTwice",
         [](MG_Config& c) {
             // A spin repeated inside one entry has its own wording. The first 4 is accepted and
             // the second, at position 1, is reported.
             c.MG_Slots_Configs[5].rewardThisWhereIndex = {4, 4};
         },
         {"MG_Slots_Configs[5].rewardThisWhereIndex[1]: spin 4 is listed twice"}},

        // Lucky wheel.
        {"WheelSegmentMissing",
         [](MG_Config& c) { c.MG_Wheel_Configs.pop_back(); },
         {"MG_Wheel_Configs: has 11 entries but the wheel has 12 segments"}},
        {"WheelSegmentExtra",
         [](MG_Config& c) { c.MG_Wheel_Configs.push_back(c.MG_Wheel_Configs[0]); },
         {"MG_Wheel_Configs: has 13 entries but the wheel has 12 segments"}},
        {"WheelCountMarkerAsReward",
         [](MG_Config& c) { c.MG_Wheel_Configs[6].rewardType = W::TypeNum; },
         {"MG_Wheel_Configs[6].rewardType: TypeNum counts the kinds; it is not a reward"}},
        {"WheelKindUnknown",
         [](MG_Config& c) { c.MG_Wheel_Configs[6].rewardType = static_cast<W>(9); },
         {"MG_Wheel_Configs[6].rewardType: 9 names no MG_Wheel_RewardType kind"}},
        {"WheelAmountZero",
         [](MG_Config& c) { c.MG_Wheel_Configs[8].rewardNum = 0; },
         {"MG_Wheel_Configs[8].rewardNum: 0 is not above 0"}},
        {"WheelWeightNegative",
         [](MG_Config& c) { c.MG_Wheel_Configs[2].weight = -12; },
         {"MG_Wheel_Configs[2].weight: -12 is negative; must be 0 or more"}},
        {"WheelForcedSpinNegative",
         [](MG_Config& c) { c.MG_Wheel_Configs[3].rewardThisWhereIndex = -1; },
         {"MG_Wheel_Configs[3].rewardThisWhereIndex: -1 is negative; spins count from 1 and 0 means never "
          "forced"}},
        {"WheelForcedSpinTaken",
         [](MG_Config& c) { c.MG_Wheel_Configs[9].rewardThisWhereIndex = 1; },
         {"MG_Wheel_Configs[9].rewardThisWhereIndex: spin 1 already lands on MG_Wheel_Configs[1]"}},
        {"WheelOnlyCappedSegments",
         [](MG_Config& c) {
             // Even positions become Amazon and odd ones Cash, six of each over the 12 segments.
             // Kinds may repeat on the wheel, and weights and amounts are untouched, so what
             // remains is the rule about the list as a whole.
             for (std::size_t i = 0; i < c.MG_Wheel_Configs.size(); ++i)
                 c.MG_Wheel_Configs[i].rewardType = i % 2 ? W::Cash : W::Amazon;
         },
         {"MG_Wheel_Configs: every segment is Cash or Amazon; once both caps are reached the wheel has "
          "nothing to land on"}},

        // Totals the rolls add up in an int: counted in a wider type, and refused when an int
        // cannot hold them (such a count once overflowed inside the check itself).
        {"BrickCountAtIntMax",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[1].minRandomNum = c.MG_Dice_BricksConfigs[1].maxRandomNum = INT_MAX; },
         {"MG_Dice_BricksConfigs: up to 2147483652 reward bricks can be drawn (Gold 2147483647, Cash 2, Slots 1, "
          "Scratch 1, Amazon 1), more than the 25 free bricks"}},
        {"BrickWeightsBeyondARoll",
         [](MG_Config& c) { c.MG_Dice_BricksConfigs[5].weight = INT_MAX; },
         {"MG_Dice_BricksConfigs: the weights of the 5 bricks a roll can reach add up to 10737418235, more than "
          "the 2147483647 a roll can draw from"}},
        {"ScratchWeightsBeyondARoll",
         [](MG_Config& c) { c.MG_Scratch_Configs[0].sssWeight = c.MG_Scratch_Configs[0].goldWeight = INT_MAX; },
         {"MG_Scratch_Configs[0]: sssWeight and goldWeight add up to 4294967294, more than the 2147483647 a roll "
          "can draw from"}},
        {"SlotWeightsBeyondARoll",
         [](MG_Config& c) {
             // Each weight is legal by itself; the fault lies in the sum, 10 x 2147483647 =
             // 21474836470. The exact figure in the text shows that the total was not cut down to
             // an int on the way.
             for (auto& e : c.MG_Slots_Configs)
                 e.weight = INT_MAX;
         },
         {"MG_Slots_Configs: the weights of the slot kinds add up to 21474836470, more than the 2147483647 a "
          "roll can draw from"}},
        {"WheelWeightsBeyondARoll",
         [](MG_Config& c) {
             // Twelve segments give 12 x 2147483647 = 25769803764.
             for (auto& e : c.MG_Wheel_Configs)
                 e.weight = INT_MAX;
         },
         {"MG_Wheel_Configs: the weights of the segments add up to 25769803764, more than the 2147483647 a roll "
          "can draw from"}},
    };
    return cases;
}

// Adds nothing to its base but a suite name. GoogleTest does not let tests with different fixture
// classes share a suite, so the table cannot run under the name the plain tests use.
class MG_ConfigValidatorRule : public ::testing::TestWithParam<RuleCase> {};

// Runs once per row on a configuration built anew, so the damage done by one row cannot reach
// another and a row can also be run alone.
TEST_P(MG_ConfigValidatorRule, ReportsExactlyTheBrokenRule) {
    MG_Config config = MakeValidConfig();
    GetParam().breakIt(config);
    EXPECT_EQ(Texts(ValidateConfig(config)), GetParam().expected);
}

// A new table row becomes a test without further registration. The generator replaces the numeric
// suffix with the row's name, so a test filter can pick out one rule, for example by
// CashRangeEmpty.
INSTANTIATE_TEST_SUITE_P(Rules, MG_ConfigValidatorRule, ::testing::ValuesIn(RuleCases()),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             return std::string(info.param.name);
                         });

// The faults are made in the order wheel, dice, slots, scratch but expected in the order dice,
// scratch, slots, wheel. The order of the report thus comes from the validator's own walk and not
// from the edits, and the first fault does not end the check.
TEST(MG_ConfigValidator, ReportsEveryViolationInFieldOrder) {
    MG_Config config = MakeValidConfig();
    config.MG_Wheel_Configs[0].weight = -1;
    // Level 1 now equals level 0, while level 2 still lies above it, so the list gives one text.
    config.MG_Dice_CashRange[1] = 0;
    config.MG_Slots_Configs.erase(config.MG_Slots_Configs.begin() + 9);
    config.MG_Scratch_Configs[1].minCash = 50;
    EXPECT_EQ(Texts(ValidateConfig(config)),
              (std::vector<std::string>{
                  "MG_Dice_CashRange[1]: 0 is not above the level before it (0)",
                  "MG_Scratch_Configs[1].minCash: 50 is above maxCash (36)",
                  "MG_Slots_Configs: no entry for kind SS_Other",
                  "MG_Wheel_Configs[0].weight: -1 is negative; must be 0 or more",
              }));
}

// Empty lists must be reported without being indexed. The test looks for chosen texts and does not
// compare the full list, so further texts about the same configuration do not fail it.
TEST(MG_ConfigValidator, EmptyConfigNamesEveryMissingPiece) {
    const std::vector<std::string> texts = Texts(ValidateConfig(MG_Config{}));
    // std::find compares by content here, because a std::string meets a C string. The missing text
    // is streamed since the iterators would say nothing useful.
    for (const char* expected :
         {"MG_Dice_CashRange: needs at least one cash level", "MG_Dice_BricksConfigs: no entry for kind Cash",
          "MG_Dice_BricksConfigs: no entry for kind Empty", "MG_Scratch_Configs: needs at least one band",
          "MG_Slots_Configs: no entry for kind Gold", "MG_Slots_Configs: no entry for kind SS_Other",
          "MG_Wheel_Configs: has 0 entries but the wheel has 12 segments"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

} // namespace
} // namespace VevozuVuzeve::GameConfig
