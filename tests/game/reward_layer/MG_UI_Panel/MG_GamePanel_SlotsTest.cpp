// The slot machine over its real layout and the shipped configuration: the game manager's shell, a
// menu that records flights, ads whose rewards arrive when the test says, taps through the event
// system and frames advanced by hand.
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Slots.h"

#include "support/GamePanelFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Other/MG_SlotsReelTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using VevozuVuzeve::MG_RewardPanelType;
using VevozuVuzeve::MG_RewardType;
using VevozuVuzeve::GameConfig::MG_Slots_RewardType;
using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_GamePanel_Slots;
using VevozuVuzeve::UI::MG_GamePanelType;
using VevozuVuzeve::UI::MG_MenuFlyTarget;
using VevozuVuzeve::UI::MG_SlotsReelTable;

// Holds the shared steps of the slot tests. An ad request stays pending until ads.Reward() is
// called, so a test can change the machine between the tap and the reward.
class SlotsTest : public GamePanelFixture<shell_test::DeferredAds> {
protected:
    SlotsTest() { inject_taps = true; }

    // Fills the Cherry entry before the panel is entered, so that
    // FruitFlightsLandOnTheMachinesCounter can show an existing target being replaced. Clearing
    // the log last keeps boot messages out of the log checks.
    void after_boot() override {
        engine::Node* menu = UseTraceMenu();
        fruitTargetBefore = menu->create_child("btn_SpecialToken");
        ui->MenuPanel->dic_flytarget_transform[MG_MenuFlyTarget::Cherry] = fruitTargetBefore;
        log.clear();
    }

    MG_GamePanel_Slots* Enter(int gold) {
        MG_SaveManager::set_Gold(gold);
        return EnterGame<MG_GamePanel_Slots>(MG_GamePanelType::SlotsPanel);
    }

    // A spin's reels, pause and pay-out take about 2.3 s; the machine is idle again after this.
    void WholeSpin() { Seconds(3); }

    // The caption is a picture, so it is told by comparing the sprite pointer with the panel's own
    // three sprites.
    std::string Label(const MG_GamePanel_Slots* p) const {
        const engine::Sprite* s = p->img_ButtonText->sprite();
        return s == p->sp_spin        ? "spin"
               : s == p->sp_moreGold  ? "moreGold"
               : s == p->sp_adSpeedup ? "speedup"
                                      : "other";
    }
    bool MultipleShown(const MG_GamePanel_Slots* p) const { return p->btn_addMutiple->node()->active_in_hierarchy(); }
    // Each offset stands for the symbol a reel shows, so three equal values mean three of a kind.
    std::array<float, 3> Offsets(const MG_GamePanel_Slots* p) const {
        return {p->img_L->texture_offset().y, p->img_M->texture_offset().y, p->img_R->texture_offset().y};
    }

    // The next spin will not be a fifth one (the play count is only ever raised).
    void AvoidLock() {
        // With 4 plays stored the next spin would be number 5 and lock the machine; the count is
        // raised to 5, so the next one is number 6.
        const int total = MG_SaveManager::SlotsTotalPlayTimes();
        if ((total + 1) % 5 == 0)
            MG_SaveManager::set_SlotsTotalPlayTimes(total + 1);
    }

    // Only one kind can come out of the roll from now on, paying `percent` of the bet. Fruits are
    // won in B mode only.
    void OnlyKind(MG_Slots_RewardType kind, float percent = 0) {
        ASSERT_TRUE(manager->MG_Config);
        const bool fruit = kind == MG_Slots_RewardType::Cherry || kind == MG_Slots_RewardType::Orange ||
                           kind == MG_Slots_RewardType::Watermalen;
        MG_SaveManager::set_PackB(fruit);
        // Edits the loaded configuration in place. The chosen kind alone keeps a weight, and the
        // emptied index lists leave no play number that forces another kind. Equal ends of the
        // percent range fix the amount: 1.2345 on a 1000 bet is 1234.5 before rounding.
        for (auto& c : manager->MG_Config->MG_Slots_Configs) {
            c.weight = c.rewardType == kind ? 1 : 0;
            c.rewardThisWhereIndex.clear();
            c.rewardPercentRangeMin = c.rewardPercentRangeMax = c.rewardType == kind ? percent : 0;
        }
        manager->dic_type_slotsConfigs.clear();
    }

    engine::Node* fruitTargetBefore = nullptr;
};

