// The dice board over its shipped layout: rolls, hops, landings, the lap end, the texts, the
// energy clock and the faults a damaged store or configuration must not turn into a dead board.
#include "game/reward_layer/MG_UI_Panel/DiceTestSupport.h"

#include "engine/resources/Sprite.h"
#include "engine/ui/FrameAnimator.h"
#include "reward_layer/MG_UI_Panel/MG_DiceBoardRules.h"
#include "reward_layer/MG_AudioService.h"

#include <gtest/gtest.h>

using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::Audio::MG_AudioStandIn;
using VevozuVuzeve::Audio::MG_PlayAudioType;
using VevozuVuzeve::UI::MG_GamePanelType;
using Kind = VevozuVuzeve::GameConfig::MG_Dice_BrickType;

namespace {

// Adds readers for sounds, sprites and brick positions to the shared dice fixture. The tests store
// a board and a step first and call ShowDice afterwards, because the panel takes up the saved
// state when it is shown.
class DiceBoardTest : public DiceFixture {
protected:
    int sounds(MG_PlayAudioType type) const {
        auto* audio = dynamic_cast<MG_AudioStandIn*>(VevozuVuzeve::Audio::MG_AudioService::Current());
        return audio ? static_cast<int>(std::count(audio->played.begin(), audio->played.end(), type)) : -1;
    }
    // An absent image or sprite reads as "none", so a comparison fails with a readable name rather
    // than a null access.
    std::string sprite(const engine::Image* image) const {
        return image && image->sprite() ? image->sprite()->name : "none";
    }
    // The position is local to the brick's parent and is compared directly with the marker's local
    // position, so markers and bricks have to share one coordinate space.
    engine::Vec3 brick(Dice* dice, int i) const { return dice->img_Bricks[static_cast<std::size_t>(i)]->node()->local_position(); }
};

TEST_F(DiceBoardTest, ARollSpendsEnergyHopsToItsBrickAndOpensTheReward) {
    // With one kind along the path the result is Gold whichever distance is rolled, so the test
    // needs no particular seed.
    store().set_string(SaveManager::Save_DiceRewardEveryBrick_Key, BoardOf('1'));
    Dice* dice = ShowDice();
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->text_RollNum->text(), "20 / 20");
    EXPECT_EQ(dice->text_GiftNum->text(), "Next in <color=#7CFFBB>2</color> rolls");
    // Drops what was traced while the board opened, so the later trace check sees just what the
    // roll caused.
    clear_trace();

    dice->OnRollButtonClick();
    EXPECT_FALSE(manager->canChangeGame) << "the game lock holds while the die rolls";
    EXPECT_EQ(SaveManager::DiceLife(), 19);
    EXPECT_EQ(SaveManager::DiceTotalPlayTimes(), 1);
    EXPECT_EQ(SaveManager::DiceNextGiftTime(), 1);
    EXPECT_EQ(dice->text_RollNum->text(), "19 / 20");
    // Fatal checks, because the distance becomes a frame count further down. From brick 0 the
    // reach is 1 to 5.
    ASSERT_GE(dice->nextStep, 1);
    ASSERT_LE(dice->nextStep, 5);
    EXPECT_EQ(dice->_moveOverReward, Kind::Gold);
    const int step = dice->nextStep;

    // The die rolls until its animation ends, then shows the face of the distance.
    while (dice->ac_Dice->enabled())
        frames(1);
    // The face sprites count from 0, so a distance of 1 shows face 0 and a distance of 5 shows
    // face 4.
    EXPECT_EQ(sprite(dice->img_Dice), "MG_Sprites_Dice" + std::to_string(step - 1));
    EXPECT_FALSE(dice->ac_Dice->get_bool("RollStart"));

