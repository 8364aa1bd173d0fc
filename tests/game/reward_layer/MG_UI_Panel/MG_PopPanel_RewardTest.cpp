// The reward pop-up: its five modes, the special-token claims, the guides it arms, the gold
// reveal, the link with its interstitial, the grant table and the exit rule, through taps on the
// shipped layout.
#include "PopPanelTestSupport.h"

#include "reward_layer/MG_UI_Panel/MG_PopPanel_Reward.h"

#include <gtest/gtest.h>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;
using Save::MG_SaveManager;

namespace {

class RewardPopupTest : public PopPanelFixture {
protected:
    // Queues the pop-up as the games do and lets it finish opening.
    MG_PopPanel_Reward* Open(MG_RewardPanelType mode, MG_RewardType type, int num, float mutiple) {
        // Ten frames are about 0.17 s: enough for the opening animation, but well short of the
        // link's delay, so callers get the pop-up with its link still hidden.
        manager->Show_MostRewardPanel(mode, type, num, mutiple);
        frames(10);
        auto* panel = Panel<MG_PopPanel_Reward>(MG_PopPanelType::MostRewardPanel);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // A link can be visible and still dead to touches, so all three properties have to agree
    // before it counts as offered.
    bool LinkTouchable(MG_PopPanel_Reward* p) const {
        return p->cg_nothanks->alpha() >= 1 && p->cg_nothanks->blocks_raycasts() &&
               p->cg_nothanks->interactable();
    }
    // Leaving the stack is not enough: alpha reaches 0 when the closing animation ends, so callers
    // run some frames before asking.
    bool Closed(MG_PopPanel_Reward* p) const { return !IsOnStack(p) && p->canvasGroup->alpha() == 0; }
    engine::Vec2 ButtonPos(MG_PopPanel_Reward* p) const { return p->trans_btn->local_position().xy(); }
    // The link's interstitial lands in the same request list, so the rewarded videos have to be
    // counted apart from it.
    int RewardedRequests() const {
        int n = 0;
        for (const auto& r : ads.requests)
            n += r.rewarded ? 1 : 0;
        return n;
    }
};

// Local positions of the claim button. With no link below it the button sits 46 units lower, at
// -284 instead of -238.
const engine::Vec2 kWithLink{0, -238};
const engine::Vec2 kWithoutLink{0, -284};

TEST_F(RewardPopupTest, EachModeSetsUpItsButtonAmountAndLink) {
    struct Case {
        MG_RewardPanelType mode;
        const char* label;
        const char* amount;
        // Also the expected value of needAd: the icon and the need for a video must agree in every
        // mode.
        bool videoIcon;
        engine::Vec2 buttonPos;
        const char* link; // none: no link is offered
        const char* underline;
    };
    const Case cases[] = {
        {MG_RewardPanelType::AdRandom, "    Random x1~5", "+100", true, kWithLink, "Claim Reward!",
         "─────────"},
        {MG_RewardPanelType::AdClaim, "    Claim", "+100", true, kWithLink, "Give up", "─────"},
        {MG_RewardPanelType::AdDouble, "    Claim x2", "+100", true, kWithLink, "Claim Reward!", "─────────"},
        {MG_RewardPanelType::FreeMutipleClaim, "Claim", "+300", false, kWithoutLink, nullptr, nullptr},
        // A free claim pays the base amount, so it shows the base amount.
        {MG_RewardPanelType::FreeClaim, "Claim", "+100", false, kWithoutLink, nullptr, nullptr},
    };
    // The cases share one hand-off, 100 gold with a multiple of 3. The video modes show the plain
    // 100 because their multiple is not applied yet, while FreeMutipleClaim shows 100 x 3 = 300
    // from the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(ToName(c.mode));
        MG_PopPanel_Reward* p = Open(c.mode, MG_RewardType::Gold, 100, 3);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text_buttonText->text(), c.label);
        EXPECT_EQ(p->text_rewardNum->text(), c.amount);
        EXPECT_EQ(p->go_adIcon->active_self(), c.videoIcon);
        EXPECT_EQ(p->needAd, c.videoIcon);
        EXPECT_EQ(ButtonPos(p), c.buttonPos);
        EXPECT_NE(p->img_rewardIcon->sprite(), nullptr);
        EXPECT_EQ(p->img_rewardIcon->sprite()->name, "MG_Sprite_Reward_Gold");
        EXPECT_EQ(p->cg_nothanks->alpha(), 0) << "the link is hidden while the pop-up opens";
        // With the ten frames spent in Open this is about 0.67 s after the request, still inside
        // the wait. The next 1.2 s bring it to about 1.87 s, when the fade must be over.
        Seconds(0.5);
        EXPECT_FALSE(LinkTouchable(p)) << "the link waits a second";
        Seconds(1.2);
        if (c.link) {
            EXPECT_TRUE(LinkTouchable(p));
            EXPECT_EQ(p->text_claim->text(), c.link);
            EXPECT_EQ(p->text_claimUnderline->text(), c.underline);
        } else {
            EXPECT_EQ(p->cg_nothanks->alpha(), 0);
            EXPECT_FALSE(p->cg_nothanks->blocks_raycasts());
        }
        Tap(p->btn_); // the stand-in pays every video
        if (c.mode == MG_RewardPanelType::AdRandom)
            Tap(p->btn_); // random gold is revealed first, then claimed
        // Each case has to end closed, because the next one opens the same pop-up again.
        frames(10);
        EXPECT_TRUE(Closed(p));
    }
}

