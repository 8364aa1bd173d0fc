// The reward rolls of the game manager: cash levels, the dice slot machine's odds, the scratch
// card's cash rhythm, the wheel's forced spins, caps and inclusive bounds, the slot machine's
// fall-through and forced spins, the queued reward pop-ups, and neutral results without a config.
#include "reward_layer/MG_Manager.h"

#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace VevozuVuzeve {
namespace {

using engine::LogLevel;
using GameConfig::MG_Config;
using GameConfig::MG_Dice_BrickType;
using GameConfig::MG_Slots_Config;
using GameConfig::MG_Slots_RewardType;
using GameConfig::MG_Wheel_RewardType;
using Save::MG_SaveManager;
using UI::MG_PopPanelType;
using UI::MG_UIManager;
using S = MG_Slots_RewardType;
using W = MG_Wheel_RewardType;

// Four cash levels whose entries are told apart by their numbers; two scratch bands with disjoint
// ranges; one slot entry per kind; four wheel segments of weight 10.
MG_Config RollsConfig() {
    // Tests change single fields of this configuration, so the numbers are picked to reveal which
    // entry and which field a result came from.
    MG_Config c;
    c.MG_Dice_CashRange = {0, 100, 500, 2000};
    // Ranges in the first two lists give the maximum before the minimum, and the maximum is
    // exclusive: a gold gift pays 500 to 1000, a cash gift 15 to 40, a gold brick 200 to 500 and a
    // cash brick 10 to 30. The level shows in the gift step, 5 + i, and in the jackpot's gold
    // pool, 500 + i and 1000 + i.
    for (int i = 0; i < 4; ++i) {
        c.MG_Dice_ExtraBonusConfigs.push_back({i, 5 + i, 0.6f, 0.4f, 1001, 500, 41, 15});
        c.MG_Dice_SpecialPropsConfigs.push_back({i, 501, 200, 31, 10, {2, 3}, {1.5f, 4}});
        c.MG_Dice_JackpotConfigs.push_back({0.3f, 0.5f, 0.2f, {500 + i, 1000 + i}, {5, 10}, {1, 2}});
    }
    using B = MG_Dice_BrickType;
    // The last two numbers of a brick are its weight and the largest value the player may reach,
    // so cash has weight 30 and Amazon a limit of 95.
    c.MG_Dice_BricksConfigs = {{B::Cash, 1, 3, 30, 49500}, {B::Gold, 2, 5, 40, 0},
                               {B::Slots, 1, 2, 20, 0},    {B::Scratch, 1, 2, 20, 0},
                               {B::Amazon, 0, 2, 10, 95},  {B::Empty, 0, 0, 15, 0}};
    // The first band starts at 0 cash and 0 tokens, the second at 10000 cash and 50 tokens. After
    // the cash threshold come the gap between cash cards and the cash amount, and the gold amount
    // closes the row, each with an exclusive upper bound: the first band has gaps of 3 or 4 cards,
    // cash 10 to 19 and gold 300 to 399.
    c.MG_Scratch_Configs = {
        {0, 3, 5, 10, 20, 0, 20, 80, 300, 400},
        {10000, 6, 8, 50, 60, 50, 15, 85, 900, 1000},
    };
    // Every rolled kind starts with weight 10, an empty list of forced spins, a factor between 0.5
    // and 3.0 and a cap of 1000.
    for (int k = 0; k < GameConfig::MG_Slots_RolledKindCount; ++k)
        c.MG_Slots_Configs.push_back({static_cast<S>(k), 10, {}, 0.5f, 3.0f, 1000});
    // The fourth number is the spin on which a segment is forced. Spins are counted from one, so 0
    // forces nothing. The fifth is the cap, 1000 for cash and 5 for Amazon.
    c.MG_Wheel_Configs = {{W::Gold, 500, 10, 0, 0},
                          {W::Cash, 50, 10, 0, 1000},
                          {W::Amazon, 1, 10, 0, 5},
                          {W::Scratch, 1, 10, 0, 0}};
    return c;
}

// The kind must be in the list, because the search result is dereferenced directly. The reference
// points into the configuration's vector, so it must not be kept across a call to UseConfig.
MG_Slots_Config& SlotsEntry(MG_Config& c, S kind) {
    return *std::find_if(c.MG_Slots_Configs.begin(), c.MG_Slots_Configs.end(),
                         [kind](const MG_Slots_Config& e) { return e.rewardType == kind; });
}

// The reward layer booted the way the start scene does it, then given a test configuration.
class MG_Manager_Rolls : public GameFixture {
protected:
    // The panel nodes are created before the manager is added, so they are in place when its
    // startup code runs. Adding the component is also what sets both Instance pointers, which the
    // assertions confirm before a test uses them. The log is emptied last so that tests count
    // their own messages and none from startup.
    void SetUp() override {
        GameFixture::SetUp();
        engine::Node* root = scene.root()->create_child("MG_Root");
        for (const char* name : {"Unused", "GamePanels", "MenuPanel", "PopPanels", "MG_AudioRoot"})
            root->create_child(name);
        manager = root->add_component<MG_Manager>();
        ASSERT_EQ(MG_Manager::Instance, manager);
        ASSERT_NE(MG_UIManager::Instance, nullptr);
        UseConfig(RollsConfig());
        log.clear();
    }

    // The slot machine keeps a lookup by kind that is filled from the configuration. It is emptied
    // together with the swap, since otherwise later spins would go on using the entries of the
    // previous configuration. Passing nullopt leaves the manager without a configuration.
    void UseConfig(std::optional<MG_Config> config) {
        manager->MG_Config = std::move(config);
        manager->dic_type_slotsConfigs.clear();
    }
    // A configuration must be present, so this must not be called after UseConfig(std::nullopt).
    // Tests that edit slot entries do so before the first slots roll, while the lookup is still
    // empty.
    MG_Config& config() { return *manager->MG_Config; }

