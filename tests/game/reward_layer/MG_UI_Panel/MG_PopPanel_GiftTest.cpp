// The gift pop-up: the free first gift, gold and cash gifts with the daily allowance, the decline
// through an interstitial and what follows it, through taps on the shipped layout.
#include "PopPanelTestSupport.h"

#include "reward_layer/MG_UI_Panel/MG_PopPanel_CashReward.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Gift.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Reward.h"

#include <gtest/gtest.h>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;
using Save::MG_SaveManager;

namespace {

// Puts a rolled gift into the manager, opens the gift pop-up and follows it to whatever comes
// next. Opening a gold or cash gift pays nothing yet: the pop-up hands the content on as a free
// claim, and the reward pop-up saves it when its own button is tapped. A decline shows an
// interstitial and then runs the chain of next gift, rate-us or menu guide. The first-gift flag
// must be cleared before the opening in tests that need a video or a decline, because the first
// gift offers neither.
class GiftPopupTest : public PopPanelFixture {
protected:
    // A gift whose content was rolled beforehand, as the extra-reward roll leaves it.
    MG_PopPanel_Gift* Open(MG_RewardType type, int num) {
        // The content has to be in the manager before the panel is shown, as nothing else passes
        // it in. A multiplier of 1 keeps the amounts equal to the number given.
        manager->RewardType = type;
        manager->RewardNum = num;
        manager->RewardMutiple = 1;
        ui->ShowPopPanelAsync(MG_PopPanelType::GiftPanel);
        frames(10);
        auto* panel = Panel<MG_PopPanel_Gift>(MG_PopPanelType::GiftPanel);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // Has to run before Open, which sets up the label, the video icon and the decline button
    // according to this flag.
    void NotFirstGift() { MG_SaveManager::set_FirstCome(false); }
    // The node is checked too, because the first gift hides the whole button, and the image's own
    // colour and raycast flag do not tell whether its node is active.
    bool DeclineTouchable(MG_PopPanel_Gift* p) const {
        return p->btn_giveup->node()->active_in_hierarchy() && p->img_giveup->raycast_target() &&
               p->img_giveup->color() == engine::Color::white();
    }
    int Interstitials() const {
        int n = 0;
        // Videos and interstitials share one request list, so the ones that are not rewarded are
        // counted apart.
        for (const auto& r : ads.requests)
            n += r.rewarded ? 0 : 1;
        return n;
    }
};

TEST_F(GiftPopupTest, TheFirstGiftIsFreeAndCannotBeDeclined) {
    // Guards the starting state: a new save must count as the first visit, or the rest of the test
    // would check an ordinary gift.
    ASSERT_TRUE(MG_SaveManager::FirstCome());
    MG_PopPanel_Gift* p = Open(MG_RewardType::Gold, 500);
    EXPECT_EQ(p->text_button->text(), "OPEN   ");
    EXPECT_FALSE(p->go_adIcon->active_self());
    EXPECT_FALSE(p->text_remaining->node()->active_self());
    EXPECT_FALSE(p->btn_giveup->node()->active_self());
    Seconds(2);
    EXPECT_FALSE(DeclineTouchable(p));

    Tap(p->btn_open);
    EXPECT_TRUE(ads.requests.empty()) << "no video for the first gift";
    EXPECT_FALSE(MG_SaveManager::FirstCome());
    // The default of 1 makes a key that was never written fail the check, so a 0 proves that the
    // flag reached the store.
    EXPECT_EQ(store().get_int(MG_SaveManager::Save_FirstCome_Key, 1), 0) << "kept across restarts";
    frames(20);
    EXPECT_FALSE(IsOnStack(p));
    auto* reward = Panel<MG_PopPanel_Reward>(MG_PopPanelType::MostRewardPanel);
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(IsOnStack(reward));
    // The claim is free, so the gift that needed no video does not ask for one in the next pop-up
    // either.
    EXPECT_EQ(reward->RewardPanelType, MG_RewardPanelType::FreeClaim);
    EXPECT_EQ(reward->text_rewardNum->text(), "+500");
    EXPECT_EQ(reward->text_buttonText->text(), "Claim");
    Tap(reward->btn_);
    // The gold is saved by this second tap, on the reward pop-up.
    EXPECT_EQ(manager->Get_Save_Gold(), 500);
}

TEST_F(GiftPopupTest, AGoldGiftSpendsAnAllowanceBeforeItsRewardShows) {
    NotFirstGift();
    MG_SaveManager::set_TodayExtraRewardTimes(3);
    MG_PopPanel_Gift* p = Open(MG_RewardType::Gold, 300);
    EXPECT_EQ(p->text_button->text(), "OPEN");
    EXPECT_TRUE(p->go_adIcon->active_self());
    EXPECT_TRUE(p->text_remaining->node()->active_self());
    EXPECT_EQ(p->text_remaining->text(), "Remaining : 3");

    Tap(p->btn_open);
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].des, "Open Gift , reward is Gold");
    EXPECT_EQ(ads.requests[0].clickTime, 1);
    // A gold gift takes its allowance, 3 to 2, in the press that opens it. The later claim must
    // leave it at 2, which the last check confirms.
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 2);
    EXPECT_EQ(manager->RewardPanelType, MG_RewardPanelType::FreeClaim) << "handed to the reward pop-up";
    frames(20);
    auto* reward = Panel<MG_PopPanel_Reward>(MG_PopPanelType::MostRewardPanel);
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(IsOnStack(reward));
    EXPECT_FALSE(IsOnStack(p));
    Tap(reward->btn_);
    EXPECT_EQ(manager->Get_Save_Gold(), 300);
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 2) << "one allowance per gift";
}