TEST_F(RewardPopupTest, SpecialTokensComeFreeFirstThenCostAVideo) {
    struct Case {
        MG_RewardType type;
        int earlierGrants;
        const char* label;
        const char* amount;
        bool needAd;
        engine::Vec2 buttonPos;
    };
    // The SSS rows walk through the stages: 3 tokens free, then 2 free, then 2 for a video, then a
    // random claim for a video showing 4. The other rows check that fruits and Amazon tokens
    // follow the same steps.
    const Case cases[] = {
        {MG_RewardType::SSS, 0, "Claim", "+3", false, kWithoutLink},
        {MG_RewardType::SSS, 1, "Claim", "+2", false, kWithoutLink},
        {MG_RewardType::SSS, 2, "    Claim", "+2", true, kWithLink},
        {MG_RewardType::SSS, 3, "    Random x1~2", "+4", true, kWithLink},
        {MG_RewardType::Cherry, 0, "Claim", "+3", false, kWithoutLink},
        {MG_RewardType::Watermalen, 5, "    Random x1~2", "+4", true, kWithLink},
        {MG_RewardType::Amazon, 1, "Claim", "+2", false, kWithoutLink},
        {MG_RewardType::Amazon, 2, "    Claim", "+2", true, kWithLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToName(c.type) + " after " + std::to_string(c.earlierGrants) + " grants");
        // All three counters get the same value, so a case need not know which one its type uses.
        // Cherry and Watermalen are both fruits and share the fruit counter.
        store().set_int(MG_SaveManager::Save_Get777Times_Key, c.earlierGrants);
        store().set_int(MG_SaveManager::Save_GetFruitsTimes_Key, c.earlierGrants);
        store().set_int(MG_SaveManager::Save_GetAmazonTimes_Key, c.earlierGrants);
        // AdClaim with 4 is handed over every time, yet the early grants show 3 or 2: for these
        // tokens the number of earlier grants overrides the requested mode and amount.
        MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdClaim, c.type, 4, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text_buttonText->text(), c.label);
        EXPECT_EQ(p->text_rewardNum->text(), c.amount);
        EXPECT_EQ(p->needAd, c.needAd);
        EXPECT_EQ(p->go_adIcon->active_self(), c.needAd);
        EXPECT_EQ(ButtonPos(p), c.buttonPos);
        Seconds(1.7);
        EXPECT_EQ(LinkTouchable(p), c.needAd) << "the link comes with the video";
        // Called directly because the free cases have no link to tap.
        p->GiveupReward(); // close without paying, for the next case
        frames(10);
    }
}