    // Each hop takes 0.25 s of real time (15 frames), rising 50 units at mid-hop.
    frames(8);
    const engine::Vec3 mid = dice->trans_CurrentStep->local_position();
    const engine::Vec3 a = brick(dice, 0), b = brick(dice, 1);
    // Progress after 8 of 15 frames is 8 x 4 / 60 = 0.533. That is just past the middle, so the
    // marker is falling and its height is 100 x (1 - 0.533) = 46.7 over the straight line.
    const float p = 8 * 4.0f / 60.0f;
    EXPECT_NEAR(mid.x, a.x + (b.x - a.x) * p, 0.01);
    EXPECT_NEAR(mid.y, a.y + (b.y - a.y) * p + 100 * (1 - p), 0.01);
    // Frame 14 of the hop: the brick must still show its gold face, and the next frame completes
    // the hop and changes it.
    frames(6);
    EXPECT_EQ(sprite(dice->img_Bricks[1]), "MG_Sprite_DiceGold");
    EXPECT_TRUE(dice->IsMoving());
    frames(1);
    EXPECT_EQ(sprite(dice->img_Bricks[1]), "MG_Sprites_DiceOldBrick") << "a reached brick turns old";
    // The first hop is already done. For a distance of 3 this runs 29 frames, checks that the
    // marker still moves, and ends on frame 30. For a distance of 1 the count would be -1, and
    // there is nothing left to wait for.
    if (step > 1) {
        frames(15 * (step - 1) - 1);
        EXPECT_TRUE(dice->IsMoving());
        frames(1);
    }
    EXPECT_FALSE(dice->IsMoving()) << "landed after exactly " << step << " hops";
    EXPECT_TRUE(manager->canChangeGame);
    // Compared exactly and not with a tolerance: the marker has to be set onto its brick at the
    // end, or rounding would add up from hop to hop.
    EXPECT_EQ(dice->trans_CurrentStep->local_position(), brick(dice, step)) << "the marker rests on its brick";
    EXPECT_EQ(SaveManager::DiceCurrentStep(), step);
    frames(5);
    EXPECT_TRUE(traced("enter Reward AdRandom Gold")) << "the gold reward pop-up opens";
    EXPECT_EQ(sounds(MG_PlayAudioType::SpinDice), 1);
    const auto events = analytics.Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.name == "stage_end"; }), 1);
}

TEST_F(DiceBoardTest, EachLandingKindOpensItsOwnFollowUp) {
    struct Case {
        char kind;
        const char* expected;
    };
    // Each board has one kind, so the landing kind is fixed before the roll. The empty kind '5'
    // opens no pop-up; its sign is the call for the menu guide. Gold is covered by the test before
    // this one.
    for (const Case& c : {Case{'0', "enter CashReward"}, Case{'2', "enter MG_PopPanel_DiceSlots"},
                          Case{'3', "enter Reward AdDouble ScratchTicket 1"}, Case{'4', "enter Reward AdClaim Amazon 1"},
                          Case{'5', "menu guide"}}) {
        SCOPED_TRACE(std::string("kind ") + c.kind);
        // The framework has already run SetUp once, so the first pass tears that down before
        // building afresh. Each pass leaves one SetUp open, which the framework's own TearDown
        // closes at the end. Energy, step and open pop-ups therefore do not leak from one kind to
        // the next.
        TearDown();
        SetUp();
        store().set_string(SaveManager::Save_DiceRewardEveryBrick_Key, BoardOf(c.kind));
        Dice* dice = ShowDice();
        ASSERT_NE(dice, nullptr);
        clear_trace();
        RollAndSettle(dice);
        frames(30);
        // The slot machine is recognised by its entry in the loaded panels and not by a trace
        // line. The text is wrapped in a string because comparing two character pointers would
        // compare addresses.
        if (std::string(c.expected) == "enter MG_PopPanel_DiceSlots")
            EXPECT_TRUE(ui->LoadedPanel_Dic.count(7)) << "the slot machine opened";
        else
            EXPECT_TRUE(traced(c.expected)) << c.expected;
    }
}

TEST_F(DiceBoardTest, TheLapEndResetsTheBoardAndGrantsTheExtraReward) {
    // From 24 the only landing is 26, the lap end, so one roll is sure to finish the lap.
    store().set_int(SaveManager::Save_DiceStep_Key, 24);
    store().set_int(SaveManager::Save_CurrentBgIndex_Key, 3);
    store().set_string(SaveManager::Save_DiceRewardEveryBrick_Key, BoardOf('1'));
    SaveManager::set_TodayExtraRewardTimes(3);
    Dice* dice = ShowDice();
    ASSERT_NE(dice, nullptr);
    // Bricks up to and including the stored step open as old ones, and those after it show their
    // kind: 24 is old, 25 is still gold.
    EXPECT_EQ(sprite(dice->img_Bricks[24]), "MG_Sprites_DiceOldBrick");
    EXPECT_EQ(sprite(dice->img_Bricks[25]), "MG_Sprite_DiceGold");
    clear_trace();

    RollAndSettle(dice);
    EXPECT_EQ(dice->nextStep, 2) << "from brick 24 only the lap end is possible";
    EXPECT_EQ(SaveManager::DiceCurrentStep(), 0);
    EXPECT_EQ(SaveManager::CurrentBgIndex(), 0) << "the background wraps after 3";
    EXPECT_EQ(dice->trans_CurrentStep->local_position(), brick(dice, 0));
    const auto stored = SaveManager::DiceRewardEveryBrick();
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(*stored, std::vector<int>(dice->brick_reward.size(), 1)) << "a new board was dealt";
    // The saved board and the one in memory must change together, or the next start would show
    // other bricks than the ones being played.
    EXPECT_EQ(*stored, dice->brick_reward);
    // The kind is the index into the sprite table. The check includes brick 24, which showed the
    // old-brick sprite before the lap ended, so it also proves that passed bricks are redrawn.
    for (int i = 1; i <= 25; ++i)
        EXPECT_EQ(dice->img_Bricks[static_cast<std::size_t>(i)]->sprite(),
                  dice->sp_BrickTypes[static_cast<std::size_t>((*stored)[static_cast<std::size_t>(i)])])
            << "brick " << i << " shows its new kind";
    frames(10);
    EXPECT_TRUE(traced("enter Gift")) << "the lap grants the extra reward";
    EXPECT_FALSE(traced("enter Reward")) << "the lap end pays no brick";
    EXPECT_FALSE(manager->willRateus) << "rate-us is only due in B mode";
}

