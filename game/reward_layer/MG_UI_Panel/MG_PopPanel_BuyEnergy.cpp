/*
 * Offers dice energy for a video and delays the way out. OnEnter hides the close image, plays the
 * opening and then starts the reveal as a separate routine, so the opening does not wait for it. A
 * press on the buy button asks for the video with a callback tied to this opening; that callback
 * adds the energy and closes the pop-up.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_BuyEnergy.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

namespace VevozuVuzeve::UI {

void MG_PopPanel_BuyEnergy::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, btn_Close);
    REQUIRE_FIELD(fields, btn_Buy);
}

void MG_PopPanel_BuyEnergy::on_created() {
    MG_UIBase::on_created();
    btn_Close->on_click = [this] { OnCloseClick(); };
    btn_Buy->on_click = [this] { OnBuyClick(); };
    img_Close = btn_Close->node()->get_component<engine::Image>();
    if (!img_Close)
        engine::log_error("Create MG_PopPanel_BuyEnergy Error : the close button has no Image; it shows at once.");
}

engine::Routine MG_PopPanel_BuyEnergy::OnEnter() {
    BeginOpening();
    clickTime = 0;
    // Black with zero alpha is what FadeInFromBlack rises from, and WaitShowNothanks reveals the
    // image only while its alpha is 0.
    if (img_Close)
        img_Close->set_color({0, 0, 0, 0});
    if (img_Close)
        img_Close->set_raycast_target(false);
    co_await MG_PopAnimation::Open(*this);
    m_closeReveal = start_routine(WaitShowNothanks());
}

engine::Routine MG_PopPanel_BuyEnergy::OnExit() {
    EndOpening();
    co_await MG_PopAnimation::Close(*this);
    // A purchase within the first second can leave the reveal still waiting; stopping it keeps it
    // from fading the image in after the exit.
    stop_routine(m_closeReveal);
}

engine::Routine MG_PopPanel_BuyEnergy::WaitShowNothanks() {
    if (!img_Close || img_Close->color().a > 0)
        co_return;
    // Counted in real time, so the time scale does not change this wait, unlike WaitBeforeControl.
    co_await engine::wait_realtime(1);
    co_await MG_PopAnimation::FadeInFromBlack(*img_Close);
}

void MG_PopPanel_BuyEnergy::OnCloseClick() {
    MG_Manager::Play_ButtonClick();
    (void)Close();
}

void MG_PopPanel_BuyEnergy::OnBuyClick() {
    MG_Manager::Play_ButtonClick();
    // A press while the pop-up is closing still clicks but asks for no further video.
    if (CloseRequested())
        return;
    // Counts the presses since the opening or the last grant: two presses without a reward pass 1,
    // then 2.
    ++clickTime;
    MG_Manager::ShowRV(WhileOpen([this] { OnBuyCallback(); }, "Buy MG_PopPanel_BuyEnergy"), clickTime,
                       "buy dice energy");
}

void MG_PopPanel_BuyEnergy::OnBuyCallback() {
    clickTime = 0;
    if (MG_Manager::Instance)
        MG_Manager::Instance->Add_Save_DiceLife(EnergyPerVideo);
    (void)Close();
}

} // namespace VevozuVuzeve::UI
