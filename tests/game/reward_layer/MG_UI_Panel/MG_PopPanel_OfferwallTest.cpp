// The offerwall pop-up, and through it the opening and closing animation the service pop-ups share.
#include "PopPanelTestSupport.h"

#include "engine/core/Time.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Offerwall.h"

#include <gtest/gtest.h>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;

namespace {

class OfferwallPopupTest : public PopPanelFixture {
protected:
    MG_PopPanel_Offerwall* Show() {
        ui->ShowPopPanelAsync(MG_PopPanelType::OfferwallPanel);
        auto* panel = Panel<MG_PopPanel_Offerwall>(MG_PopPanelType::OfferwallPanel);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // The animation scales this child, while opacity and touch handling are read from the panel's
    // canvasGroup.
    engine::Node* Body(MG_PopPanel_Offerwall* p) const { return p->node()->child(1); }
};

TEST_F(OfferwallPopupTest, OpensAndClosesWithTheSharedAnimationInRealTime) {
    // Half speed for the game: the animation still takes its time in real seconds.
    engine::time().set_time_scale(0.5f);
    MG_PopPanel_Offerwall* p = Show();
    ASSERT_NE(p, nullptr);
    // The expected scale is one step past StartScale, so the opening call itself already runs the
    // first step. Multiplying by the unscaled frame time makes the check fail if the animation
    // followed the halved game clock.
    EXPECT_FLOAT_EQ(Body(p)->local_scale().x,
                    MG_PopAnimation::StartScale +
                        MG_PopAnimation::Speed * engine::time().unscaled_delta_time());
    EXPECT_TRUE(p->canvasGroup->blocks_raycasts()) << "the pop-up takes touches while it grows";
    EXPECT_FALSE(p->canvasGroup->interactable());
    int frames_to_open = 0;
    // The limit of 60 frames turns a pop-up that never opens into a failed check instead of an
    // endless loop.
    while (!p->canvasGroup->interactable() && frames_to_open < 60) {
        frames(1);
        ++frames_to_open;
    }
    EXPECT_LE(frames_to_open, 8) << "about 0.1 s at 60 frames a second";
    EXPECT_EQ(Body(p)->local_scale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(p->canvasGroup->alpha(), 1);

    ui->ClosePopPanelAsync(MG_PopPanelType::OfferwallPanel);
    EXPECT_FALSE(p->canvasGroup->interactable()) << "no touch reaches a closing pop-up";
    frames(8);
    EXPECT_EQ(Body(p)->local_scale(), (engine::Vec3{0.8f, 0.8f, 1}));
    EXPECT_EQ(p->canvasGroup->alpha(), 0);
    EXPECT_FALSE(p->canvasGroup->blocks_raycasts());
    // The time scale sits on the engine's shared clock, so it goes back to 1 once the checks are
    // done.
    engine::time().set_time_scale(1);
}

TEST_F(OfferwallPopupTest, ConfirmClosesWithAClickAndTheCloseButtonWaits) {
    MG_PopPanel_Offerwall* p = Show();
    frames(10);
    EXPECT_FALSE(p->trans_Rot->active_self());
    Tap(p->btn_is);
    frames(10);
    EXPECT_FALSE(IsOnStack(p));
    EXPECT_EQ(ClickSounds(), 1);

    // The returned pointer is dropped because the loaded pop-up is reused: p still points at the
    // panel that opens here.
    Show();
    frames(10);
    EXPECT_EQ(p->img_close->color().a, 0) << "every opening hides the close button again";
    // Ten frames after opening the button is still transparent, and this tap has to leave the
    // pop-up on the stack.
    Tap(p->btn_close);
    EXPECT_TRUE(IsOnStack(p));
    Seconds(1.5);
    Tap(p->btn_close);
    frames(10);
    EXPECT_FALSE(IsOnStack(p));
    EXPECT_EQ(ClickSounds(), 1) << "the close button makes no click";
}

} // namespace
