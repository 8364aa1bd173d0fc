// The cash reward pop-up: its modes, the allowance line, the "$" of the B build, the light, the
// give-up fade, the grant in cents and its error logs, through taps on the shipped layout.
#include "PopPanelTestSupport.h"

#include "reward_layer/MG_UI_Panel/MG_PopPanel_CashReward.h"

#include <gtest/gtest.h>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;
using Save::MG_SaveManager;

namespace {

// Drives the cash pop-up as a player would: the manager hands over a mode, an amount in cents and
// a multiplier, frames run until the panel is up, and taps go to its buttons. The results are read
// from the saved cash, the ad requests, the icon flights, the daily allowance and the log, which
// the fixture records. By default a requested video pays inside the tap, so a grant can be checked
// without running frames. Closing does need frames, and a test must run them before it opens the
// pop-up again.
class CashRewardPopupTest : public PopPanelFixture {
protected:
    // A null panel is reported with EXPECT because ASSERT returns without a value and does not
    // compile in a function that returns a pointer. The test then goes on with null, so a caller
    // that wants to stop cleanly has to assert on the result itself.
    MG_PopPanel_CashReward* Open(MG_RewardPanelType mode, int cents, float mutiple) {
        manager->Show_CashRewardPanel(mode, cents, mutiple);
        frames(10);
        auto* panel = Panel<MG_PopPanel_CashReward>(MG_PopPanelType::CashRewardPanel);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // Both conditions matter. The colour must equal opaque white exactly, so a control that is
    // still part way through its fade counts as not touchable even if it already takes raycasts.
    bool GiveupTouchable(MG_PopPanel_CashReward* p) const {
        return p->img_giveup->raycast_target() && p->img_giveup->color() == engine::Color::white();
    }
    // The panel object outlives its closing, so the pointer stays usable here. Leaving the stack
    // is not enough: the canvas group must also have reached alpha 0.
    bool Closed(MG_PopPanel_CashReward* p) const { return !IsOnStack(p) && p->canvasGroup->alpha() == 0; }
};

TEST_F(CashRewardPopupTest, EachModeSetsUpItsButtonAndGiveUp) {
    struct Case {
        MG_RewardPanelType mode;
        const char* label;
        bool videoIcon;
        bool giveup;
        const char* amount;
    };
    // All four cases open with 50 cents and a multiplier of 3. The modes that multiply show 50 * 3
    // = 150 cents, "1.50", and the plain claims show "0.50". Only AdRandom has a give-up.
    const Case cases[] = {
        {MG_RewardPanelType::AdRandom, "      Random x1~5", true, true, "1.50"},
        {MG_RewardPanelType::AdClaim, "      Save in wallet", true, false, "0.50"},
        {MG_RewardPanelType::FreeMutipleClaim, "Save in wallet", false, false, "1.50"},
        {MG_RewardPanelType::FreeClaim, "Save in wallet", false, false, "0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToName(c.mode));
        MG_PopPanel_CashReward* p = Open(c.mode, 50, 3);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text_get->text(), c.label);
        EXPECT_EQ(p->go_adicon->active_self(), c.videoIcon);
        EXPECT_EQ(p->text_rewardnum->text(), c.amount) << "the amount shown is the amount a press adds";
        EXPECT_FALSE(GiveupTouchable(p));
        // The ten frames of Open come before this wait, so the first check falls inside the
        // invisible second. The further 1.2 s bring the total to over 1.7 s, by which time the
        // fade is complete.
        Seconds(0.5);
        EXPECT_FALSE(GiveupTouchable(p)) << "the give-up waits a second";
        Seconds(1.2);
        EXPECT_EQ(GiveupTouchable(p), c.giveup);
        // The tap is made in every mode. Where the give-up has not become touchable, the tap must
        // change nothing, which the branch below checks through the stack.
        Tap(p->btn_giveup);
        if (c.giveup) {
            frames(10);
            EXPECT_TRUE(Closed(p));
        } else {
            EXPECT_TRUE(IsOnStack(p)) << "an invisible give-up takes no touch";
            // Calling the handler directly closes the pop-up in the modes whose button cannot be
            // touched, so that the next case begins with a new opening.
            p->OnGiveup();
            frames(10);
        }
    }
    EXPECT_EQ(manager->Get_Save_Cash(), 0) << "giving up pays nothing";
}

TEST_F(CashRewardPopupTest, RandomCashInTheBBuildShowsDollarsAndPaysAfterTheVideo) {
    // The build flag is set before the opening, because the text, the icon and the redeem object
    // are checked as the opening leaves them.
    MG_SaveManager::set_PackB(true);
    MG_PopPanel_CashReward* p = Open(MG_RewardPanelType::AdRandom, 50, 3);
    EXPECT_EQ(p->text_rewardnum->text(), "$1.50");
    EXPECT_EQ(p->img_cashIcon->sprite()->name, "MG_Sprite_CashReward_CashIconB");
    EXPECT_TRUE(p->go_redeem->active_self());
    EXPECT_EQ(p->text_reaminTime->text(),
              "Remaining:" + std::to_string(MG_SaveManager::DayMaxExtraRewardTimes));
    // The position is read before the press, while the pop-up is still open, so that the start of
    // the flight is compared with where the icon stood when it was pressed.
    const engine::Vec3 icon = p->img_cashIcon->node()->world_position();
    Tap(p->btn_get);
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].des, "Get Cash Reward in AdRandom RewardPanel");
    EXPECT_EQ(ads.requests[0].clickTime, 1);
    // 50 cents times 3 gives 150, the same amount as the "$1.50" on the label. No frames have run
    // since the tap, so the grant happens within the press.
    EXPECT_EQ(manager->Get_Save_Cash(), 150);
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), MG_SaveManager::DayMaxExtraRewardTimes - 1);
    ASSERT_EQ(menu->flights.size(), 1u);
    EXPECT_EQ(menu->flights[0].target, MG_MenuFlyTarget::Cash);
    EXPECT_EQ(menu->flights[0].num, 150) << "the flight draws at most 8 of them";
    EXPECT_EQ(menu->flights[0].start, icon) << "the icons start at the cash icon";
    frames(10);
    EXPECT_TRUE(Closed(p));
}