TEST_F(GiftPopupTest, ACashGiftSpendsItsAllowanceWhenTheCashIsSaved) {
    NotFirstGift();
    MG_SaveManager::set_TodayExtraRewardTimes(3);
    MG_PopPanel_Gift* p = Open(MG_RewardType::Cash, 45);
    Tap(p->btn_open);
    EXPECT_EQ(ads.requests[0].des, "Open Gift , reward is Cash");
    // Still 3 after the opening: the cash pop-up takes an allowance when it pays, so taking one
    // here as well would charge the gift twice.
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 3);
    frames(20);
    auto* cash = Panel<MG_PopPanel_CashReward>(MG_PopPanelType::CashRewardPanel);
    ASSERT_NE(cash, nullptr);
    EXPECT_TRUE(IsOnStack(cash));
    EXPECT_EQ(cash->RewardPanelType, MG_RewardPanelType::FreeClaim);
    EXPECT_EQ(cash->text_rewardnum->text(), "0.45");
    Tap(cash->btn_get);
    EXPECT_EQ(manager->Get_Save_Cash(), 45);
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 2);
}

TEST_F(GiftPopupTest, TheDeclineFadesInAfterTheOpeningAndASecond) {
    NotFirstGift();
    MG_PopPanel_Gift* p = Open(MG_RewardType::Gold, 100); // 10 frames: opened, the second has begun
    EXPECT_TRUE(p->btn_giveup->node()->active_self());
    // With the ten frames of Open this is about 1.17 s after the start, when the fade has begun
    // but not ended. The 0.6 s further on complete it.
    Seconds(1.0);
    EXPECT_FALSE(DeclineTouchable(p));
    Tap(p->btn_giveup);
    EXPECT_EQ(Interstitials(), 0) << "a control that has not faded in takes no touch";
    Seconds(0.6);
    EXPECT_TRUE(DeclineTouchable(p));
    Tap(p->btn_giveup);
    ASSERT_EQ(Interstitials(), 1);
    EXPECT_EQ(ads.requests.back().des, "Giveup Gift , reward is Gold");
    EXPECT_TRUE(p->isGiveup);
    frames(10);
    EXPECT_FALSE(IsOnStack(p));
    EXPECT_EQ(manager->Get_Save_Gold(), 0);
    // A decline is free of charge: the gold stays at 0 and the allowance at its daily maximum.
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), MG_SaveManager::DayMaxExtraRewardTimes);
}