// Runs one panel through balances around the price steps, where a bet costs 1000 times its
// multiple. 999 cannot pay x1, 4999 cannot pay x5 and so has no multiple button, and 9999 goes
// from x5 straight back to x1. With 25000 the fourth press wraps round after x20; with 100000 the
// sixth wraps after x100.
TEST_F(SlotsTest, TheGoldBalanceDecidesWhichBetsTheButtonsOffer) {
    struct Case {
        int gold;
        int presses;         // of the multiple button
        const char* shown;   // the multiple after them
        bool multipleButton; // shown at all
        const char* label;
    };
    const Case cases[] = {
        {999, 0, "x1", false, "moreGold"},  {1000, 0, "x1", false, "spin"}, {4999, 0, "x1", false, "spin"},
        {5000, 1, "x5", true, "spin"},      {9999, 1, "x5", true, "spin"},  {9999, 2, "x1", true, "spin"},
        {25000, 3, "x20", true, "spin"},    {25000, 4, "x1", true, "spin"}, {100000, 5, "x100", true, "spin"},
        {100000, 6, "x1", true, "spin"},
    };
    MG_GamePanel_Slots* panel = Enter(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gold) + " gold, " + std::to_string(c.presses) + " presses");
        manager->Add_Save_Gold(c.gold - MG_SaveManager::Gold()); // refreshes the button as any change does
        // Without this reset the presses would count on from the multiple the last case ended
        // with.
        panel->mutiplesIndex = 0;
        // The index was changed behind the panel's back, so the button and its text are brought in
        // line by hand.
        panel->UpdateSpinButtonState(c.gold);
        for (int i = 0; i < c.presses; ++i)
            Tap(panel->btn_addMutiple->node());
        EXPECT_EQ(panel->text_X10->text(), c.shown);
        EXPECT_EQ(MultipleShown(panel), c.multipleButton);
        EXPECT_EQ(Label(panel), c.label);
    }
}

// The loss pays nothing, so the balance shows the price alone: 25000 - 20 x 1000 = 5000. That no
// longer covers x20, which drops the choice to x1, but it still covers x5, so the multiple button
// stays.
TEST_F(SlotsTest, AnXTwentyBetWithTwentyFiveThousandSpendsTwentyThousandAndFallsBackToXOne) {
    OnlyKind(MG_Slots_RewardType::Null);
    MG_GamePanel_Slots* panel = Enter(25000);
    for (int i = 0; i < 3; ++i)
        Tap(panel->btn_addMutiple->node());
    ASSERT_EQ(panel->text_X10->text(), "x20");
    Tap(panel->btn_Spin->node());
    EXPECT_EQ(MG_SaveManager::Gold(), 5000);
    EXPECT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 1);
    EXPECT_EQ(panel->text_X10->text(), "x1");
    EXPECT_TRUE(MultipleShown(panel));
    EXPECT_FALSE(manager->canChangeGame) << "no game switch while the reels run";

    // Pressing again during the spin only clicks.
    Tap(panel->btn_Spin->node());
    // 5000 would pay for another x1 spin, so an unchanged balance shows that the running spin
    // stops the press and not a lack of gold.
    EXPECT_EQ(MG_SaveManager::Gold(), 5000);
    EXPECT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 1);
    WholeSpin();
    EXPECT_FALSE(panel->isSpining);
    EXPECT_TRUE(manager->canChangeGame);
}

// Compares the final reel offsets with the kind that was forced. Each kind is spun four times,
// because a losing picture that avoids three equal symbols once might not do so the next time.
TEST_F(SlotsTest, TheReelsStopWhereTheRollSaysAndALossNeverShowsThreeEqual) {
    struct Case {
        MG_Slots_RewardType kind;
        bool threeEqual;
    };
    const Case cases[] = {
        {MG_Slots_RewardType::Gold, true},   {MG_Slots_RewardType::Diamond, true},
        {MG_Slots_RewardType::Cherry, true}, {MG_Slots_RewardType::Null, false},
        {MG_Slots_RewardType::SS_Other, false},
    };
    MG_GamePanel_Slots* panel = Enter(1000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToName(c.kind)));
        OnlyKind(c.kind, 1.0f);
        EXPECT_EQ(Offsets(panel), (std::array<float, 3>{0.94f, 0.94f, 0.94f})) << "the reels rest on 777";
        for (int spin = 0; spin < 4; ++spin) {
            AvoidLock();
            CloseRewards();
            Tap(panel->btn_Spin->node());
            WholeSpin();
            const auto o = Offsets(panel);
            const bool equal = o[0] == o[1] && o[1] == o[2];
            EXPECT_EQ(equal, c.threeEqual);
            if (c.threeEqual) {
                EXPECT_EQ(o[0], *MG_SlotsReelTable::OffsetOf(c.kind));
            }
            if (c.kind == MG_Slots_RewardType::SS_Other) {
                EXPECT_EQ(o[0], 0.94f);
                EXPECT_EQ(o[1], 0.94f);
                EXPECT_NE(o[2], 0.94f);
            }
        }
        // The next kind starts from the rest picture of a new visit.
        VevozuVuzeve::UI::MG_SlotReels::ShowAll({panel->img_L, panel->img_M, panel->img_R}, 0.94f, 0);
    }
}