TEST_F(CashRewardPopupTest, ClaimWithAVideoPaysTheBaseAmount) {
    MG_PopPanel_CashReward* p = Open(MG_RewardPanelType::AdClaim, 25, 4);
    // The multiplier of 4 is ignored in this mode: 25 cents show as "0.25", not "1.00", and the
    // same 25 are saved below.
    EXPECT_EQ(p->text_rewardnum->text(), "0.25");
    EXPECT_EQ(p->img_cashIcon->sprite()->name, "MG_Sprite_CashReward_CashIconA");
    EXPECT_FALSE(p->go_redeem->active_self());
    // Two seconds are longer than the delay and fade of a give-up that does appear, so a control
    // that is still untouchable now is not merely late.
    Seconds(2);
    EXPECT_FALSE(GiveupTouchable(p)) << "a claim offers no way out";
    Tap(p->btn_get);
    EXPECT_EQ(manager->Get_Save_Cash(), 25);
    EXPECT_EQ(ads.requests.back().des, "Get Cash Reward in AdClaim RewardPanel");
}

TEST_F(CashRewardPopupTest, FreeClaimPaysAtOnceAndTheNextOpeningShowsTheLowerAllowance) {
    MG_PopPanel_CashReward* p = Open(MG_RewardPanelType::FreeClaim, 30, 2);
    // The text is copied, because the same label object is rewritten when the pop-up opens a
    // second time.
    const std::string before = p->text_reaminTime->text();
    Tap(p->btn_get);
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_EQ(manager->Get_Save_Cash(), 30);
    EXPECT_EQ(p->text_reaminTime->text(), before) << "the line changes at the next opening";
    frames(10);
    p = Open(MG_RewardPanelType::FreeClaim, 30, 1);
    EXPECT_EQ(before, "Remaining:" + std::to_string(MG_SaveManager::DayMaxExtraRewardTimes));
    // One claim was paid between the two openings, so the second shows one less than the daily
    // maximum. The changed multiplier has no part in it.
    EXPECT_EQ(p->text_reaminTime->text(),
              "Remaining:" + std::to_string(MG_SaveManager::DayMaxExtraRewardTimes - 1));
    // The one click belongs to the press on the claim button. Neither opening adds a sound.
    EXPECT_EQ(ClickSounds(), 1);
}

