#include "reward_layer/MG_UI_Panel/MG_PopPanel_Tips.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"

namespace VevozuVuzeve::UI {

void MG_PopPanel_Tips::load_fields(engine::FieldReader& fields) {
    text_content = fields.get_component<engine::Text>("text_content");
}

void MG_PopPanel_Tips::on_created() {
    canvasGroup = node()->get_component<engine::CanvasGroup>();
}

void MG_PopPanel_Tips::OnEnter() {
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_blocks_raycasts(true);
    }
    if (text_content && MG_Manager::Instance)
        text_content->set_text(MG_Manager::Instance->str_Tips);
    start_routine(AutoClose());
}

void MG_PopPanel_Tips::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_blocks_raycasts(false);
    }
}

engine::Routine MG_PopPanel_Tips::AutoClose() {
    float remaining = MG_Manager::Instance ? MG_Manager::Instance->time_Tips : 0;
    if (remaining <= 0) {
        OnExit();
        co_return;
    }
    while (true) {
        co_await engine::next_frame();
        remaining -= engine::time().unscaled_delta_time();
        if (text_content && MG_Manager::Instance)
            text_content->set_text(MG_Manager::Instance->str_Tips);
        if (remaining <= 0) {
            OnExit();
            co_return;
        }
    }
}

} // namespace VevozuVuzeve::UI