// Checks what reaches the game manager for a win. 1000 x 1.2345 = 1234.5 comes out as 1230, a
// multiple of ten, and 1000 x 5 as 5000. A fruit gives 1 although its percent is 0, so its number
// does not come from the bet.
TEST_F(SlotsTest, EachWinIsPresentedByItsKindWithGoldAndDiamondsInTens) {
    struct Case {
        MG_Slots_RewardType kind;
        float percent; // of the 1000 bet
        MG_RewardPanelType panelType;
        MG_RewardType rewardType;
        int num;
    };
    const Case cases[] = {
        {MG_Slots_RewardType::Gold, 1.2345f, MG_RewardPanelType::AdDouble, MG_RewardType::Gold, 1230},
        {MG_Slots_RewardType::Diamond, 5.0f, MG_RewardPanelType::AdDouble, MG_RewardType::Diamond, 5000},
        {MG_Slots_RewardType::Watermalen, 0, MG_RewardPanelType::AdClaim, MG_RewardType::Watermalen, 1},
        {MG_Slots_RewardType::Orange, 0, MG_RewardPanelType::AdClaim, MG_RewardType::Orange, 1},
    };
    MG_GamePanel_Slots* panel = Enter(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToName(c.kind)) + " " + std::to_string(c.percent));
        OnlyKind(c.kind, c.percent);
        AvoidLock();
        // No win gives -1, so a number left from the previous case cannot pass for this one's.
        manager->RewardNum = -1;
        Tap(panel->btn_Spin->node());
        WholeSpin();
        EXPECT_EQ(manager->RewardPanelType, c.panelType);
        EXPECT_EQ(manager->RewardType, c.rewardType);
        EXPECT_EQ(manager->RewardNum, c.num);
        EXPECT_EQ(manager->RewardMutiple, 1.0f);
        CloseRewards();
    }
}

TEST_F(SlotsTest, TheFifthSpinLocksForAnHourAndAVideoLiftsTheLock) {
    OnlyKind(MG_Slots_RewardType::Null);
    MG_SaveManager::set_SlotsTotalPlayTimes(4);
    MG_GamePanel_Slots* panel = Enter(50000);
    ASSERT_FALSE(panel->isLocked);
    Tap(panel->btn_Spin->node());
    WholeSpin();
    EXPECT_TRUE(panel->isLocked);
    EXPECT_TRUE(panel->go_lock->active_self());
    EXPECT_EQ(Label(panel), "speedup");
    EXPECT_FALSE(MultipleShown(panel));
    // WholeSpin runs 3 seconds but the text is one second below the hour, so the lock starts near
    // the end of the spin and not at the press.
    EXPECT_EQ(panel->text_Locktime->text(), "Unlock after 00:59:59");
    EXPECT_EQ(MG_SaveManager::SlotsLockPlayTimeIndex(), 5);
    Seconds(10);
    EXPECT_EQ(panel->text_Locktime->text(), "Unlock after 00:59:49");

    // A gold change while locked leaves the locked button alone.
    manager->Add_Save_Gold(-1);
    EXPECT_EQ(Label(panel), "speedup");

    Tap(panel->btn_Spin->node());
    ASSERT_EQ(ads.requests, (std::vector<std::string>{"RV slots unlock 1"}));
    EXPECT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 5) << "a locked press spins nothing";
    ads.Reward();
    EXPECT_FALSE(panel->isLocked);
    EXPECT_FALSE(panel->go_lock->active_self());
    EXPECT_EQ(Label(panel), "spin");
    EXPECT_TRUE(MultipleShown(panel));
    // The unlock moves the stored date 3601 seconds back, one more than the hour, so the stored
    // date itself says that the lock is over.
    EXPECT_EQ(MG_SaveManager::SlotsLockDate(), engine::local_clock().now().add_seconds(-3601));

    // A second, late reward for the same lock changes nothing.
    MG_SaveManager::set_SlotsLockDate(engine::local_clock().now());
    // Calling the callback directly plays the second reward. The date was set to now first, so
    // another move 3601 seconds back would show.
    panel->OnUnlockAdCallback();
    EXPECT_EQ(MG_SaveManager::SlotsLockDate(), engine::local_clock().now());
}

