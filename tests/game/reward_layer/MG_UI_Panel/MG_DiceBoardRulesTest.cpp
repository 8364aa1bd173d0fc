// The dice board's rules with a fixed seed: which faces a roll can show, the lap end, the
// weighted shares, the caps, and dealing boards.
#include "reward_layer/MG_UI_Panel/MG_DiceBoardRules.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using VevozuVuzeve::GameConfig::MG_Dice_BrickConfig;
using VevozuVuzeve::UI::MG_DiceBoardRules;
using Kind = VevozuVuzeve::GameConfig::MG_Dice_BrickType;

namespace {

// Gives the six kinds 0 to 5 one common rule: counts 1 and 3, the same weight, and a cap of 1000.
// Tests that pass 0 cash and 0 tokens stay far below that cap, so weight alone decides which kinds
// can be rolled. Passing 0 starts from a table where no kind can be rolled, and a test then raises
// the kinds it needs.
MG_DiceBoardRules::BrickConfigs Configs(int weight = 10) {
    MG_DiceBoardRules::BrickConfigs c;
    for (int k = 0; k < 6; ++k)
        c[static_cast<Kind>(k)] = {static_cast<Kind>(k), 1, 3, weight, 1000};
    return c;
}

// Turns each digit into its value by subtracting '0', without checking length or range. "19"
// becomes {1, 9}, so boards with a wrong kind or a wrong size can be written too. A negative value
// has no digit, and such a board has to be given as a list.
std::vector<int> Board(const std::string& digits) {
    std::vector<int> b;
    for (char ch : digits)
        b.push_back(ch - '0');
    return b;
}

// Reseeds the shared random generator before each test, so a test draws the same rolls whichever
// tests ran before it. The log capture is a member and therefore new for each test, which lets a
// test count errors from zero.
class DiceRulesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::random().seed(7); }
    engine::LogCapture log;
};

TEST_F(DiceRulesTest, FacesOneToFiveBelowBrickTwentyAndTheLapEndFromThere) {
    // A mixed board: every kind somewhere.
    const auto board = Board("50123401234012340123401234");
    // Brick 24 is the last start: 25 is not landed on and 26 is the lap end. From 19 the reach is
    // 20 to 24, and from 20 it is 21 to 24 plus 26, which is a step of 6.
    for (int c = 0; c <= 24; ++c) {
        std::set<int> steps;
        for (int i = 0; i < 300; ++i) {
            auto landing = MG_DiceBoardRules::ChooseLanding(board, c, Configs(), 0, 0);
            steps.insert(landing.step);
            // The board holds indices 0 to 25, so a landing on 26 must be handled before the
            // lookup below, which would otherwise read past the end.
            if (c + landing.step == 26)
                EXPECT_EQ(landing.kind, Kind::Empty) << "the lap end lands on no brick";
            else
                EXPECT_EQ(board[static_cast<std::size_t>(c + landing.step)], static_cast<int>(landing.kind));
            EXPECT_NE(c + landing.step, 25) << "brick 25 is never landed on";
        }
        SCOPED_TRACE("from brick " + std::to_string(c));
        EXPECT_GE(*steps.begin(), 1);
        if (c < 20) {
            EXPECT_LE(*steps.rbegin(), 5);
        } else {
            // From brick 20 the lap end is one of five kinds of equal weight, a chance of 1/5 per
            // roll, so 300 rolls are ample to see it.
            EXPECT_TRUE(steps.count(26 - c)) << "the lap end is a candidate";
            EXPECT_LE(*steps.rbegin(), 26 - c);
        }
    }
    // From brick 24 the only result is the lap end.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(MG_DiceBoardRules::ChooseLanding(board, 24, Configs(), 0, 0).step, 2);
}

TEST_F(DiceRulesTest, NoWeightedCandidateIsTheStepIsZeroError) {
    auto configs = Configs();
    configs[Kind::Empty].weight = 0;
    // From brick 24 the lap end is the sole candidate and it is weighed as Empty, so a zero weight
    // there leaves nothing to choose. Empty is also the kind of a normal lap end; the step of 0 is
    // what tells a failed roll from it.
    auto landing = MG_DiceBoardRules::ChooseLanding(Board("51111111111111111111111111"), 24, configs, 0, 0);
    EXPECT_EQ(landing.step, 0);
    EXPECT_EQ(landing.kind, Kind::Empty);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Random MG_DiceStep Error : step is zero."));
}

TEST_F(DiceRulesTest, EqualWeightsShareByKindNotByBrickCount) {
    // Two Gold and three Scratch bricks ahead, both kinds weighing 10.
    const auto board = Board("51133355555555555555555555");
    // All weights start at 0, which removes the other kinds. Gold and Scratch then hold 10 of 20
    // each: Gold's half over two bricks gives 1/4 per brick, Scratch's half over three gives 1/6.
    // Sharing by brick would give 1/5 each, and both real shares differ from that by more than the
    // tolerance of 0.02.
    auto configs = Configs(0);
    configs[Kind::Gold].weight = 10;
    configs[Kind::Scratch].weight = 10;
    std::map<int, int> perBrick;
    constexpr int rolls = 12000;
    for (int i = 0; i < rolls; ++i)
        ++perBrick[MG_DiceBoardRules::ChooseLanding(board, 0, configs, 0, 0).step];
    // 12000 rolls: the standard error of a share is below 0.005, so 0.02 cannot flake.
    for (int step : {1, 2})
        EXPECT_NEAR(perBrick[step] / double(rolls), 1.0 / 4, 0.02) << "Gold brick " << step;
    for (int step : {3, 4, 5})
        EXPECT_NEAR(perBrick[step] / double(rolls), 1.0 / 6, 0.02) << "Scratch brick " << step;
}

