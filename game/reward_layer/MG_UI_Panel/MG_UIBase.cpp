/*
 * Looks up the panel's canvas group once at creation; a panel without one still exists, with a
 * null pointer and a warning.
 */
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace VevozuVuzeve::UI {

void MG_UIBase::on_created() {
    canvasGroup = node()->get_component<engine::CanvasGroup>();
    if (!canvasGroup)
        engine::log_warning("Create MG_UIBase-{} Error : panel has no canvas group.", node()->name());
}

} // namespace VevozuVuzeve::UI