// Lets a lock end by its own clock, then tries a bet the balance cannot pay. 3595 of the 3600
// seconds are gone at entry, and the text reads one second less than the 5 that are left.
TEST_F(SlotsTest, ALockThatRunsOutBringsTheBetButtonsBackAndABetTooBigIsNeverPlaced) {
    OnlyKind(MG_Slots_RewardType::Null);
    MG_SaveManager::set_SlotsTotalPlayTimes(5);
    MG_SaveManager::set_SlotsLockPlayTimeIndex(5);
    MG_SaveManager::set_SlotsLockDate(engine::local_clock().now().add_seconds(-3595));
    MG_GamePanel_Slots* panel = Enter(25000);
    ASSERT_TRUE(panel->isLocked);
    EXPECT_EQ(panel->text_Locktime->text(), "Unlock after 00:00:04");
    // Dates are stored in whole seconds, so the check at zero may find one second left and look
    // again a second later.
    Seconds(7);
    EXPECT_FALSE(panel->isLocked);
    EXPECT_EQ(Label(panel), "spin");
    EXPECT_TRUE(MultipleShown(panel)) << "the state is refreshed when the lock ends by itself";

    for (int i = 0; i < 3; ++i)
        Tap(panel->btn_addMutiple->node());
    ASSERT_EQ(panel->text_X10->text(), "x20");
    // The balance drops without the button hearing of it.
    store().set_int(MG_SaveManager::Save_Gold_Key, 3000);
    // x20 is still chosen and would cost 20000 out of 3000. This press just corrects the choice to
    // x1; the second press places that bet and leaves 2000.
    Tap(panel->btn_Spin->node());
    EXPECT_EQ(MG_SaveManager::Gold(), 3000) << "a bet above the balance must not be placed";
    EXPECT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 5);
    EXPECT_FALSE(panel->isSpining);
    EXPECT_EQ(panel->text_X10->text(), "x1");
    Tap(panel->btn_Spin->node());
    EXPECT_EQ(MG_SaveManager::Gold(), 2000);
}

// With 5 plays and a lock index of 5 stored, the date alone decides. The clock stands at about
// 10:00:00, so a date of 11:00:00 would mean two hours of waiting if the hour were simply added to
// it; the expected text stays below one.
TEST_F(SlotsTest, ALockDateThatIsMissingDamagedOrInTheFutureNeverLocksLongerThanAnHour) {
    struct Case {
        const char* name;
        const char* storedDate; // nullptr: none stored
        bool locked;
        const char* text;
    };
    const Case cases[] = {
        {"missing", nullptr, false, nullptr},
        {"damaged", "sometime", false, nullptr},
        {"set back an hour", "2026-01-05 11:00:00", true, "Unlock after 00:59:59"},
        {"ten minutes ago", "2026-01-05 09:50:00", true, "Unlock after 00:49:59"},
    };
    MG_SaveManager::set_SlotsTotalPlayTimes(5);
    MG_SaveManager::set_SlotsLockPlayTimeIndex(5);
    MG_GamePanel_Slots* panel = Enter(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedDate)
            store().set_string(MG_SaveManager::Save_SlotsLockDate_Key, c.storedDate);
        else
            store().delete_key(MG_SaveManager::Save_SlotsLockDate_Key);
        panel->CheckIsLock();
        EXPECT_EQ(panel->isLocked, c.locked);
        if (c.text) {
            EXPECT_EQ(panel->text_Locktime->text(), c.text);
        }
    }
}

// Two presses before the first video is over leave two rewards pending, and one call of
// ads.Reward() delivers both. The first starts the free spin; the second finds it running and is
// dropped.
TEST_F(SlotsTest, WithoutGoldAVideoGivesOneFreeSpinAndALateSecondRewardStartsNoOther) {
    OnlyKind(MG_Slots_RewardType::Null);
    MG_GamePanel_Slots* panel = Enter(0);
    ASSERT_EQ(Label(panel), "moreGold");
    Tap(panel->btn_Spin->node());
    Tap(panel->btn_Spin->node());
    ASSERT_EQ(ads.requests, (std::vector<std::string>{"RV slots adSpin 1", "RV slots adSpin 2"}));
    ads.Reward();
    EXPECT_TRUE(panel->isSpining);
    EXPECT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 1) << "one spin, not two";
    EXPECT_EQ(MG_SaveManager::Gold(), 0) << "the free spin costs nothing";
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "a spin is running; the late free spin is dropped"));
    EXPECT_EQ(panel->clickTime, 0);
    WholeSpin();
    EXPECT_FALSE(panel->isSpining);
    EXPECT_EQ(Label(panel), "moreGold");

    // A reward that arrives after the machine locked spins nothing either.
    Tap(panel->btn_Spin->node());
    // The play count is raised to 5 while the video is still open, so CheckIsLock locks the
    // machine between the request and its reward.
    MG_SaveManager::set_SlotsTotalPlayTimes(5);
    panel->CheckIsLock();
    ASSERT_TRUE(panel->isLocked);
    ads.Reward();
    EXPECT_FALSE(panel->isSpining);
    EXPECT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 5);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "the machine is locked; the late free spin is dropped"));
}