TEST_F(RewardPopupTest, FirstSevenSevenSevenClaimIsFreeAndFliesThree) {
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdClaim, MG_RewardType::SSS, 1, 1);
    ASSERT_NE(p, nullptr);
    // Checked before any tap, so it is the opening that arms the guide, not the claim.
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::ScratchGuid) << "777 tokens lead to the scratch guide";
    Seconds(2);
    EXPECT_FALSE(LinkTouchable(p));
    // Read before the tap, so the comparison does not depend on what the closing does to the
    // layout.
    const engine::Vec3 icon = p->img_rewardIcon->node()->world_position();
    Tap(p->btn_);
    EXPECT_TRUE(ads.requests.empty()) << "no video";
    // The hand-off asked for 1 token; the first grant pays 3 all the same, and the flight must
    // show that same number.
    EXPECT_EQ(manager->Get_Save_777(), 3);
    EXPECT_EQ(MG_SaveManager::Get777Times(), 1);
    // Stops the test here if there is no flight, since the lines below index the first one.
    ASSERT_EQ(menu->flights.size(), 1u);
    EXPECT_EQ(menu->flights[0].target, MG_MenuFlyTarget::SSS);
    EXPECT_EQ(menu->flights[0].num, 3);
    EXPECT_EQ(menu->flights[0].start, icon) << "the icons start at the reward's icon";
    frames(10);
    EXPECT_TRUE(Closed(p));
}

TEST_F(RewardPopupTest, GivingUpLaterSevenSevenSevenClaimsPaysNothing) {
    // Five earlier grants put the token past its free stages, so the claim costs a video and the
    // link is offered.
    store().set_int(MG_SaveManager::Save_Get777Times_Key, 5);
    MG_SaveManager::set_GuidScratch(true);
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdClaim, MG_RewardType::SSS, 2, 1.5f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::Null) << "the scratch guide was seen already";
    EXPECT_EQ(p->text_buttonText->text(), "    Random x1~2");
    // Open has run only ten frames, so the link is still transparent and the tap must do nothing.
    Tap(p->btn_claim);
    EXPECT_TRUE(ads.requests.empty()) << "the link takes no touch before it has faded in";
    Seconds(1.7);
    Tap(p->btn_claim);
    ASSERT_EQ(ads.requests.size(), 1u);
    // Giving up shows an interstitial, a request that is not marked as rewarded.
    EXPECT_FALSE(ads.requests[0].rewarded);
    EXPECT_EQ(ads.requests[0].des, "Givp up SSS Reward in AdClaim RewardPanel");
    frames(10);
    EXPECT_TRUE(Closed(p));
    // In AdClaim the link pays nothing at all, unlike the AdDouble link, which pays the base
    // amount.
    EXPECT_EQ(manager->Get_Save_777(), 0);
    EXPECT_TRUE(menu->flights.empty());
}

TEST_F(RewardPopupTest, DoubleGoldWithAVideoOrItsBaseAmountThroughTheLink) {
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, 150, 1);
    Tap(p->btn_);
    ASSERT_EQ(ads.requests.size(), 1u);
    // The request's description carries the link or button action, the reward type and the mode,
    // so a change to any of these names shows up here.
    EXPECT_EQ(ads.requests[0].des, "Get Gold Reward in AdDouble RewardPanel");
    EXPECT_EQ(ads.requests[0].clickTime, 1);
    // 150 x 2 = 300, although a multiple of 1 was handed over: in this mode the press supplies the
    // 2.
    EXPECT_EQ(manager->Get_Save_Gold(), 300);
    ASSERT_EQ(menu->flights.size(), 1u);
    EXPECT_EQ(menu->flights[0].target, MG_MenuFlyTarget::OneGold);
    EXPECT_EQ(menu->flights[0].num, 300) << "the flight draws at most 8 of them";
    frames(10);
    EXPECT_TRUE(Closed(p));
    // Closing can pay by itself in this mode when no video was watched, so the balance is read
    // again once the pop-up is gone.
    EXPECT_EQ(manager->Get_Save_Gold(), 300) << "a granted reward is not paid again on closing";

    // The same offer again, this time taken through the link: 150 on top of the 300 already stored
    // makes 450.
    p = Open(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, 150, 1);
    Seconds(1.7);
    Tap(p->btn_claim);
    frames(10);
    EXPECT_TRUE(Closed(p));
    EXPECT_EQ(manager->Get_Save_Gold(), 450);
    EXPECT_EQ(menu->flights.back().num, 150);
}

