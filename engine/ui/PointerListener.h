// Pointer events for game code on any node: set the callbacks wanted, leave the rest empty.
// It handles only the kinds that have a callback, so a listener that only watches drags does
// not take the clicks of the button above it. It needs a Graphic on its node or below to be hit.
#pragma once

#include "engine/ui/PointerHandler.h"

#include <functional>

namespace engine {

class PointerListener : public PointerHandler {
public:
    using Callback = std::function<void(const PointerEvent&)>;

    Callback on_pointer_down;
    Callback on_pointer_up;
    Callback on_click;
    Callback on_enter;
    Callback on_exit;
    Callback on_begin_drag;
    Callback on_drag;
    Callback on_end_drag;

    // True (the default): drags begin after a small move, as for taps on buttons.
    void set_uses_drag_threshold(bool on) { m_uses_drag_threshold = on; }
    bool uses_drag_threshold() const override { return m_uses_drag_threshold; }

    bool handles(PointerEventType type) const override;
    void handle_pointer_event(PointerEventType type, const PointerEvent& event) override;

private:
    const Callback& callback(PointerEventType type) const;

    bool m_uses_drag_threshold = true;
};

} // namespace engine
