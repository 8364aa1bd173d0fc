#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MG_GameRedGreenLight.h"

#include "engine/ui/CanvasGroup.h"

namespace VevozuVuzeve::UI {

engine::Routine MG_GameRedGreenLight::OnEnter() {
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    co_return;
}

engine::Routine MG_GameRedGreenLight::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    co_return;
}

} // namespace VevozuVuzeve::UI