TEST_F(RewardPopupTest, RandomGoldIsRevealedThenClaimed) {
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdRandom, MG_RewardType::Gold, 100, 3);
    // Waits until the link is showing, so that its disappearance after the video is a real change
    // and not just the opening state.
    Seconds(1.7);
    ASSERT_TRUE(LinkTouchable(p));
    Tap(p->btn_);
    EXPECT_EQ(manager->Get_Save_Gold(), 0) << "the video only reveals the multiple";
    EXPECT_EQ(p->text_rewardNum->text(), "+300");
    EXPECT_EQ(p->text_buttonText->text(), "Claim");
    EXPECT_FALSE(p->go_adIcon->active_self());
    // With the link gone the button moves down to the place it has in the free modes.
    EXPECT_EQ(ButtonPos(p), kWithoutLink);
    EXPECT_EQ(p->cg_nothanks->alpha(), 0);
    EXPECT_FALSE(p->cg_nothanks->blocks_raycasts());
    Tap(p->btn_);
    EXPECT_EQ(RewardedRequests(), 1) << "the claim needs no second video";
    EXPECT_EQ(manager->Get_Save_Gold(), 300);
    frames(10);
    EXPECT_TRUE(Closed(p));
    // Read again after the closing: the base amount of 100 must not be added to the 300 already
    // claimed.
    EXPECT_EQ(manager->Get_Save_Gold(), 300);
}

TEST_F(RewardPopupTest, RandomOtherRewardsArePaidRightAfterTheVideo) {
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdRandom, MG_RewardType::Diamond, 5, 2.5f);
    // One tap is enough here. Only gold stops to reveal its amount; diamonds are paid as soon as
    // the video has paid out.
    Tap(p->btn_);
    EXPECT_EQ(manager->Get_Save_Diamond(), 12) << "5 x 2.5 truncated";
    frames(10);
    EXPECT_TRUE(Closed(p));
}

TEST_F(RewardPopupTest, FreeMultipleClaimPaysTheProductAtOnce) {
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::FreeMutipleClaim, MG_RewardType::Gold, 200, 5);
    // 200 x 5 = 1000. Nothing is left to reveal, so the full product is shown before the claim.
    EXPECT_EQ(p->text_rewardNum->text(), "+1000");
    Tap(p->btn_);
    EXPECT_TRUE(ads.requests.empty());
    // No frame has run since the tap, so the payment does not wait for the closing animation.
    EXPECT_EQ(manager->Get_Save_Gold(), 1000);
    EXPECT_EQ(ClickSounds(), 1);
}

