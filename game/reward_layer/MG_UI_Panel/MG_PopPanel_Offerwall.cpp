/*
 * Shows a layout-defined pop-up that pays nothing and can be left by either of two buttons.
 * OnEnter hides the close button, starts its delayed fade and then plays the opening animation;
 * both buttons lead to Close, and OnExit ends the fade routine.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Offerwall.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"

namespace VevozuVuzeve::UI {

void MG_PopPanel_Offerwall::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, btn_is);
    REQUIRE_FIELD(fields, trans_Rot);
    REQUIRE_FIELD(fields, btn_close);
    // The fade works on this Image without a null test, so a missing one is reported at load.
    if (btn_close && !btn_close->node()->get_component<engine::Image>())
        fields.report("btn_close", "the close button needs an Image on its own node (it fades in)");
}

void MG_PopPanel_Offerwall::on_created() {
    MG_UIBase::on_created();
    btn_is->on_click = [this] { OnIsClick(); };
    // The close button is the quiet way out: no click sound.
    btn_close->on_click = [this] { Close(); };
    img_close = btn_close->node()->get_component<engine::Image>();
    MG_PopAnimation::HideImage(*img_close);
}

engine::Routine MG_PopPanel_Offerwall::OnEnter() {
    BeginOpening();
    trans_Rot->set_active(false);
    // Hidden again before the routine starts; if the image kept its alpha from an earlier opening,
    // WaitShowNothanks would return at once.
    MG_PopAnimation::HideImage(*img_close);
    m_nothanksRoutine = start_routine(WaitShowNothanks());
    co_await MG_PopAnimation::Open(*this);
}

engine::Routine MG_PopPanel_Offerwall::WaitShowNothanks() {
    if (img_close->color().a > 0)
        co_return;
    co_await MG_PopAnimation::WaitBeforeControl();
    co_await MG_PopAnimation::FadeInWhite(*img_close);
}

void MG_PopPanel_Offerwall::OnIsClick() {
    MG_Manager::Play_ButtonClick();
    Close();
}

engine::Routine MG_PopPanel_Offerwall::OnExit() {
    EndOpening();
    co_await MG_PopAnimation::Close(*this);
    // The player may leave through the other button before the fade is done, so the routine is
    // stopped here.
    stop_routine(m_nothanksRoutine);
}

} // namespace VevozuVuzeve::UI