TEST_F(CashRewardPopupTest, WithoutAVideoNothingIsPaid) {
    // With NoFill the request is recorded but not paid, and its reward callback is kept in
    // ads.unpaid, so that the test can run it later.
    ads.answer = Answer::NoFill;
    MG_PopPanel_CashReward* p = Open(MG_RewardPanelType::AdClaim, 40, 1);
    Tap(p->btn_get);
    Tap(p->btn_get);
    ASSERT_EQ(ads.requests.size(), 2u);
    EXPECT_EQ(ads.requests[1].clickTime, 2);
    ASSERT_TRUE(ui->CloseTopPopPanelAsync()); // the ad service gives up from the second press on
    frames(10);
    EXPECT_TRUE(Closed(p));
    // The press count had reached 2 and goes back to 0 on closing, so the next opening counts from
    // the start.
    EXPECT_EQ(p->clikcAdTime, 0);
    // This runs the reward callback of the first press after the pop-up has gone. The callback has
    // to notice the closing itself, otherwise 40 cents would be saved and an allowance spent.
    ads.unpaid[0]();
    EXPECT_EQ(manager->Get_Save_Cash(), 0) << "a video that pays after the close pays nothing";
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), MG_SaveManager::DayMaxExtraRewardTimes);
}

TEST_F(CashRewardPopupTest, WrongTypeOrDoubleModeIsLoggedAndStillOpens) {
    // A caller that left gold in the hand-off: the pop-up logs it and offers the cash anyway.
    manager->RewardType = MG_RewardType::Gold;
    // The fields are written directly and the panel is opened through the UI manager, which leaves
    // the wrong reward type in place. No multiplier is needed, as FreeClaim pays the plain 20
    // cents.
    manager->RewardPanelType = MG_RewardPanelType::FreeClaim;
    manager->RewardNum = 20;
    ui->ShowPopPanelAsync(MG_PopPanelType::CashRewardPanel);
    frames(10);
    auto* p = Panel<MG_PopPanel_CashReward>(MG_PopPanelType::CashRewardPanel);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Logged("Show MG_CashReward Panel Error : rewardType is error."));
    EXPECT_TRUE(IsOnStack(p));
    Tap(p->btn_get);
    frames(10);
    EXPECT_EQ(manager->Get_Save_Cash(), 20);

    // AdDouble is a mode this pop-up does not handle. The opening logs it and leaves the old
    // label. The press logs again, requests no video, pays nothing and keeps the pop-up open, so
    // the cash remains at the 20 from the first half.
    p = Open(MG_RewardPanelType::AdDouble, 20, 2);
    EXPECT_TRUE(Logged("Show MG_CashReward Panel Error : panelType is error."));
    EXPECT_EQ(p->text_get->text(), "Save in wallet") << "the labels of the last opening stay";
    Tap(p->btn_get);
    EXPECT_TRUE(Logged("Get MG_Cash Reward Error : panelType is error."));
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_EQ(manager->Get_Save_Cash(), 20);
    EXPECT_TRUE(IsOnStack(p));
}

TEST_F(CashRewardPopupTest, TheLightPulsesBetweenItsSizesWhileOpen) {
    MG_PopPanel_CashReward* p = Open(MG_RewardPanelType::FreeClaim, 10, 1);
    // Both start values lie outside the range of the pulse, so the first sample replaces them. The
    // 300 frames have to cover both ends of the pulse, and the small tolerance allows for frames
    // that fall just beside an end.
    float smallest = 10, largest = 0;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        const float s = p->trans_light->local_scale().x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
    }
    EXPECT_NEAR(smallest, 1.0f, 0.004f);
    EXPECT_NEAR(largest, 1.3f, 0.004f);
    Tap(p->btn_get);
    frames(10);
    // The scale is read after the closing has had its ten frames. From then on it must stay
    // exactly equal, so this comparison has no tolerance.
    const float after = p->trans_light->local_scale().x;
    frames(5);
    EXPECT_EQ(p->trans_light->local_scale().x, after) << "the light stops with the pop-up";
}

TEST_F(CashRewardPopupTest, AfterClosingADueGiftIsRolled) {
    manager->hasGift = true;
    MG_PopPanel_CashReward* p = Open(MG_RewardPanelType::FreeClaim, 10, 1);
    Tap(p->btn_get);
    // Twenty frames cover two steps in a row: the cash pop-up closes, then the gift pop-up that
    // its closing asked for opens.
    frames(20);
    EXPECT_FALSE(manager->hasGift);
    auto* gift = Panel<MG_UIBase>(MG_PopPanelType::GiftPanel);
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(IsOnStack(gift));
    // The due gift takes the place of the menu's guide, so the guide must not be checked as well.
    EXPECT_EQ(menu->guideChecks, 0);
}

} // namespace
