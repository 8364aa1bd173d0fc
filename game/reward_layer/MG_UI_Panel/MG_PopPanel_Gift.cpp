/*
 * Presents a reward already stored in the manager's RewardType and RewardNum, and lets the player
 * open or decline it. The first gift opens at once; later ones reach OpenGift through a video, and
 * declining reaches Giveup through an interstitial. Both ends call Close, and OnExit then uses
 * isGiveup to decide whether the after-close chain runs here. m_opened limits each opening of the
 * panel to one reward.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Gift.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_AfterCloseChain.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

void MG_PopPanel_Gift::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, text_remaining);
    REQUIRE_FIELD(fields, text_button);
    REQUIRE_FIELD(fields, btn_open);
    REQUIRE_FIELD(fields, btn_giveup);
    REQUIRE_FIELD(fields, trans_light);
    REQUIRE_FIELD(fields, go_adIcon);
    READ_FIELD(fields, sp_adButton);
    READ_FIELD(fields, sp_claimButton);
    // The decline button's Image is used without a null test later, so its absence is reported at
    // load.
    if (btn_giveup && !btn_giveup->node()->get_component<engine::Image>())
        fields.report("btn_giveup", "the decline button needs an Image on its own node (it fades in)");
}

void MG_PopPanel_Gift::on_created() {
    MG_UIBase::on_created();
    btn_open->on_click = [this] { OnOpen(); };
    btn_giveup->on_click = [this] { OnGiveup(); };
    img_giveup = btn_giveup->node()->get_component<engine::Image>();
    MG_PopAnimation::HideImage(*img_giveup);
}

// ---------------------------------------------------------------------------------------------
// Opening

engine::Routine MG_PopPanel_Gift::OnEnter() {
    BeginOpening();
    m_opened = false;
    // A value left over from an earlier decline would make OnExit run the chain after an opened
    // gift as well.
    isGiveup = false;
    MG_PopAnimation::HideImage(*img_giveup);
    text_remaining->set_text(RemainingPrefix + std::to_string(MG_SaveManager::TodayExtraRewardTimes()));
    // Started before the opening animation is awaited, so the light already turns while the box
    // appears.
    m_lightRoutine = start_routine(AutoRotateGiftLight());

    // The very first gift is a welcome present: free, no allowance line, no way to decline.
    const bool firstGift = MG_SaveManager::FirstCome();
    go_adIcon->set_active(!firstGift);
    text_remaining->node()->set_active(!firstGift);
    text_button->set_text(firstGift ? FirstOpenLabel : OpenLabel);
    btn_giveup->node()->set_active(!firstGift);
    // The button's picture is optional twice over: without an Image on its node, or without a
    // sprite for this case, it keeps its look from the layout.
    if (auto* face = btn_open->node()->get_component<engine::Image>()) {
        const engine::Sprite* sprite = firstGift ? sp_claimButton : sp_adButton;
        if (sprite)
            face->set_sprite(sprite);
    }
    // Called once the icon's visibility and the label's text are settled, since it arranges the
    // two together.
    ArrangeIconAndLabel(go_adIcon, text_button);

    co_await MG_PopAnimation::Open(*this);
    // The decline button starts its wait only after the opening animation has finished, and never
    // for the first gift, where its node is inactive.
    if (!firstGift)
        m_nothanksRoutine = start_routine(WaitShowNothanks());
}

// Runs until OnExit stops it. At -4 degrees a second a full turn takes 90 seconds, whatever the
// frame rate or time scale.
engine::Routine MG_PopPanel_Gift::AutoRotateGiftLight() {
    while (true) {
        trans_light->set_local_rotation(trans_light->local_rotation() +
                                        LightDegreesPerSecond * engine::time().unscaled_delta_time());
        co_await engine::next_frame();
    }
}

engine::Routine MG_PopPanel_Gift::WaitShowNothanks() {
    // A button that is already visible is left as it is instead of being faded in again.
    if (img_giveup->color().a > 0)
        co_return;
    co_await MG_PopAnimation::WaitBeforeControl();
    co_await MG_PopAnimation::FadeInFromBlack(*img_giveup);
}

// ---------------------------------------------------------------------------------------------
// Buttons and ad callbacks

std::string MG_PopPanel_Gift::VideoDescription() {
    // Reads the manager's current reward type, so the text has to be built while this gift's
    // reward is still the one stored there.
    return "Open Gift , reward is " + ToName(MG_Manager::Instance->RewardType);
}

std::string MG_PopPanel_Gift::InterstitialDescription() {
    return "Giveup Gift , reward is " + ToName(MG_Manager::Instance->RewardType);
}

void MG_PopPanel_Gift::OnOpen() {
    MG_Manager::Play_ButtonClick();
    if (MG_SaveManager::FirstCome()) {
        // Cleared before the gift opens, so from the next one on OnEnter shows the video layout
        // and this method asks for a video.
        MG_SaveManager::set_FirstCome(false);
        OpenGift();
        return;
    }
    ++clickAdTime;
    MG_Manager::ShowRV(WhileOpen([this] { OpenGift(); }, "Open MG_PopPanel_Gift"), clickAdTime,
                       VideoDescription());
}

// The reward pop-up is chosen by type, with a multiplier of 1. Cash and gold differ in who spends
// the daily allowance.
void MG_PopPanel_Gift::OpenGift() {
    if (m_opened)
        return; // one reward per gift, however many presses or callbacks arrive
    m_opened = true;
    Close();
    MG_Manager* manager = MG_Manager::Instance;
    switch (manager->RewardType) {
    case MG_RewardType::Cash:
        // The cash pop-up spends the allowance when the cash is saved.
        manager->Show_CashRewardPanel(MG_RewardPanelType::FreeClaim, manager->RewardNum, 1.0f);
        break;
    case MG_RewardType::Gold:
        // Gold spends its allowance here, before the pop-up is shown: with 5 openings remaining, 4
        // are stored.
        MG_SaveManager::set_TodayExtraRewardTimes(MG_SaveManager::TodayExtraRewardTimes() - 1);
        manager->Show_MostRewardPanel(MG_RewardPanelType::FreeClaim, MG_RewardType::Gold, manager->RewardNum,
                                      1.0f);
        break;
    default:
        // Any other type is only logged; the close has already been requested and the allowance
        // stays untouched.
        engine::log_error(RewardTypeError);
        break;
    }
}

void MG_PopPanel_Gift::OnGiveup() {
    MG_Manager::Play_ButtonClick();
    MG_Manager::ShowIV(WhileOpen([this] { Giveup(); }, "Give up MG_PopPanel_Gift"),
                       InterstitialDescription());
}

void MG_PopPanel_Gift::Giveup() {
    // Set before Close, because OnExit reads it to decide on the chain.
    isGiveup = true;
    Close();
}

// ---------------------------------------------------------------------------------------------
// Closing

engine::Routine MG_PopPanel_Gift::OnExit() {
    EndOpening();
    co_await MG_PopAnimation::Close(*this);
    // Stopped after the closing animation, so the light keeps turning until the box is gone.
    stop_routine(m_lightRoutine);
    stop_routine(m_nothanksRoutine);
    // An opened gift hands over to its reward pop-up, which runs the chain when it closes.
    if (isGiveup)
        MG_AfterCloseChain::Run();
}

} // namespace VevozuVuzeve::UI