TEST_F(RewardPopupTest, DoubleDiamondsArmTheSlotsGuideUntilItHasBeenSeen) {
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdDouble, MG_RewardType::Diamond, 10, 1);
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::SlotsGuid);
    // Opening only sets next_GuidType; the menu is asked to look at it when the pop-up closes, as
    // the count after the tap confirms.
    EXPECT_EQ(menu->guideChecks, 0) << "the guide waits for the pop-up to close";
    Tap(p->btn_);
    frames(10);
    EXPECT_EQ(menu->guideChecks, 1);

    // The menu marks the guide as seen when it shows it; then no diamond reward arms it again.
    MG_SaveManager::set_GuidSlots(true);
    // Cleared by hand, so a SlotsGuid seen after the next opening could only have been set by that
    // opening.
    manager->next_GuidType = MG_Guid_Type::Null;
    Open(MG_RewardPanelType::AdDouble, MG_RewardType::Diamond, 10, 1);
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::Null);
    // Gold in the same mode never arms it.
    MG_SaveManager::set_GuidSlots(false);
    // The second diamond pop-up is still open and is claimed first, to make room for the gold one.
    // With the seen flag back at false, the reward type is the only thing left to keep the guide
    // from being armed.
    Tap(Panel<MG_PopPanel_Reward>(MG_PopPanelType::MostRewardPanel)->btn_);
    frames(10);
    Open(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, 10, 1);
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::Null);
}

TEST_F(RewardPopupTest, EveryRewardTypeIsAddedAndFlownToItsCounter) {
    struct Case {
        MG_RewardType type;
        // Reads the counter the type is paid into. The three fruits read the same one, so the test
        // compares differences, not totals.
        std::function<int(MG_Manager&)> balance;
        // When false, the case expects neither a change in balance nor a flight, and target is not
        // looked at.
        bool flies;
        MG_MenuFlyTarget target;
    };
    const Case cases[] = {
        {MG_RewardType::Gold, [](MG_Manager& m) { return m.Get_Save_Gold(); }, true,
         MG_MenuFlyTarget::OneGold},
        {MG_RewardType::Diamond, [](MG_Manager& m) { return m.Get_Save_Diamond(); }, true,
         MG_MenuFlyTarget::Diamond},
        {MG_RewardType::Amazon, [](MG_Manager& m) { return m.Get_Save_Amazon(); }, true,
         MG_MenuFlyTarget::Amazon},
        {MG_RewardType::Cherry, [](MG_Manager& m) { return m.Get_Save_Fruits(); }, true,
         MG_MenuFlyTarget::Cherry},
        {MG_RewardType::Orange, [](MG_Manager& m) { return m.Get_Save_Fruits(); }, true,
         MG_MenuFlyTarget::Orange},
        {MG_RewardType::Watermalen, [](MG_Manager& m) { return m.Get_Save_Fruits(); }, true,
         MG_MenuFlyTarget::Watermalen},
        {MG_RewardType::SSS, [](MG_Manager& m) { return m.Get_Save_777(); }, true, MG_MenuFlyTarget::SSS},
        {MG_RewardType::ScratchTicket, [](MG_Manager& m) { return m.Get_Save_ScratchTicket(); }, true,
         MG_MenuFlyTarget::ScratchTicket},
        {MG_RewardType::WheelTicket, [](MG_Manager& m) { return m.Get_Save_WheelTickets(); }, true,
         MG_MenuFlyTarget::WheelTicket},
        {MG_RewardType::Cash, [](MG_Manager& m) { return m.Get_Save_Cash(); }, false, MG_MenuFlyTarget::Cash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToName(c.type));
        // Balances carry over from case to case, so the value before the claim is kept to compare
        // against.
        const int before = c.balance(*manager);
        const std::size_t flights = menu->flights.size();
        // 3 x 2 = 6 for each paid type, special tokens included: the fixed amounts seen with
        // AdClaim do not apply in FreeMutipleClaim.
        MG_PopPanel_Reward* p = Open(MG_RewardPanelType::FreeMutipleClaim, c.type, 3, 2);
        Tap(p->btn_);
        frames(10);
        EXPECT_TRUE(Closed(p));
        EXPECT_EQ(c.balance(*manager) - before, c.flies ? 6 : 0);
        if (c.flies) {
            // Exactly one more flight than before, so back() is sure to be the one this claim
            // started.
            ASSERT_EQ(menu->flights.size(), flights + 1);
            EXPECT_EQ(menu->flights.back().target, c.target);
            EXPECT_EQ(menu->flights.back().num, 6);
        } else {
            EXPECT_EQ(menu->flights.size(), flights);
        }
    }
}