// 500 gold is below the cheapest bet. Outside B mode such a press asks for a video; here it opens
// the pop-up for more gold, and the press is counted all the same.
TEST_F(SlotsTest, InBModeAPlayerWithoutGoldIsOfferedMoreGold) {
    MG_SaveManager::set_PackB(true);
    MG_GamePanel_Slots* panel = Enter(500);
    Tap(panel->btn_Spin->node());
    Seconds(1);
    EXPECT_TRUE(ads.requests.empty()) << "no video is asked for";
    ASSERT_FALSE(ui->Panel_Stack.empty());
    EXPECT_EQ(ui->Panel_Stack.back()->node()->name(), "MG_PopPanel_GetMoreGold");
    EXPECT_EQ(panel->clickTime, 1);
    EXPECT_FALSE(panel->isSpining);
}

// Uses the configuration without OnlyKind, because its forced results for the first plays are what
// is tested. Four spins stay below the fifth, which would lock the machine.
TEST_F(SlotsTest, TheShippedConfigurationForcesTheFirstSpinsInBMode) {
    MG_SaveManager::set_PackB(true);
    MG_GamePanel_Slots* panel = Enter(100000);
    const std::pair<int, MG_RewardType> paid[] = {{2, MG_RewardType::Cash}, {4, MG_RewardType::Diamond}};
    for (int spin = 1; spin <= 4; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        Tap(panel->btn_Spin->node());
        // The result is fixed at the press, before the reels stop. Spins 1 and 3 pay nothing, so
        // just 2 and 4 have an entry in paid to compare afterwards.
        EXPECT_EQ(panel->rewardType, static_cast<int>(spin == 1   ? MG_Slots_RewardType::Null
                                                      : spin == 2 ? MG_Slots_RewardType::Cash
                                                      : spin == 3 ? MG_Slots_RewardType::SS_Other
                                                                  : MG_Slots_RewardType::Diamond));
        WholeSpin();
        for (const auto& [at, type] : paid)
            if (at == spin) {
                EXPECT_EQ(manager->RewardType, type);
            }
        CloseRewards();
    }
}

// The three fruits share one counter on the machine, so their menu targets have to point at the
// same text node.
TEST_F(SlotsTest, FruitFlightsLandOnTheMachinesCounter) {
    MG_GamePanel_Slots* panel = Enter(0);
    auto& targets = ui->MenuPanel->dic_flytarget_transform;
    for (MG_MenuFlyTarget t : {MG_MenuFlyTarget::Cherry, MG_MenuFlyTarget::Orange, MG_MenuFlyTarget::Watermalen})
        EXPECT_EQ(targets[t], panel->text_FruitNum->node()) << ToName(t) << ": an earlier target is replaced";
    MG_SaveManager::set_SpecialToken_Fruits(7);
    ui->UpdateSlotsPanel_FruitText();
    EXPECT_EQ(panel->text_FruitNum->text(), "7");
}

// A running spin holds canChangeGame at false. Disabling the component leaves the spin running, so
// giving the switch back then would allow a game change in mid-spin; switching the node off ends
// the spin, so the switch has to return.
TEST_F(SlotsTest, APanelSwitchedOffMidSpinGivesTheGameSwitchBack) {
    OnlyKind(MG_Slots_RewardType::Null);
    MG_GamePanel_Slots* panel = Enter(25000);
    Tap(panel->btn_Spin->node());
    ASSERT_FALSE(manager->canChangeGame);
    // Only switched off, the spin goes on and keeps the switch.
    panel->set_enabled(false);
    EXPECT_FALSE(manager->canChangeGame);
    panel->set_enabled(true);
    // Its node switched off stops the spin: nothing else would ever give the switch back.
    panel->node()->set_active(false);
    EXPECT_TRUE(manager->canChangeGame);
    EXPECT_FALSE(panel->isSpining);
}