TEST_F(DiceBoardTest, TheLapEndWithoutExtraRewardsAsksForARatingInBMode) {
    store().set_int(SaveManager::Save_DiceStep_Key, 22);
    store().set_string(SaveManager::Save_DiceRewardEveryBrick_Key, BoardOf('5'));
    SaveManager::set_TodayExtraRewardTimes(0);
    SaveManager::set_PackB(true);
    Dice* dice = ShowDice();
    ASSERT_NE(dice, nullptr);
    // Changed after ShowDice because the weights belong to the shown panel. All bricks ahead are
    // empty, and the lap end is weighed as Empty too, so this weight makes each of them reachable.
    dice->dic_DiceConfig[Kind::Empty].weight = 10;
    clear_trace();
    // The empty bricks 23, 24 and the lap end: roll until the lap ends.
    for (int i = 0; i < 10 && SaveManager::DiceCurrentStep() != 0; ++i)
        RollAndSettle(dice);
    ASSERT_EQ(SaveManager::DiceCurrentStep(), 0);
    frames(10);
    EXPECT_TRUE(traced("enter Rateus"));
}

TEST_F(DiceBoardTest, NoEnergyOpensTheEnergyPurchaseAndSpendsNothing) {
    SaveManager::set_DiceLife(0);
    Dice* dice = ShowDice();
    ASSERT_NE(dice, nullptr);
    dice->OnRollButtonClick();
    frames(30);
    EXPECT_TRUE(ui->LoadedPanel_Dic.count(static_cast<int>(VevozuVuzeve::UI::MG_PopPanelType::BuyDiceEnergy)));
    // The value has to stay at 0 and not go to -1, and the lock must be free again so that the
    // player can go on after the offer.
    EXPECT_EQ(SaveManager::DiceLife(), 0);
    EXPECT_EQ(SaveManager::DiceCurrentStep(), 0);
    EXPECT_TRUE(manager->canChangeGame);
    EXPECT_EQ(sounds(MG_PlayAudioType::SpinDice), 1) << "the dice sound plays all the same";

    // While the lock is held a click only plays the sound.
    manager->canChangeGame = false;
    // Five points are available now, so the held lock is the one reason why this click spends
    // nothing.
    SaveManager::set_DiceLife(5);
    dice->OnRollButtonClick();
    EXPECT_EQ(SaveManager::DiceLife(), 5);
    EXPECT_EQ(sounds(MG_PlayAudioType::SpinDice), 2);
}

TEST_F(DiceBoardTest, ARollWithoutAWeightedCandidateReleasesTheLock) {
    store().set_int(SaveManager::Save_DiceStep_Key, 24);
    store().set_string(SaveManager::Save_DiceRewardEveryBrick_Key, BoardOf('1'));
    Dice* dice = ShowDice();
    ASSERT_NE(dice, nullptr);
    // On brick 24 the lap end is the only candidate and uses this weight, so the roll comes back
    // with step 0. The click has already taken the lock and a point by then. No hop follows that
    // could release the lock, so the failed roll has to do it itself.
    dice->dic_DiceConfig[Kind::Empty].weight = 0;
    const engine::Vec3 before = dice->trans_CurrentStep->local_position();

    RollAndSettle(dice);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Random MG_DiceStep Error : step is zero."));
    EXPECT_EQ(dice->nextStep, 0);
    EXPECT_EQ(SaveManager::DiceLife(), 19) << "the spent point stays spent";
    EXPECT_TRUE(manager->canChangeGame) << "the menu and the roll button work again";
    EXPECT_FALSE(dice->IsMoving());
    EXPECT_EQ(dice->trans_CurrentStep->local_position(), before);
    EXPECT_EQ(SaveManager::DiceCurrentStep(), 24);

    // With a weight again the same panel can reach the lap end, which shows that the failed roll
    // left no state behind that blocks the next one.
    dice->dic_DiceConfig[Kind::Empty].weight = 15;
    RollAndSettle(dice);
    EXPECT_EQ(SaveManager::DiceCurrentStep(), 0) << "the next roll plays";
}