TEST_F(DiceRulesTest, CashAndTokenBricksAreNoCandidatesAtTheirCaps) {
    // Cash lies on bricks 1 to 4 and Gold on 5, the whole reach from brick 0. The tokens begin at
    // brick 6, one past it. Gold keeps a roll possible when Cash is capped.
    const auto board = Board("50000144444555555555555555");
    auto configs = Configs();
    configs[Kind::Cash].maxCanGetValue = 500;
    configs[Kind::Amazon].maxCanGetValue = 3;
    struct Case {
        int cash, tokens;
        bool cashAhead, tokensAhead;
    };
    // The cap is reached at equality: 499 of 500 leaves Cash in, 500 takes it out, and 700 keeps
    // it out. The case with 3 tokens shows that a full token cap does not affect Cash.
    for (const Case& c : {Case{499, 2, true, false}, Case{500, 2, false, false}, Case{0, 3, true, false},
                          Case{700, 99, false, false}}) {
        std::set<Kind> kinds;
        for (int i = 0; i < 400; ++i)
            kinds.insert(MG_DiceBoardRules::ChooseLanding(board, 0, configs, c.cash, c.tokens).kind);
        EXPECT_EQ(kinds.count(Kind::Cash) == 1, c.cashAhead) << "cash " << c.cash;
        EXPECT_TRUE(kinds.count(Kind::Gold)) << "Gold is always a candidate";
        EXPECT_FALSE(kinds.count(Kind::Amazon)) << "no token brick within reach";
    }
    // Tokens ahead: reachable below the cap only.
    const auto tokenBoard = Board("54444111115555555555555555");
    // Here tokens fill bricks 1 to 4 and Gold stands on 5, so the roll still has a landing when 3
    // of 3 tokens shut the token bricks out.
    for (auto [tokens, reachable] : {std::pair{2, true}, std::pair{3, false}}) {
        std::set<Kind> kinds;
        for (int i = 0; i < 400; ++i)
            kinds.insert(MG_DiceBoardRules::ChooseLanding(tokenBoard, 0, configs, 0, tokens).kind);
        EXPECT_EQ(kinds.count(Kind::Amazon) == 1, reachable) << "tokens " << tokens;
    }
}

TEST_F(DiceRulesTest, DealtBoardsKeepBrickZeroEmptyAndTheCounts) {
    MG_DiceBoardRules::BrickConfigs configs;
    // The second and third numbers are a count range without its upper end: 6 and 10 deal 6 to 9
    // Gold bricks. Even the largest counts, 9 + 3 + 3 + 3 + 1 = 19, fit the 25 free bricks, which
    // is why no error may be logged.
    configs[Kind::Gold] = {Kind::Gold, 6, 10, 40, 0};
    configs[Kind::Cash] = {Kind::Cash, 1, 4, 30, 49500};
    configs[Kind::Slots] = {Kind::Slots, 2, 4, 20, 0};
    configs[Kind::Scratch] = {Kind::Scratch, 2, 4, 20, 0};
    configs[Kind::Amazon] = {Kind::Amazon, 1, 2, 10, 95};
    configs[Kind::Empty] = {Kind::Empty, 0, 0, 15, 0};
    for (bool packB : {false, true}) {
        for (int i = 0; i < 200; ++i) {
            const auto board = MG_DiceBoardRules::DealBoard(configs, packB);
            // Stops the test on a board of the wrong size, before the index and the counts below
            // rely on it.
            ASSERT_TRUE(MG_DiceBoardRules::IsUsableBoard(board));
            EXPECT_EQ(board[0], static_cast<int>(Kind::Empty));
            std::map<int, int> count;
            for (int v : board)
                ++count[v];
            EXPECT_GE(count[1], 6);
            EXPECT_LE(count[1], 9);
            EXPECT_GE(count[0], 1);
            EXPECT_LE(count[0], 3);
            EXPECT_EQ(count[4], packB ? 1 : 0) << "tokens only in B mode";
        }
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST_F(DiceRulesTest, CountsBeyondTheBoardStopDealingWithAnError) {
    // A damaged configuration asks for 30 Gold bricks; the 25 free ones fill and the dealing stops.
    MG_DiceBoardRules::BrickConfigs configs;
    // 30 and 31 leave 30 as the one possible count, so the logged "25 of 30" does not depend on
    // the seed.
    configs[Kind::Gold] = {Kind::Gold, 30, 31, 40, 0};
    configs[Kind::Cash] = {Kind::Cash, 2, 3, 30, 49500};
    const auto board = MG_DiceBoardRules::DealBoard(configs, false);
    ASSERT_EQ(board.size(), 26u);
    EXPECT_EQ(board[0], static_cast<int>(Kind::Empty));
    // 25 Gold bricks and the empty brick 0 make up all 26, so no Cash brick was dealt and no Gold
    // brick was overwritten.
    EXPECT_EQ(std::count(board.begin(), board.end(), static_cast<int>(Kind::Gold)), 25);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no free brick left for Gold (25 of 30)"));
}

// The bad boards break one rule each: a value above 5, a length of 25, and a value below 0. A
// check that loses one of its conditions fails on its own case.
TEST(DiceBoardCheck, OnlyTwentySixKindsOfZeroToFiveAreUsable) {
    EXPECT_TRUE(MG_DiceBoardRules::IsUsableBoard(Board("50123450123450123450123450")));
    EXPECT_FALSE(MG_DiceBoardRules::IsUsableBoard(Board("50123450123450123450123459"))) << "9 is no kind";
    EXPECT_FALSE(MG_DiceBoardRules::IsUsableBoard(Board("5012345012345012345012345"))) << "25 bricks";
    EXPECT_FALSE(MG_DiceBoardRules::IsUsableBoard({5, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                  1, 1, 1}));
}

} // namespace
