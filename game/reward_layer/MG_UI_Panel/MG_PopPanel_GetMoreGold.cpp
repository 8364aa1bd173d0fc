/*
 * Offers a fixed amount of gold for a video and pays it at most once per opening. The video button
 * leads through ShowRV to AdCallback, which closes the panel, saves the gold and starts the fly
 * effect; the other two buttons just close. m_paid guards the payment, and OnEnter must reset it
 * before the panel can pay again.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_GetMoreGold.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_MenuFlyTarget.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

namespace VevozuVuzeve::UI {

void MG_PopPanel_GetMoreGold::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, btn_ad);
    REQUIRE_FIELD(fields, btn_is);
    REQUIRE_FIELD(fields, btn_close);
    REQUIRE_FIELD(fields, trans_Icon);
    REQUIRE_FIELD(fields, trans_Rot);
    // on_created and the fade use this Image without a null test, so a layout lacking it is
    // reported at load.
    if (btn_close && !btn_close->node()->get_component<engine::Image>())
        fields.report("btn_close", "the close button needs an Image on its own node (it fades in)");
}

void MG_PopPanel_GetMoreGold::on_created() {
    MG_UIBase::on_created();
    btn_ad->on_click = [this] { OnAdClick(); };
    btn_is->on_click = [this] { OnIsClick(); };
    // The close button is the quiet way out: no click sound.
    btn_close->on_click = [this] { Close(); };
    img_close = btn_close->node()->get_component<engine::Image>();
    MG_PopAnimation::HideImage(*img_close);
}

engine::Routine MG_PopPanel_GetMoreGold::OnEnter() {
    BeginOpening();
    m_paid = false;
    trans_Rot->set_active(false);
    // Must come before the routine starts, because WaitShowNothanks returns at once if the image
    // still has some alpha.
    MG_PopAnimation::HideImage(*img_close);
    // Started before the opening animation is awaited, so the wait runs alongside it.
    m_nothanksRoutine = start_routine(WaitShowNothanks());
    co_await MG_PopAnimation::Open(*this);
}

engine::Routine MG_PopPanel_GetMoreGold::WaitShowNothanks() {
    if (img_close->color().a > 0)
        co_return;
    co_await MG_PopAnimation::WaitBeforeControl();
    co_await MG_PopAnimation::FadeInWhite(*img_close);
}

void MG_PopPanel_GetMoreGold::OnAdClick() {
    MG_Manager::Play_ButtonClick();
    ++clickTime;
    MG_Manager::ShowRV(WhileOpen([this] { AdCallback(); }, "Pay MG_PopPanel_GetMoreGold"), clickTime,
                       VideoDescription);
}

void MG_PopPanel_GetMoreGold::OnIsClick() {
    MG_Manager::Play_ButtonClick();
    Close();
}

void MG_PopPanel_GetMoreGold::AdCallback() {
    if (m_paid)
        return;
    // Set before anything is paid, so a second callback returns at the guard above.
    m_paid = true;
    clickTime = 0;
    // Taken first: the close starts shrinking the body at once when the queue is idle.
    const engine::Vec3 start = trans_Icon->world_position();
    Close();
    MG_Manager::Instance->Add_Save_Gold(RewardGold);
    if (MG_UIManager::Instance)
        MG_UIManager::Instance->FlyEffectTo_MenuTarget(start, MG_MenuFlyTarget::OneGold, RewardGold);
}

engine::Routine MG_PopPanel_GetMoreGold::OnExit() {
    EndOpening();
    // The press count restarts with each opening, even when no video was completed.
    clickTime = 0;
    co_await MG_PopAnimation::Close(*this);
    stop_routine(m_nothanksRoutine);
}

} // namespace VevozuVuzeve::UI
