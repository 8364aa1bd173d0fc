/*
 * Shows the tips line and hides it again after a countdown. OnEnter makes the canvas group
 * visible, writes the manager's current message and starts AutoClose, which calls OnExit when the
 * time is up. The message is read again on each frame, but the duration only once, when a
 * countdown starts.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Tips.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include <cmath>

namespace VevozuVuzeve::UI {

namespace {

void ShowCurrentText(engine::Text* text) {
    if (text && MG_Manager::Instance)
        text->set_text(MG_Manager::Instance->str_Tips);
}

} // namespace

void MG_PopPanel_Tips::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, text_content);
}

void MG_PopPanel_Tips::on_created() {
    canvasGroup = node()->get_component<engine::CanvasGroup>();
    if (!canvasGroup)
        engine::log_error(
            "Create MG_PopPanel_Tips Error : '{}' has no canvas group; the line can never be hidden.",
            node()->name());
    // The line lives in the start scene: a fault here must not stop the whole scene from loading.
    if (!text_content)
        engine::log_error("Create MG_PopPanel_Tips Error : '{}' sets no text_content; tips show no text.",
                          node()->name());
}

void MG_PopPanel_Tips::OnEnter() {
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        // The hidden line differs only in alpha and raycasts, so both are switched together here
        // and in OnExit; an invisible line that still blocked raycasts would swallow touches.
        canvasGroup->set_blocks_raycasts(true);
    }
    ShowCurrentText(text_content);
    start_routine(AutoClose());
}

void MG_PopPanel_Tips::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_blocks_raycasts(false);
    }
    if (MG_MenuPanel::PlinkoSetDroppable)
        MG_MenuPanel::PlinkoSetDroppable(true);
}

engine::Routine MG_PopPanel_Tips::AutoClose() {
    float remaining = MG_Manager::Instance ? MG_Manager::Instance->time_Tips : 0;
    if (!std::isfinite(remaining)) {
        // A countdown that can never reach 0 would leave the line over the game for good.
        engine::log_warning(
            "Show MG_PopPanel_Tips Error : time {} is not a number of seconds; the tip is hidden.",
            remaining);
        remaining = 0;
    }
    // A zero or negative time, or a missing manager, hides the line without waiting for a frame.
    if (remaining <= 0) {
        OnExit();
        co_return;
    }
    while (true) {
        co_await engine::next_frame();
        // Unscaled time keeps the countdown running while the game's time scale is 0.
        remaining -= engine::time().unscaled_delta_time();
        // Picks up a message that was changed while this countdown is running.
        ShowCurrentText(text_content);
        if (remaining <= 0) {
            OnExit();
            co_return;
        }
    }
}

} // namespace VevozuVuzeve::UI
