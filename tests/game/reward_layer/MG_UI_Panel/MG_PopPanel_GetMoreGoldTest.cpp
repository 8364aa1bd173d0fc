// The more-gold pop-up: 1000 gold for a video, its delayed close button and its press count.
#include "PopPanelTestSupport.h"

#include "reward_layer/MG_UI_Panel/MG_PopPanel_GetMoreGold.h"

#include <gtest/gtest.h>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;

namespace {

// Opens the pop-up, taps its video, close and confirm buttons, and checks the saved gold, the ad
// requests and the click sounds. Payment follows the video callback and needs the pop-up to be
// still open. The press count lasts for one opening, and the close button becomes usable only
// after a delay, which the ten frames run by the opening helper already count towards.
class GetMoreGoldPopupTest : public PopPanelFixture {
protected:
    MG_PopPanel_GetMoreGold* Open() {
        ui->ShowPopPanelAsync(MG_PopPanelType::GetMoreGoldPanel);
        frames(10);
        auto* panel = Panel<MG_PopPanel_GetMoreGold>(MG_PopPanelType::GetMoreGoldPanel);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // Opaque white is compared exactly, so a button that is still fading in counts as not
    // touchable.
    bool CloseTouchable(MG_PopPanel_GetMoreGold* p) const {
        return p->img_close->raycast_target() && p->img_close->color() == engine::Color::white();
    }
};

TEST_F(GetMoreGoldPopupTest, AVideoPaysAThousandGoldAndFliesIt) {
    MG_PopPanel_GetMoreGold* p = Open();
    EXPECT_FALSE(p->trans_Rot->active_self()) << "the decoration is hidden on every opening";
    // Read before the tap, because the flight must start where the icon stood while the pop-up was
    // open.
    const engine::Vec3 icon = p->trans_Icon->world_position();
    Tap(p->btn_ad);
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].des, "Get more gold");
    EXPECT_EQ(ads.requests[0].clickTime, 1);
    EXPECT_EQ(manager->Get_Save_Gold(), 1000);
    ASSERT_EQ(menu->flights.size(), 1u);
    EXPECT_EQ(menu->flights[0].target, MG_MenuFlyTarget::OneGold);
    EXPECT_EQ(menu->flights[0].num, 1000);
    EXPECT_EQ(menu->flights[0].start, icon);
    // The request carried a count of 1, and the payment sets the counter back to 0 at once, before
    // any frame runs.
    EXPECT_EQ(p->clickTime, 0);
    frames(10);
    EXPECT_FALSE(IsOnStack(p));
    EXPECT_EQ(ClickSounds(), 1);
}

TEST_F(GetMoreGoldPopupTest, PressesWithoutAVideoCountUntilThePopupCloses) {
    ads.answer = Answer::NoFill;
    MG_PopPanel_GetMoreGold* p = Open();
    Tap(p->btn_ad);
    Tap(p->btn_ad);
    ASSERT_EQ(ads.requests.size(), 2u);
    EXPECT_EQ(ads.requests[1].clickTime, 2) << "the ad service gives up visibly from 2 on";
    ui->CloseTopPopPanelAsync();
    frames(10);
    EXPECT_EQ(manager->Get_Save_Gold(), 0);
    // The callback of the first unpaid request runs after the closing and must not add the 1000
    // gold.
    ads.unpaid[0]();
    EXPECT_EQ(manager->Get_Save_Gold(), 0) << "a video that pays after the close pays nothing";
    p = Open();
    Tap(p->btn_ad);
    // Two presses were counted before the closing, yet the new opening starts again at 1.
    EXPECT_EQ(ads.requests.back().clickTime, 1);
}

TEST_F(GetMoreGoldPopupTest, TheCloseButtonFadesInAndClosesQuietly) {
    MG_PopPanel_GetMoreGold* p = Open();
    Seconds(0.8); // about a second after the opening began
    EXPECT_FALSE(CloseTouchable(p));
    Tap(p->btn_close);
    EXPECT_TRUE(IsOnStack(p)) << "not touchable before it has faded in";
    // Ten frames, 0.8 s and 0.7 s add up to about 1.7 s, which is enough for the delay and the
    // fade together.
    Seconds(0.7);
    EXPECT_TRUE(CloseTouchable(p));
    Tap(p->btn_close);
    frames(10);
    EXPECT_FALSE(IsOnStack(p));
    // Covers both taps on the close button, the early one without effect and the one that closed
    // the pop-up.
    EXPECT_EQ(ClickSounds(), 0) << "the close button makes no click";
    EXPECT_EQ(manager->Get_Save_Gold(), 0);
}

TEST_F(GetMoreGoldPopupTest, TheConfirmButtonClosesWithoutPaying) {
    MG_PopPanel_GetMoreGold* p = Open();
    Tap(p->btn_is);
    frames(10);
    EXPECT_FALSE(IsOnStack(p));
    // Unlike the close button, this one clicks, and it needs no wait before it can be pressed.
    EXPECT_EQ(ClickSounds(), 1);
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_EQ(manager->Get_Save_Gold(), 0);
}

} // namespace