TEST_F(RewardPopupTest, WithoutAVideoTheCloseStillPaysTheBaseOfRandomAndDouble) {
    struct Case {
        MG_RewardPanelType mode;
        int paidOnClose;
    };
    const Case cases[] = {
        {MG_RewardPanelType::AdRandom, 150},
        {MG_RewardPanelType::AdDouble, 150}, // the press set the multiple to 2; the close pays the base
        {MG_RewardPanelType::AdClaim, 0},
    };
    // With this answer the requests are recorded but not paid, so the pop-up stays open without a
    // reward.
    ads.answer = Answer::NoFill;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToName(c.mode));
        // Brings the balance to zero by subtracting it from itself, so the checks below can use
        // absolute amounts.
        manager->Add_Save_Gold(-manager->Get_Save_Gold());
        ads.requests.clear();
        MG_PopPanel_Reward* p = Open(c.mode, MG_RewardType::Gold, 150, 3);
        // Two presses without a paid video send two requests, numbered 1 and 2 by clickTime, and
        // add no gold.
        Tap(p->btn_);
        Tap(p->btn_);
        ASSERT_EQ(ads.requests.size(), 2u);
        EXPECT_EQ(ads.requests[0].clickTime, 1);
        EXPECT_EQ(ads.requests[1].clickTime, 2);
        EXPECT_EQ(manager->Get_Save_Gold(), 0);
        // From the second press on the ad service gives up by closing the top pop-up.
        ASSERT_TRUE(ui->CloseTopPopPanelAsync());
        frames(10);
        EXPECT_TRUE(Closed(p));
        // The multiple of 3 from the hand-off plays no part: AdRandom pays 150, not 450.
        EXPECT_EQ(manager->Get_Save_Gold(), c.paidOnClose);
        EXPECT_EQ(p->clickAdTime, 0) << "the press count starts again at the next opening";
    }
}

TEST_F(RewardPopupTest, AVideoThatPaysAfterThePopupHasClosedPaysNothing) {
    ads.answer = Answer::NoFill;
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, 100, 1);
    Tap(p->btn_);
    // The unanswered request's callback is kept here, to be run by hand once the pop-up has
    // closed.
    ASSERT_EQ(ads.unpaid.size(), 1u);
    Seconds(1.7);
    Tap(p->btn_claim);
    frames(10);
    ASSERT_TRUE(Closed(p));
    // The link has paid the base amount of 100; from here on nothing may add to it.
    EXPECT_EQ(manager->Get_Save_Gold(), 100);
    // Plays a video that finishes late. It must leave the balance alone and only write a line to
    // the log.
    ads.unpaid[0]();
    EXPECT_EQ(manager->Get_Save_Gold(), 100);
    EXPECT_TRUE(Logged("the ad came back after the pop-up had closed"));

    // Nor does it pay into the next opening.
    ads.answer = Answer::Fill;
    // The pop-up is open again, but the callback belongs to the first opening. Being open is
    // therefore not enough: a callback may only pay into the opening that asked for it.
    Open(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, 100, 1);
    ads.unpaid[0]();
    EXPECT_EQ(manager->Get_Save_Gold(), 100);
}

