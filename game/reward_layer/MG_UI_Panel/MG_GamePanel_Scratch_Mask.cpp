/*
 * Finds the scratch panel above this node once at creation and passes the finger's canvas
 * positions on to its brush. Without a panel, events are dropped after the one warning logged at
 * creation.
 */
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Scratch_Mask.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Scratch.h"

namespace VevozuVuzeve::UI {

void MG_GamePanel_Scratch_Mask::on_created() {
    parent = node()->get_component_in_parent<MG_GamePanel_Scratch>();
    if (!parent)
        engine::log_warning("MG_GamePanel_Scratch_Mask on '{}' has no MG_GamePanel_Scratch above it; touches on the "
                            "coating do nothing",
                            node()->name());
}

bool MG_GamePanel_Scratch_Mask::handles(engine::PointerEventType type) const {
    using T = engine::PointerEventType;
    return type == T::Down || type == T::Up || type == T::BeginDrag || type == T::Drag || type == T::EndDrag;
}

void MG_GamePanel_Scratch_Mask::handle_pointer_event(engine::PointerEventType type, const engine::PointerEvent& event) {
    MG_GamePanel_Scratch* panel = parent;
    // The reference is read anew for each event and may be empty, either from the start or because
    // the panel is gone.
    if (!panel)
        return;
    using T = engine::PointerEventType;
    switch (type) {
    case T::Down: panel->StartBrush(event.canvas_position); break;
    case T::Drag: panel->SetBrushPos(event.canvas_position); break;
    // Passes the lifting point too, so the last stretch is scratched before the stroke ends.
    case T::Up: panel->EndBrush(event.canvas_position); break;
    default: break; // the begin and end of a drag carry no movement of their own
    }
}

} // namespace VevozuVuzeve::UI