    // Parks the pop-up queue's worker behind a guide, so that later requests stay in the queue
    // where a test can read them.
    void HoldPopUpQueue() {
        manager->isGuid = true;
        MG_UIManager::Instance->ShowPopPanelAsync(MG_PopPanelType::Rateus);
        // An empty queue shows that the worker has already taken the Rateus request. That request
        // therefore never appears among the shows a test reads later.
        ASSERT_TRUE(MG_UIManager::Instance->Queue_PopPanel.empty());
    }
    // Requests that open a panel are returned in queue order as plain panel numbers; closing
    // requests are skipped.
    std::vector<int> QueuedShows() const {
        std::vector<int> shown;
        for (const UI::PanelTask& task : MG_UIManager::Instance->Queue_PopPanel)
            if (task.t_open)
                shown.push_back(task.t_panelType);
        return shown;
    }

    // Seeds the generator so that the next RandInt(0, total) gives x.
    static void SeedSoNextDrawIs(int total, int x) {
        // Seeds are tried in turn until the first draw matches. That trial draw uses up the
        // generator's first number, so the matching seed is set a second time before returning.
        // The upper bound of a draw is exclusive, so x has to lie between 0 and total - 1. Any
        // other draw made before the roll under test would spoil the setup.
        auto& random = engine::Random::instance();
        for (std::uint64_t seed = 1; seed < 100000; ++seed) {
            random.seed(seed);
            if (random.rand_int(0, total) == x) {
                random.seed(seed);
                return;
            }
        }
        FAIL() << "no seed gives " << x << " of RandInt(0, " << total << ")";
    }