TEST_F(RewardPopupTest, AfterClosingAGiftComesFirstThenRateUsThenTheGuide) {
    struct Case {
        bool hasGift;
        bool willRateus;
        MG_PopPanelType next; // MostRewardPanel: nothing queued, the menu checks its guide
    };
    // The first case has both steps pending and must choose the gift; the second leaves only the
    // rating; the third leaves neither, so the menu's guide check gets its turn.
    const Case cases[] = {
        {true, true, MG_PopPanelType::GiftPanel},
        {false, true, MG_PopPanelType::Rateus},
        {false, false, MG_PopPanelType::MostRewardPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToName(c.next));
        manager->hasGift = c.hasGift;
        manager->willRateus = c.willRateus;
        const int checks = menu->guideChecks;
        // Cleared for each case, so the line about the rate-us pop-up can only come from this
        // closing.
        log.clear();
        MG_PopPanel_Reward* p = Open(MG_RewardPanelType::FreeClaim, MG_RewardType::Gold, 10, 1);
        Tap(p->btn_);
        // Twice the usual ten frames: the reward pop-up has to close and the next one has to open.
        frames(20);
        EXPECT_FALSE(manager->hasGift);
        // With a gift and a rating both pending, only the gift is used up and willRateus stays
        // true. With the rating alone, it is cleared.
        EXPECT_EQ(manager->willRateus, c.willRateus && c.hasGift) << "one step of the chain per closing";
        switch (c.next) {
        case MG_PopPanelType::GiftPanel:
            // Checked for null first, since the next line asks for its place on the stack.
            ASSERT_NE(Panel<MG_UIBase>(MG_PopPanelType::GiftPanel), nullptr);
            EXPECT_TRUE(IsOnStack(Panel<MG_UIBase>(MG_PopPanelType::GiftPanel)));
            ui->ClosePopPanelAsync(MG_PopPanelType::GiftPanel);
            frames(10);
            break;
        case MG_PopPanelType::Rateus:
            EXPECT_TRUE(Logged("MG_PopPanel_Rateus")) << "the rate-us pop-up was asked for";
            // Empties the stack whatever was opened, so the next case starts with nothing on top.
            while (!ui->Panel_Stack.empty()) {
                ui->CloseTopPopPanelAsync();
                frames(10);
            }
            break;
        default:
            EXPECT_EQ(menu->guideChecks, checks + 1);
            break;
        }
        // Drops a rating that the gift case left pending.
        manager->willRateus = false;
    }
}

TEST_F(RewardPopupTest, ClosingLetsPlinkoDropAgain) {
    std::vector<bool> switches;
    // A static hook that outlives the test. The lambda refers to the local vector, so the hook has
    // to be cleared before the test returns.
    MG_MenuPanel::PlinkoSetDroppable = [&](bool on) { switches.push_back(on); };
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::FreeClaim, MG_RewardType::Gold, 10, 1);
    // Opening alone must not touch the switch; the one call expected below comes from the closing.
    EXPECT_TRUE(switches.empty());
    Tap(p->btn_);
    frames(10);
    MG_MenuPanel::PlinkoSetDroppable = nullptr;
    EXPECT_EQ(switches, std::vector<bool>{true});
}

TEST_F(RewardPopupTest, EveryOpeningStartsFromTheHandOffValues) {
    // The first opening leaves its traces on the panel: a faded-in link, another label and another
    // icon. The second opening uses the same panel and has to replace them.
    MG_PopPanel_Reward* p = Open(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, 100, 1);
    Seconds(1.7);
    Tap(p->btn_claim);
    frames(10);
    p = Open(MG_RewardPanelType::AdClaim, MG_RewardType::ScratchTicket, 2, 1);
    // These are read before any tap, so they show what the opening itself has set.
    EXPECT_FALSE(p->hasLookAd);
    EXPECT_EQ(p->cg_nothanks->alpha(), 0);
    EXPECT_EQ(p->text_claim->text(), "Give up");
    EXPECT_EQ(p->RewardMutiple, 1);
    EXPECT_EQ(p->img_rewardIcon->sprite()->name, "MG_Sprite_Reward_ScratchTicket");
    Tap(p->btn_);
    EXPECT_EQ(ads.requests.back().des, "Get ScratchTicket Reward in AdClaim RewardPanel");
    // A fresh save already holds the default tickets, so the 2 claimed ones come on top of them.
    EXPECT_EQ(manager->Get_Save_ScratchTicket(), MG_SaveManager::Scratch_DefaultTickets + 2);
}

} // namespace