TEST_F(GiftPopupTest, WhatFollowsADecline) {
    struct Case {
        const char* name;
        bool hasGift;
        bool willRateus;
        bool giftAgain;
        bool rateus;
        int guideChecks;
    };
    // The first case has a gift and the rate-us pop-up due at once, which fixes the order: the
    // gift wins. The guide is checked only when neither is due.
    const Case cases[] = {
        {"a due gift rolls the next gift", true, true, true, false, 0},
        {"a due rate-us pop-up", false, true, false, true, 0},
        {"else the menu's guide", false, false, false, false, 1},
    };
    NotFirstGift();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->hasGift = c.hasGift;
        manager->willRateus = c.willRateus;
        // The counter keeps growing over the cases, so each one compares the difference. The log
        // is cleared for the same reason, or a rate-us line from an earlier case would still be
        // found.
        const int checks = menu->guideChecks;
        log.clear();
        MG_PopPanel_Gift* p = Open(MG_RewardType::Gold, 100);
        Seconds(1.7);
        Tap(p->btn_giveup);
        frames(20);
        EXPECT_FALSE(manager->hasGift);
        // The next gift uses the same panel object, so finding p on the stack again means that it
        // was closed and reopened with new content.
        EXPECT_EQ(IsOnStack(p), c.giftAgain);
        if (c.giftAgain) {
            EXPECT_FALSE(p->isGiveup) << "the new gift is a fresh opening";
            EXPECT_TRUE(p->btn_giveup->node()->active_self());
            EXPECT_FALSE(DeclineTouchable(p));
            // Closed without a decline, so isGiveup stays false and the chain does not run a
            // second time before the guide count is compared.
            ui->ClosePopPanelAsync(MG_PopPanelType::GiftPanel);
            frames(10);
        }
        EXPECT_EQ(Logged("MG_PopPanel_Rateus"), c.rateus);
        EXPECT_EQ(menu->guideChecks - checks, c.guideChecks);
        // Takes down whatever the chain has opened, such as the rate-us pop-up, one panel at a
        // time. The frames let each closing finish before the stack is tested again.
        while (!ui->Panel_Stack.empty()) {
            ui->CloseTopPopPanelAsync();
            frames(10);
        }
        manager->willRateus = false;
    }
}

TEST_F(GiftPopupTest, AnOpenedGiftLeavesTheChainToItsRewardPopup) {
    NotFirstGift();
    manager->hasGift = true;
    MG_PopPanel_Gift* p = Open(MG_RewardType::Gold, 100);
    Tap(p->btn_open);
    frames(20);
    // If the gift's closing also ran the chain, the next gift would compete with the reward pop-up
    // of this one. The flag must therefore survive until the reward has been claimed.
    EXPECT_TRUE(manager->hasGift) << "the gift's own closing runs no chain";
    auto* reward = Panel<MG_PopPanel_Reward>(MG_PopPanelType::MostRewardPanel);
    Tap(reward->btn_);
    frames(20);
    EXPECT_FALSE(manager->hasGift) << "the reward pop-up rolled the next gift";
    // The gift pop-up is back on the stack, reopened by the closing of the reward pop-up.
    EXPECT_TRUE(IsOnStack(p));
}

TEST_F(GiftPopupTest, AGiftOfAnotherKindIsLoggedAndPaysNothing) {
    NotFirstGift();
    MG_PopPanel_Gift* p = Open(MG_RewardType::Diamond, 5);
    Tap(p->btn_open);
    frames(20);
    // An unsupported kind is noticed when the gift is opened. The pop-up still closes, but no
    // reward pop-up follows and the stack ends up empty.
    EXPECT_TRUE(Logged("Open MG_Gift Error : rewardType is error."));
    EXPECT_FALSE(IsOnStack(p));
    EXPECT_TRUE(ui->Panel_Stack.empty());
    EXPECT_EQ(manager->Get_Save_Diamond(), 0);
}

TEST_F(GiftPopupTest, ThePressCountKeepsGrowingAcrossOpenings) {
    NotFirstGift();
    ads.answer = Answer::NoFill;
    MG_PopPanel_Gift* p = Open(MG_RewardType::Gold, 100);
    Tap(p->btn_open);
    ui->CloseTopPopPanelAsync();
    frames(10);
    p = Open(MG_RewardType::Gold, 100);
    Tap(p->btn_open);
    ASSERT_EQ(ads.requests.size(), 2u);
    EXPECT_EQ(ads.requests[0].clickTime, 1);
    // The count goes from 1 to 2 although the pop-up was closed in between. This differs from the
    // cash and more-gold pop-ups, which start again with each opening.
    EXPECT_EQ(ads.requests[1].clickTime, 2);
    EXPECT_EQ(manager->Get_Save_Gold(), 0);
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), MG_SaveManager::DayMaxExtraRewardTimes);
}

TEST_F(GiftPopupTest, TheRaysTurnSlowlyClockwiseWhileOpen) {
    MG_PopPanel_Gift* p = Open(MG_RewardType::Gold, 100);
    const float start = p->trans_light->local_rotation();
    Seconds(2);
    // A turn of -8 degrees in two seconds is 4 degrees a second, and the negative sign means
    // clockwise. The tolerance absorbs the frame steps.
    EXPECT_NEAR(p->trans_light->local_rotation() - start, -8.0f, 0.2f);
    ui->ClosePopPanelAsync(MG_PopPanelType::GiftPanel);
    frames(10);
    const float closed = p->trans_light->local_rotation();
    Seconds(1);
    // Once closed, the angle must not move at all, so the comparison is exact.
    EXPECT_EQ(p->trans_light->local_rotation(), closed);
}

} // namespace