    MG_Manager* manager = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Cash levels

TEST_F(MG_Manager_Rolls, CashPicksTheLevelAndItsGiftStep) {
    // Each bound belongs to the level below it: with bounds 0, 100, 500 and 2000, cash 100 is
    // still level 0 and 101 is level 1. Everything above 2000 stays on level 3, the last one. The
    // gift step is read from the entry of that level, so 501 cents give level 2 and step 7.
    struct Case {
        int cash;
        int index;
    };
    for (const Case& c : {Case{0, 0}, Case{100, 0}, Case{101, 1}, Case{500, 1}, Case{501, 2}, Case{2000, 2},
                          Case{2001, 3}, Case{1000000, 3}}) {
        SCOPED_TRACE("cash " + std::to_string(c.cash));
        MG_SaveManager::set_Cash(c.cash);
        EXPECT_EQ(manager->Get_Config_DiceRewardRangeIndex(), c.index);
        EXPECT_EQ(manager->Get_Config_NextGiftStep(), 5 + c.index);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(MG_Manager_Rolls, OneCashLevelIsAlwaysLevelZero) {
    // The single bound is tried with cash below it, on it and far above it, and none of these may
    // lead past the one level there is.
    config().MG_Dice_CashRange = {500};
    for (int cash : {0, 500, 100000}) {
        MG_SaveManager::set_Cash(cash);
        EXPECT_EQ(manager->Get_Config_DiceRewardRangeIndex(), 0) << "cash " << cash;
    }
}

TEST_F(MG_Manager_Rolls, ALevelListTooShortIsReportedNotRead) {
    // Two entries leave indexes 0 and 1, while cash of 600 lies between 500 and 2000 and asks for
    // index 2. The fallback step of 1 cannot be confused with a configured step, as those start at
    // 5.
    config().MG_Dice_ExtraBonusConfigs.resize(2);
    MG_SaveManager::set_Cash(600); // level 2
    EXPECT_EQ(manager->Get_Config_NextGiftStep(), 1);
    EXPECT_TRUE(
        log.contains(LogLevel::Error,
                     "Get NextGiftStep Error : MG_Dice_ExtraBonusConfigs has no entry for range index 2."));
}

// ---------------------------------------------------------------------------------------------
// Configuration views

TEST_F(MG_Manager_Rolls, DiceBricksByKindKeepTheFirstOfARepeatedKind) {
    auto bricks = manager->Get_Config_DiceBrick();
    EXPECT_EQ(bricks.size(), 6u);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);

    // The repeated cash brick has weight 99, so the weight of 30 found below proves that the first
    // entry was kept. The repeat is reported once and the other kinds are still returned.
    config().MG_Dice_BricksConfigs.push_back({MG_Dice_BrickType::Cash, 9, 9, 99, 1});
    bricks = manager->Get_Config_DiceBrick();
    EXPECT_EQ(bricks.size(), 6u);
    EXPECT_EQ(bricks.at(MG_Dice_BrickType::Cash).weight, 30);
    EXPECT_EQ(bricks.at(MG_Dice_BrickType::Amazon).maxCanGetValue, 95);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Get MG_DicBrickConfig Error : config repeat bricktype."));
}

// Outside B mode the Amazon segment takes over both the kind and the number of the gold segment,
// so its 1 becomes 500. The segment keeps its place, which keeps the display lined up with the
// indexes that the roll returns.
TEST_F(MG_Manager_Rolls, WheelDisplayShowsAmazonAsGoldOutsideBMode) {
    struct Case {
        bool packB;
        std::vector<W> kinds;
        std::vector<int> nums;
    };
    for (const Case& c : {Case{false, {W::Gold, W::Cash, W::Gold, W::Scratch}, {500, 50, 500, 1}},
                          Case{true, {W::Gold, W::Cash, W::Amazon, W::Scratch}, {500, 50, 1, 1}}}) {
        SCOPED_TRACE(c.packB ? "B mode" : "A mode");
        MG_SaveManager::set_PackB(c.packB);
        std::vector<int> nums{7, 7, 7, 7, 7, 7, 7}; // stale values from an earlier call are replaced
        EXPECT_EQ(manager->Get_Config_WheelReward(nums), c.kinds);
        EXPECT_EQ(nums, c.nums);
    }
}

// ---------------------------------------------------------------------------------------------
// Dice board rewards: they queue a reward pop-up with the hand-off values

TEST_F(MG_Manager_Rolls, DiceOrExtraRewardHandsOffAndQueuesItsPopUp) {
    // A row names the reward asked for and the state the manager must hold afterwards. The two
    // rates matter for the gift rows, where 0 and 1 make the choice between gold and cash certain.
    struct Case {
        const char* name;
        MG_PopRewardPanel_RewardType type;
        float goldBonusRate;
        float cashBonusRate;
        MG_RewardType rewardType;
        MG_RewardPanelType panelType;
        int minNum, maxNum; // exclusive
        std::set<float> multiples;
        MG_PopPanelType popUp;
    };
    const std::vector<Case> cases{
        {"cash brick",
         MG_PopRewardPanel_RewardType::Cash,
         0.6f,
         0.4f,
         MG_RewardType::Cash,
         MG_RewardPanelType::AdRandom,
         10,
         31,
         {1.5f, 4},
         MG_PopPanelType::CashRewardPanel},
        {"gold brick",
         MG_PopRewardPanel_RewardType::Gold,
         0.6f,
         0.4f,
         MG_RewardType::Gold,
         MG_RewardPanelType::AdRandom,
         200,
         501,
         {2, 3},
         MG_PopPanelType::MostRewardPanel},
        // The gift keeps whatever pop-up mode was set before it.
        {"cash gift",
         MG_PopRewardPanel_RewardType::Extra,
         0,
         1,
         MG_RewardType::Cash,
         MG_RewardPanelType::FreeClaim,
         15,
         41,
         {1},
         MG_PopPanelType::GiftPanel},
        {"gold gift",
         MG_PopRewardPanel_RewardType::Extra,
         1,
         0,
         MG_RewardType::Gold,
         MG_RewardPanelType::FreeClaim,
         500,
         1001,
         {1},
         MG_PopPanelType::GiftPanel},
    };
    HoldPopUpQueue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edits go to entry 0 because the player is on the lowest cash level throughout this
        // test.
        config().MG_Dice_ExtraBonusConfigs[0].goldBonusRate = c.goldBonusRate;
        config().MG_Dice_ExtraBonusConfigs[0].cashBonusRate = c.cashBonusRate;
        for (int i = 0; i < 50; ++i) {
            // The hand-off fields are shared by all rewards, so they are set to known values
            // before each roll. A brick must replace FreeClaim with AdRandom, a gift must leave it
            // alone, and 99 is in none of the allowed sets, so a multiple that was not written
            // would be noticed.
            manager->RewardPanelType = MG_RewardPanelType::FreeClaim;
            manager->RewardMutiple = 99;
            MG_UIManager::Instance->Queue_PopPanel.clear();

            manager->Random_DiceOrExtraReward(c.type);
            EXPECT_EQ(manager->RewardType, c.rewardType);
            EXPECT_EQ(manager->RewardPanelType, c.panelType);
            EXPECT_GE(manager->RewardNum, c.minNum);
            EXPECT_LT(manager->RewardNum, c.maxNum);
            EXPECT_TRUE(c.multiples.contains(manager->RewardMutiple)) << manager->RewardMutiple;
            // Comparing the whole list proves that one roll asks for exactly one pop-up.
            EXPECT_EQ(QueuedShows(), std::vector<int>{static_cast<int>(c.popUp)});
        }
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(MG_Manager_Rolls, DiceRewardUsesThePlayersCashLevel) {
    // Cash of 5000 is level 3. Equal bounds make the amount certain, and 7000 is out of reach for
    // the other levels, which pay at most 500 gold.
    config().MG_Dice_SpecialPropsConfigs[3].minGoldReward = 7000;
    config().MG_Dice_SpecialPropsConfigs[3].maxGoldReward = 7000;
    MG_SaveManager::set_Cash(5000);
    HoldPopUpQueue();
    manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Gold);
    EXPECT_EQ(manager->RewardNum, 7000);
}

TEST_F(MG_Manager_Rolls, OtherDiceRewardKindsDoNothing) {
    HoldPopUpQueue();
    for (auto type : {MG_PopRewardPanel_RewardType::ExtraCash, MG_PopRewardPanel_RewardType::ExtraGold,
                      MG_PopRewardPanel_RewardType::SignGold, MG_PopRewardPanel_RewardType::SignCash}) {
        SCOPED_TRACE(ToName(type));
        manager->Random_DiceOrExtraReward(type);
        // These are the values the manager starts with. They are not reset between the kinds, so a
        // write made by one of them would also fail the checks of those after it.
        EXPECT_EQ(manager->RewardType, MG_RewardType::Gold);
        EXPECT_EQ(manager->RewardPanelType, MG_RewardPanelType::AdClaim);
        EXPECT_EQ(manager->RewardNum, 1);
        EXPECT_EQ(manager->RewardMutiple, 1);
        EXPECT_TRUE(QueuedShows().empty());
    }
    EXPECT_TRUE(log.lines().empty());
}

// ---------------------------------------------------------------------------------------------
// Dice slot machine

TEST_F(MG_Manager_Rolls, DiceSlotsSplitTheSpinsByTheirRates) {
    // The three rates act as weights and need not add up to 1: 1, 1 and 0 split the spins in half.
    // The last four numbers are limits for the share of empty and gold spins, and whatever remains
    // is cash.
    struct Case {
        const char* name;
        float no, gold, cash;
        int cashLevel; // cash in cents
        double minNone, maxNone, minGold, maxGold;
    };
    constexpr int spins = 2000;
    for (const Case& c : {Case{"half nothing, half gold", 1, 1, 0, 0, 0.4, 0.6, 0.4, 0.6},
                          Case{"gold only, top level pool", 0, 1, 0, 5000, 0, 0, 0.99, 1},
                          Case{"cash only", 0, 0, 1, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        MG_SaveManager::set_Cash(c.cashLevel);
        // The level decides which jackpot entry is edited and which gold pool is expected. Cash of
        // 5000 gives level 3 and so amounts of 503 or 1003.
        const int level = manager->Get_Config_DiceRewardRangeIndex();
        auto& jackpot = config().MG_Dice_JackpotConfigs[static_cast<std::size_t>(level)];
        jackpot.noRewardRate = c.no;
        jackpot.goldRewardRate = c.gold;
        jackpot.cashRewardRate = c.cash;
        int none = 0;
        int gold = 0;
        for (int i = 0; i < spins; ++i) {
            bool isGold = false;
            float mutiple = -1;
            const int amount = manager->Random_DiceSlotsReward(isGold, mutiple);
            // An amount of 0 marks a spin without a reward. Such a spin still writes both outputs,
            // reporting gold with a multiple of 0, so the -1 set above must be gone.
            if (amount == 0) {
                ++none;
                EXPECT_TRUE(isGold);
                EXPECT_EQ(mutiple, 0);
                continue;
            }
            EXPECT_TRUE(mutiple == 1 || mutiple == 2) << mutiple;
            if (isGold) {
                ++gold;
                EXPECT_TRUE(amount == 500 + level || amount == 1000 + level) << amount;
            } else {
                EXPECT_TRUE(amount == 5 || amount == 10) << amount;
            }
        }
        // The limits are wide enough for chance: an even split of 2000 spins expects 1000 and
        // accepts 800 to 1200. In the cash row all four limits are 0, so a single empty or gold
        // spin fails.
        EXPECT_GE(none, c.minNone * spins);
        EXPECT_LE(none, c.maxNone * spins);
        EXPECT_GE(gold, c.minGold * spins);
        EXPECT_LE(gold, c.maxGold * spins);
    }
}

// ---------------------------------------------------------------------------------------------
// Scratch cards

TEST_F(MG_Manager_Rolls, ScratchNewPlayerGetsGoldOr777ThenCash) {
    // The card types are -1 for gold, -2 for cash and -3 for a 777 token. The two rows differ in
    // what the first card may be; from the second card on, both follow the same cash rhythm.
    struct Case {
        const char* name;
        bool packB;
        int sssWeight, goldWeight;
        int firstType;
    };
    for (const Case& c : {Case{"A mode ignores the 777 weight", false, 1000, 1, -1},
                          Case{"B mode with only 777 weight", true, 10, 0, -3}}) {
        SCOPED_TRACE(c.name);
        // The counters, the gap and the last reward live in the saved data, so the second case
        // needs a wiped store to begin as a new player again.
        store().delete_all();
        MG_SaveManager::set_PackB(c.packB);
        config().MG_Scratch_Configs[0].sssWeight = c.sssWeight;
        config().MG_Scratch_Configs[0].goldWeight = c.goldWeight;
        // The rhythm below rests on these starting values: a gap of 2 makes the second card the
        // first cash card, and cash also needs some of the daily allowance of 30.
        ASSERT_EQ(MG_SaveManager::ScratchRewardCashAsTimeIndex(), 2);
        ASSERT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 30);

        int type = 0;
        int amount = manager->Random_ScratchCardReward(type);
        EXPECT_EQ(type, c.firstType);
        if (c.firstType == -3)
            EXPECT_EQ(amount, 1);
        else
            EXPECT_TRUE(amount >= 300 && amount < 400) << amount;
        // The counter is at 1 and below the gap of 2, so this card could not pay cash. Its amount
        // and type are also saved, and they must equal what the caller received.
        EXPECT_EQ(MG_SaveManager::ScratchedTimes(), 1);
        EXPECT_EQ(MG_SaveManager::ScratchCardRewardNum(), amount);
        EXPECT_EQ(MG_SaveManager::ScratchCardRewardType(), c.firstType);

        amount = manager->Random_ScratchCardReward(type);
        EXPECT_EQ(type, -2);
        EXPECT_TRUE(amount >= 10 && amount < 20) << amount;
        // A cash card sets the counter back to 0 and draws a new gap from 3 up to but not
        // including 5.
        EXPECT_EQ(MG_SaveManager::ScratchedTimes(), 0);
        EXPECT_EQ(MG_SaveManager::ScratchCardRewardNum(), amount);
        EXPECT_EQ(MG_SaveManager::ScratchCardRewardType(), -2);
        const int gap = MG_SaveManager::ScratchRewardCashAsTimeIndex();
        EXPECT_TRUE(gap == 3 || gap == 4) << gap;

        // The stored gap counts the cards up to and including the next cash card.
        for (int card = 1; card < gap; ++card) {
            // With a gap of 3, cards 1 and 2 pay something else and card 3 pays cash; with a gap
            // of 4 the cash comes on card 4.
            manager->Random_ScratchCardReward(type);
            EXPECT_NE(type, -2) << "card " << card;
        }
        manager->Random_ScratchCardReward(type);
        EXPECT_EQ(type, -2);
    }
}

TEST_F(MG_Manager_Rolls, ScratchWithTheAllowanceSpentNeverPaysCash) {
    // Without allowance the counter runs on past the gap of 2, up to 12, and no card pays cash.
    // The gap is redrawn by cash cards alone, so it is still 2 at the end.
    MG_SaveManager::set_TodayExtraRewardTimes(0);
    for (int card = 1; card <= 12; ++card) {
        int type = 0;
        manager->Random_ScratchCardReward(type);
        EXPECT_EQ(type, -1);
        EXPECT_EQ(MG_SaveManager::ScratchedTimes(), card);
    }
    EXPECT_EQ(MG_SaveManager::ScratchRewardCashAsTimeIndex(), 2);
}

TEST_F(MG_Manager_Rolls, ScratchBandsFollowCashAnd777Tokens) {
    // The second and third rows sit one below and exactly on the thresholds of the second band,
    // 10000 cash and 50 tokens. A player on the threshold already belongs to the higher band, and
    // the first and last rows test values far from it.
    struct Case {
        int cash, tokens;
        int minCash, maxCash, minGold, maxGold; // exclusive upper bounds
        int minGap, maxGap;
    };
    for (const Case& c :
         {Case{0, 0, 10, 20, 300, 400, 3, 5}, Case{9999, 49, 10, 20, 300, 400, 3, 5},
          Case{10000, 50, 50, 60, 900, 1000, 6, 8}, Case{900000, 900, 50, 60, 900, 1000, 6, 8}}) {
        SCOPED_TRACE("cash " + std::to_string(c.cash) + ", 777 tokens " + std::to_string(c.tokens));
        MG_SaveManager::set_Cash(c.cash);
        MG_SaveManager::set_SpecialToken_777(c.tokens);
        int type = 0;
        MG_SaveManager::set_ScratchedTimes(100); // due for cash whatever gap the last case stored
        int amount = manager->Random_ScratchCardReward(type);
        ASSERT_EQ(type, -2);
        EXPECT_TRUE(amount >= c.minCash && amount < c.maxCash) << amount;
        const int gap = MG_SaveManager::ScratchRewardCashAsTimeIndex();
        EXPECT_TRUE(gap >= c.minGap && gap < c.maxGap) << gap;

        // The cash card has just put the counter back to 0, and the shortest gap is 3, so this
        // card has to be gold and shows the gold range of the band.
        amount = manager->Random_ScratchCardReward(type); // not yet due
        ASSERT_EQ(type, -1);
        EXPECT_TRUE(amount >= c.minGold && amount < c.maxGold) << amount;
    }
}

TEST_F(MG_Manager_Rolls, ScratchWithoutBandsCountsTheCardAndReports) {
    config().MG_Scratch_Configs.clear();
    // The 77 stands for an earlier reward. It must survive, because a card that finds no band
    // stores no reward, although it is still counted. The caller gets an amount of 1 and type 0,
    // which is none of the real card types.
    MG_SaveManager::set_ScratchCardRewardNum(77);
    int type = 5;
    EXPECT_EQ(manager->Random_ScratchCardReward(type), 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(MG_SaveManager::ScratchedTimes(), 1);
    EXPECT_EQ(MG_SaveManager::ScratchCardRewardNum(), 77);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Random ScratchReward Error : cash is out of range."));
}

// ---------------------------------------------------------------------------------------------
// Lucky wheel

TEST_F(MG_Manager_Rolls, WheelForcedSegmentWinsOnItsSpin) {
    // The forced index counts spins from one, so index 1 applies with no spins played and index 4
    // with three.
    config().MG_Wheel_Configs[2].rewardThisWhereIndex = 1; // an Amazon segment, capped below
    config().MG_Wheel_Configs[2].weight = 0;
    config().MG_Wheel_Configs[3].rewardThisWhereIndex = 4;
    // 50 tokens are far over the Amazon cap of 5, and the weight is 0 as well, so force alone can
    // make that segment win.
    MG_SaveManager::set_DiceToken(50);
    struct Case {
        int playedBefore;
        int segment;
    };
    for (const Case& c : {Case{0, 2}, Case{3, 3}}) {
        SCOPED_TRACE("spins before " + std::to_string(c.playedBefore));
        MG_SaveManager::set_WheelTotalPlayTimes(c.playedBefore);
        // The roll does not advance the play counter itself, so every repetition is the same
        // forced spin and must give the same segment.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(manager->Random_WheelReward(), c.segment);
    }
}

// A cap takes effect when the player's total equals it: cash 1000 removes the cash segment, and 5
// dice tokens remove the Amazon one. A spent daily allowance removes cash whatever the player
// owns.
TEST_F(MG_Manager_Rolls, WheelCapsTakeCashAndAmazonOff) {
    struct Case {
        const char* name;
        int cash, tokens;
        bool allowanceSpent;
        std::set<int> segments;
    };
    for (const Case& c :
         {Case{"below every cap", 999, 4, false, {0, 1, 2, 3}},
          Case{"cash at its cap", 1000, 4, false, {0, 2, 3}}, Case{"allowance spent", 0, 0, true, {0, 2, 3}},
          Case{"Amazon at its cap", 0, 5, false, {0, 1, 3}}}) {
        SCOPED_TRACE(c.name);
        store().delete_all();
        MG_SaveManager::set_Cash(c.cash);
        MG_SaveManager::set_DiceToken(c.tokens);
        if (c.allowanceSpent)
            MG_SaveManager::set_TodayExtraRewardTimes(0);
        // Comparing sets checks both directions, that a capped segment never comes up and that all
        // the others do. With equal weights, 400 spins make it practically impossible to miss one
        // by chance.
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(manager->Random_WheelReward());
        EXPECT_EQ(seen, c.segments);
        // Segments that are out of play keep their place in the list, so a position in it still
        // equals the segment's index in the configuration.
        EXPECT_EQ(manager->list_index_info.size(), 4u);
    }
}

TEST_F(MG_Manager_Rolls, WheelBoundsBelongToTheEarlierSegment) {
    // Neighbouring ranges share a bound and the earlier segment takes it. With weights 10 and 10,
    // segment 0 wins for x from 0 to 10 and segment 1 from 11 to 19. For the same reason a first
    // segment of weight 0 still wins when x is 0.
    struct Case {
        std::vector<int> weights;
        int x;
        int segment;
    };
    for (const Case& c : {Case{{10, 10}, 0, 0}, Case{{10, 10}, 10, 0}, Case{{10, 10}, 11, 1},
                          Case{{10, 10}, 19, 1}, Case{{0, 10}, 0, 0}, Case{{0, 10}, 1, 1}}) {
        SCOPED_TRACE("weights " + std::to_string(c.weights[0]) + ", " + std::to_string(c.weights[1]) +
                     "; x " + std::to_string(c.x));
        config().MG_Wheel_Configs = {{W::Gold, 100, c.weights[0], 0, 0}, {W::Scratch, 1, c.weights[1], 0, 0}};
        // The seed is set directly before the roll, whose first draw then gives x out of the total
        // weight. Both segments are uncapped and unforced, so nothing else can decide the result.
        SeedSoNextDrawIs(c.weights[0] + c.weights[1], c.x);
        EXPECT_EQ(manager->Random_WheelReward(), c.segment);
        ASSERT_EQ(manager->list_index_info.size(), 2u);
        EXPECT_EQ(manager->list_index_info[1].startIndex, c.weights[0]);
        EXPECT_EQ(manager->list_index_info[1].endIndex, c.weights[0] + c.weights[1]);
    }
}

TEST_F(MG_Manager_Rolls, WheelWithNothingInPlayIsNoSpin) {
    struct Case {
        const char* name;
        std::vector<GameConfig::MG_Wheel_Config> segments;
    };
    // Cash of 5000 is over the cap of 1000, so the cash segment in the second case leaves no
    // weight to draw from. The result -1 is not a valid segment index, and callers can tell it
    // from segment 0.
    MG_SaveManager::set_Cash(5000);
    for (const Case& c :
         {Case{"no segments", {}}, Case{"only a capped cash segment", {{W::Cash, 50, 10, 0, 1000}}}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        config().MG_Wheel_Configs = c.segments;
        EXPECT_EQ(manager->Random_WheelReward(), -1);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Random MG_Wheel Reward Error : no reward random."));
    }
}

// ---------------------------------------------------------------------------------------------
// Slot machine

TEST_F(MG_Manager_Rolls, SlotsCappedKindsFallThroughToTheNextThatHolds) {
    // Caps: cash 1000 cents, diamonds 1000, the gift 2000 cents of cash, cherries 100 fruit tokens,
    // the other fruits 1000.
    struct Case {
        const char* name;
        S weighted; // the only kind with weight
        bool packB;
        int cash, diamonds, fruits;
        bool allowanceSpent;
        S result;
        int minNum, maxNum; // inclusive
    };
    const std::vector<Case> cases{
        {"gold has no cap", S::Gold, false, 5000, 5000, 5000, true, S::Gold, 1234, 1234},
        {"cash", S::Cash, false, 999, 0, 0, false, S::Cash, 5, 5},
        {"capped cash falls to diamonds", S::Cash, false, 1000, 0, 0, false, S::Diamond, 2469, 2469},
        {"capped diamonds fall to the gift", S::Cash, false, 1000, 1000, 0, false, S::Gift, 1, 1},
        {"A mode: the capped gift ends in nothing", S::Cash, false, 2000, 1000, 0, false, S::Null, 0, 0},
        {"B mode: the capped gift falls to cherries", S::Cash, true, 2000, 1000, 0, false, S::Cherry, 1, 1},
        {"the gift needs today's allowance", S::Gift, false, 0, 0, 0, true, S::Null, 0, 0},
        {"A mode: fruits never win", S::Cherry, false, 0, 0, 0, false, S::Null, 0, 0},
        {"B mode: cherries", S::Cherry, true, 0, 0, 0, false, S::Cherry, 1, 1},
        {"B mode: capped cherries fall to oranges", S::Cherry, true, 0, 0, 500, false, S::Orange, 1, 1},
        {"B mode: every fruit capped", S::Cherry, true, 0, 0, 1000, false, S::Null, 0, 0},
        {"B mode: watermelons", S::Watermalen, true, 0, 0, 0, false, S::Watermalen, 1, 1},
        {"the 777 band pays nothing", S::SSS, true, 0, 0, 0, false, S::Null, 0, 0},
        {"nothing", S::Null, true, 0, 0, 0, false, S::Null, 0, 0},
        {"other symbols", S::SS_Other, true, 0, 0, 0, false, S::SS_Other, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().delete_all();
        // A new configuration undoes the weights and caps of the previous row and also empties the
        // lookup by kind, so the edits below are seen by the next spin.
        UseConfig(RollsConfig());
        // Giving all the weight to one kind makes the starting band certain, so the result depends
        // on the caps and the mode alone.
        for (MG_Slots_Config& e : config().MG_Slots_Configs)
            e.weight = e.rewardType == c.weighted ? 10 : 0;
        SlotsEntry(config(), S::Gift).maxCanGetValue = 2000;
        SlotsEntry(config(), S::Cherry).maxCanGetValue = 100;
        // Exact factors show the truncation: 1.2345 x 1000 pays 1234, 0.057 dollars pays 5 cents.
        auto exact = [this](S kind, float factor) {
            SlotsEntry(config(), kind).rewardPercentRangeMin = factor;
            SlotsEntry(config(), kind).rewardPercentRangeMax = factor;
        };
        exact(S::Gold, 1.2345f);
        exact(S::Diamond, 2.4691f);
        exact(S::Cash, 0.057f);
        MG_SaveManager::set_PackB(c.packB);
        MG_SaveManager::set_Cash(c.cash);
        MG_SaveManager::set_Diamond(c.diamonds);
        MG_SaveManager::set_SpecialToken_Fruits(c.fruits);
        if (c.allowanceSpent)
            MG_SaveManager::set_TodayExtraRewardTimes(0);
        // The repetitions guard against a result that holds by luck, and starting num at -1 shows
        // that it is written even when the spin pays 0.
        for (int i = 0; i < 20; ++i) {
            int num = -1;
            EXPECT_EQ(manager->Random_SlotsReward(1000, num), c.result);
            EXPECT_GE(num, c.minNum);
            EXPECT_LE(num, c.maxNum);
        }
    }
}

TEST_F(MG_Manager_Rolls, SlotsInAModeWithEveryCapReachedPayGoldOrNothing) {
    // Cash of 1000 reaches the caps of both cash and the gift, as the gift is also limited by
    // cash, and 1000 diamonds reach theirs.
    MG_SaveManager::set_Cash(1000);
    MG_SaveManager::set_Diamond(1000);
    std::map<S, int> seen;
    for (int i = 0; i < 2000; ++i) {
        int num = -1;
        ++seen[manager->Random_SlotsReward(1000, num)];
    }
    // Gold's band is one tenth, the bands from Cash to Null end in Null, SS_Other keeps its tenth.
    EXPECT_EQ(seen.size(), 3u);
    // Of 2000 spins about 200 are expected for Gold, 1600 for Null and 200 for SS_Other, so the
    // limits leave ample room for chance. The size is checked before these lines because indexing
    // the map would add an absent kind.
    EXPECT_GT(seen[S::Gold], 100);
    EXPECT_GT(seen[S::Null], 1400);
    EXPECT_GT(seen[S::SS_Other], 100);
    // The lookup holds one entry for each rolled kind and does not grow with the number of spins.
    EXPECT_EQ(manager->dic_type_slotsConfigs.size(), 10u);
}

TEST_F(MG_Manager_Rolls, SlotsForcedSpinsInBModeIgnoreCaps) {
    for (MG_Slots_Config& e : config().MG_Slots_Configs)
        e.weight = e.rewardType == S::Gift ? 10 : 0; // an unforced spin pays a gift
    // The listed numbers are compared with the count of spins already played, so 0 means the very
    // first spin. This differs from the wheel, where the first spin is 1. Spin 6 is listed by both
    // Null and SS_Other, and SS_Other is the one that must win.
    SlotsEntry(config(), S::Gold).rewardThisWhereIndex = {0};
    SlotsEntry(config(), S::Null).rewardThisWhereIndex = {1, 6};
    SlotsEntry(config(), S::Cash).rewardThisWhereIndex = {2};
    // The factors are dollars, so the forced cash spin pays 5 to 29 cents, the upper end of 30
    // being exclusive.
    SlotsEntry(config(), S::Cash).rewardPercentRangeMin = 0.05f;
    SlotsEntry(config(), S::Cash).rewardPercentRangeMax = 0.30f;
    SlotsEntry(config(), S::SSS).rewardThisWhereIndex = {3};
    SlotsEntry(config(), S::Cherry).rewardThisWhereIndex = {4};
    SlotsEntry(config(), S::SS_Other).rewardThisWhereIndex = {6};
    MG_SaveManager::set_Cash(5000);                // cash and gift capped
    MG_SaveManager::set_SpecialToken_Fruits(5000); // fruits capped
    struct Case {
        // The rows for A mode repeat spins 0 and 2, where the forced kinds must have no effect.
        // Those spins land in the gift band, find the gift capped and end in Null. In B mode the
        // same spins pay gold, 500 to 3000 for a base of 1000, and cash.
        bool packB;
        int spin;
        S result;
        int minNum, maxNum; // inclusive
    };
    // Spin counts only grow, so the cases go up.
    for (const Case& c :
         {Case{false, 0, S::Null, 0, 0}, Case{true, 0, S::Gold, 500, 3000}, Case{true, 1, S::Null, 0, 0},
          Case{false, 2, S::Null, 0, 0}, Case{true, 2, S::Cash, 5, 29}, Case{true, 3, S::Null, 0, 0},
          Case{true, 4, S::Cherry, 1, 1}, Case{true, 6, S::SS_Other, 0, 0}}) {
        SCOPED_TRACE(std::string(c.packB ? "B" : "A") + " mode, spin " + std::to_string(c.spin));
        MG_SaveManager::set_PackB(c.packB);
        MG_SaveManager::set_SlotsTotalPlayTimes(c.spin);
        // A smaller count than the stored one would not be taken over, so this check catches rows
        // put in the wrong order.
        ASSERT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), c.spin);
        int num = -1;
        EXPECT_EQ(manager->Random_SlotsReward(1000, num), c.result);
        EXPECT_GE(num, c.minNum);
        EXPECT_LE(num, c.maxNum);
    }
    // With the cash and gift caps reached, an unforced spin in the gift band ends in nothing.
    MG_SaveManager::set_PackB(true);
    // No kind lists spin 7, so the weights decide again. The fruits are capped too, and even in B
    // mode nothing is left to catch the win.
    MG_SaveManager::set_SlotsTotalPlayTimes(7);
    ASSERT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 7);
    int num = -1;
    EXPECT_EQ(manager->Random_SlotsReward(1000, num), S::Null);
}

// ---------------------------------------------------------------------------------------------
// Draw order: a seeded run repeats only if every roll draws in the same order. Each case replays
// the generator by hand; pools of different sizes make a swapped pair of draws show.

TEST_F(MG_Manager_Rolls, RollsDrawInTheirFixedOrder) {
    // The rates 0, 1, 0 make gold certain. The pools have three amounts and five multiples, and
    // the multiples run from 1 to 5 so that the replay can turn a drawn index into a multiple by
    // adding 1.
    auto& jackpot = config().MG_Dice_JackpotConfigs[0];
    jackpot = {0, 1, 0, {11, 12, 13}, {5}, {1, 2, 3, 4, 5}};
    auto& props = config().MG_Dice_SpecialPropsConfigs[0];
    props.minCashReward = 10;
    props.maxCashReward = 17;
    props.cashMutiple = {1, 2, 3, 4, 5};
    auto& band = config().MG_Scratch_Configs[0];
    band.minCash = 10;
    band.maxCash = 17;
    band.minScratchTimes = 2;
    band.maxScratchTimes = 9;
    // With all the weight of 10 on cash, the band draw has a total of 10 and a known outcome,
    // which lets the replay ignore its value.
    for (MG_Slots_Config& e : config().MG_Slots_Configs)
        e.weight = e.rewardType == S::Cash ? 10 : 0;
    SlotsEntry(config(), S::Cash).rewardPercentRangeMin = 0.05f;
    SlotsEntry(config(), S::Cash).rewardPercentRangeMax = 0.30f;

    // The roll goes through the manager, and the replay makes the same draws straight from the
    // generator. Both return their numbers as floats so that one comparison serves every case.
    struct Case {
        const char* name;
        std::function<std::vector<float>(MG_Manager&)> roll;
        std::function<std::vector<float>(engine::Random&)> replay;
    };
    const std::vector<Case> cases{
        {"dice slots: rate, amount, multiple",
         [](MG_Manager& m) {
             bool isGold = false;
             float mutiple = 0;
             const int amount = m.Random_DiceSlotsReward(isGold, mutiple);
             return std::vector<float>{static_cast<float>(amount), mutiple};
         },
         [](engine::Random& r) {
             // The value is not needed because gold is certain, but the draw must still be made,
             // since otherwise the two draws after it would read the wrong numbers.
             r.rand_float(0, 1);
             const int amount = std::vector<int>{11, 12, 13}[static_cast<std::size_t>(r.rand_int(0, 3))];
             const float mutiple = static_cast<float>(r.rand_int(0, 5) + 1);
             return std::vector<float>{static_cast<float>(amount), mutiple};
         }},
        {"cash brick: amount, multiple",
         [](MG_Manager& m) {
             m.Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Cash);
             return std::vector<float>{static_cast<float>(m.RewardNum), m.RewardMutiple};
         },
         [](engine::Random& r) {
             // A brick's kind is given by the caller, so no rate is drawn and the amount comes
             // first.
             const int amount = r.rand_int(10, 17);
             const float mutiple = static_cast<float>(r.rand_int(0, 5) + 1);
             return std::vector<float>{static_cast<float>(amount), mutiple};
         }},
        {"scratch cash card: amount, next gap",
         [](MG_Manager& m) {
             // A count of 100 makes the card due for cash, so no draw is spent on choosing between
             // gold and 777.
             MG_SaveManager::set_ScratchedTimes(100);
             int type = 0;
             const int amount = m.Random_ScratchCardReward(type);
             return std::vector<float>{static_cast<float>(amount),
                                       static_cast<float>(MG_SaveManager::ScratchRewardCashAsTimeIndex())};
         },
         [](engine::Random& r) {
             const int amount = r.rand_int(10, 17);
             const int gap = r.rand_int(2, 9);
             return std::vector<float>{static_cast<float>(amount), static_cast<float>(gap)};
         }},
        {"slots cash: band, amount",
         [](MG_Manager& m) {
             int num = 0;
             m.Random_SlotsReward(1000, num);
             return std::vector<float>{static_cast<float>(num)};
         },
         [](engine::Random& r) {
             // The band is drawn first and its value dropped. The factors 0.05 and 0.30 become
             // whole cents before the amount is drawn, which is why the next draw uses the bounds
             // 5 and 30.
             r.rand_int(0, 10);
             return std::vector<float>{static_cast<float>(r.rand_int(5, 30))};
         }},
    };
    // The cash brick asks for a pop-up on each roll, and holding the queue keeps those panels from
    // opening during the comparison.
    HoldPopUpQueue();
    auto& random = engine::Random::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The generator is set back to the same seed between the roll and its replay. Twenty seeds
        // are used because a wrong order could still give equal numbers for a single one.
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            random.seed(seed);
            const std::vector<float> rolled = c.roll(*manager);
            random.seed(seed);
            EXPECT_EQ(rolled, c.replay(random)) << "seed " << seed;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// No configuration: every roll reports once and gives its neutral result

TEST_F(MG_Manager_Rolls, WithoutAConfigEveryRollReportsAndStaysNeutral) {
    // Each row holds the expected error text and a call that checks its own neutral result. The
    // outputs start with other values, such as 5 or 9, to prove that they are overwritten.
    struct Case {
        const char* text;
        std::function<void(MG_Manager&)> roll;
    };
    const std::vector<Case> cases{
        {"Get DiceRewardRangeIndex Error : config is not loaded.",
         [](MG_Manager& m) { EXPECT_EQ(m.Get_Config_DiceRewardRangeIndex(), 0); }},
        {"Get NextGiftStep Error : config is not loaded.",
         [](MG_Manager& m) { EXPECT_EQ(m.Get_Config_NextGiftStep(), 1); }},
        {"Get MG_DicBrickConfig Error : config is not loaded.",
         [](MG_Manager& m) { EXPECT_TRUE(m.Get_Config_DiceBrick().empty()); }},
        {"Get MG_WheelReward Error : config is not loaded.",
         [](MG_Manager& m) {
             std::vector<int> nums{1, 2};
             EXPECT_TRUE(m.Get_Config_WheelReward(nums).empty());
             EXPECT_TRUE(nums.empty());
         }},
        {"Random DiceOrExtraReward Error : config is not loaded.",
         [](MG_Manager& m) {
             // The reward number keeps its starting value of 1 and no pop-up is asked for, so the
             // player is never shown a reward that was not rolled.
             m.Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
             EXPECT_EQ(m.RewardNum, 1);
             EXPECT_TRUE(MG_UIManager::Instance->Queue_PopPanel.empty());
         }},
        {"Random DiceSlotsReward Error : config is not loaded.",
         [](MG_Manager& m) {
             bool isGold = false;
             float mutiple = 5;
             EXPECT_EQ(m.Random_DiceSlotsReward(isGold, mutiple), 0);
             EXPECT_TRUE(isGold);
             EXPECT_EQ(mutiple, 0);
         }},
        {"Random ScratchReward Error : config is not loaded.",
         [](MG_Manager& m) {
             int type = 9;
             EXPECT_EQ(m.Random_ScratchCardReward(type), 1);
             EXPECT_EQ(type, 0);
             // Without a configuration the card is not counted, whereas an empty list of bands in
             // a loaded configuration does count it.
             EXPECT_EQ(MG_SaveManager::ScratchedTimes(), 0);
         }},
        {"Random MG_Wheel Reward Error : config is not loaded.",
         [](MG_Manager& m) {
             // A leftover range is planted to show that the list is emptied even when the roll
             // gives up early.
             m.list_index_info.push_back({true, 0, 1});
             EXPECT_EQ(m.Random_WheelReward(), -1);
             EXPECT_TRUE(m.list_index_info.empty());
         }},
        {"Random SlotsReward Error : config is not loaded.",
         [](MG_Manager& m) {
             int num = 9;
             EXPECT_EQ(m.Random_SlotsReward(1000, num), S::Null);
             EXPECT_EQ(num, 0);
         }},
    };
    UseConfig(std::nullopt);
    // With the worker held, an empty queue means that nothing was requested, and not that a
    // request was already taken.
    HoldPopUpQueue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.clear();
        c.roll(*manager);
        // Exactly one error is expected even where one getter builds on another, as the gift step
        // does on the cash level, so the outer call has to stop before it asks the inner one.
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Error, c.text));
    }
}

} // namespace
} // namespace VevozuVuzeve
