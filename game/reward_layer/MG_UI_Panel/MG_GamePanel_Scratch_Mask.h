// Sits on the scratch card's coating and hands the finger to the panel: pointer down starts the
// brush, every move of the finger draws to the new point, pointer up ends it.
#pragma once

#include "engine/core/ComponentRef.h"
#include "engine/ui/PointerHandler.h"

namespace VevozuVuzeve::UI {

class MG_GamePanel_Scratch;

class MG_GamePanel_Scratch_Mask : public engine::PointerHandler {
public:
    engine::ComponentRef<MG_GamePanel_Scratch> parent;

    void on_created() override;
    bool handles(engine::PointerEventType type) const override;
    // The brush follows the finger from its first movement, without the tap threshold.
    bool uses_drag_threshold() const override { return false; }
    void handle_pointer_event(engine::PointerEventType type, const engine::PointerEvent& event) override;
};

} // namespace VevozuVuzeve::UI