TEST_F(DiceBoardTest, DamagedStoredBoardsAndStepsAreReplaced) {
    struct Case {
        const char* board;
        int step;
        const char* logged;
    };
    // One fault per case: a digit outside the kinds, a character that is no digit, and step 25, on
    // which no roll ends. The message tells which check caught it, since a replaced board looks
    // the same in the first two cases.
    for (const Case& c : {Case{"51111111111117111111111111", 3, "outside 0..5; a new board is dealt"},
                          Case{"5111111111111111111111111x", 3, "is damaged, read as absent"},
                          Case{"51111111111111111111111111", 25, "stored step 25 is out of the path"}}) {
        SCOPED_TRACE(c.board);
        TearDown();
        SetUp();
        store().set_string(SaveManager::Save_DiceRewardEveryBrick_Key, c.board);
        store().set_int(SaveManager::Save_DiceStep_Key, c.step);
        Dice* dice = ShowDice();
        ASSERT_NE(dice, nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        const auto stored = SaveManager::DiceRewardEveryBrick();
        // Must hold before the optional is read below.
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(VevozuVuzeve::UI::MG_DiceBoardRules::IsUsableBoard(*stored));
        // A usable board in the store is not enough; the roll shows that the panel plays on it and
        // gives the lock back.
        RollAndSettle(dice);
        EXPECT_TRUE(manager->canChangeGame);
    }
}

TEST_F(DiceBoardTest, TheGiftCountdownAndTheRefillCountdown) {
    set_clock("2026-01-05 10:15:30");
    SaveManager::set_TodayExtraRewardTimes(0);
    store().set_string(SaveManager::Save_DiceRewardEveryBrick_Key, BoardOf('5'));
    Dice* dice = ShowDice();
    ASSERT_NE(dice, nullptr);
    // From 10:15:30 to midnight it is 13:44:30, and the text shows one second less. No extra
    // reward is left today, so the label counts down to the next day instead of counting rolls.
    EXPECT_EQ(dice->text_GiftNum->text(), "After 13:44:29");
    EXPECT_TRUE(dice->noGift);
    // The clock moves by one second and the 60 frames, also one second, give the label time to
    // refresh. The text must fall by exactly one.
    advance_clock(1);
    frames(60);
    EXPECT_EQ(dice->text_GiftNum->text(), "After 13:44:28") << "it counts down every second";
    RollAndSettle(dice);
    EXPECT_EQ(SaveManager::DiceNextGiftTime(), 2) << "without an allowance rolls do not count towards the gift";

    // With the allowance back, the counter reaching 0 is reset at the next refresh and a gift is due.
    store().set_int(SaveManager::Save_TodayExtraRewardTimes, 2); // the setter only spends the allowance
    SaveManager::set_DiceNextGiftTime(0);
    // The refresh does the reset, so the allowance and the counter have to be stored before this
    // call. Without an allowance it would show the countdown again and leave the gift out.
    dice->UpdateDiceLifeAndGiftStepText();
    EXPECT_TRUE(manager->hasGift);
    EXPECT_EQ(SaveManager::DiceNextGiftTime(), manager->Get_Config_NextGiftStep());
    EXPECT_EQ(dice->text_GiftNum->text(),
              "Next in <color=#7CFFBB>" + std::to_string(SaveManager::DiceNextGiftTime()) + "</color> rolls");
    EXPECT_FALSE(dice->noGift);
}

TEST_F(DiceBoardTest, EnergyComesBackWhileTheBoardIsHidden) {
    SaveManager::set_DiceLife(10);
    // Sets the start of the refill to the present, so no earlier time counts towards the first
    // point. With 10 of 20 there is room for the points to come back.
    SaveManager::set_LastRevertEnergyDate(engine::LocalClock::instance().now());
    Dice* dice = ShowDice();
    ASSERT_NE(dice, nullptr);
    ui->ShowGamePanel(MG_GamePanelType::RedGreenLight);
    frames(2);
    EXPECT_FLOAT_EQ(dice->canvasGroup->alpha(), 0) << "hidden by its canvas group";
    EXPECT_TRUE(dice->node()->active_in_hierarchy()) << "not deactivated: its clock keeps running";
    // 60 frames make a second. After 58 seconds no point is due; 3 more pass the minute and give
    // the 11th, and another 60 seconds give the 12th. A clock that restarted late or paid twice
    // would miss one of these counts.
    frames(58 * 60);
    EXPECT_EQ(SaveManager::DiceLife(), 10);
    frames(3 * 60);
    EXPECT_EQ(SaveManager::DiceLife(), 11);
    EXPECT_EQ(dice->text_RollNum->text(), "11 / 20");
    frames(60 * 60);
    EXPECT_EQ(SaveManager::DiceLife(), 12);
}

} // namespace
