// Forwards the pointer notifications of one UI object to callbacks that take that object.
// Get() adds one to an object that has none. The last event is kept so that a handler can ask
// where the pointer was.
#pragma once

#include "engine/ui/PointerHandler.h"

#include <functional>

namespace framework {

class EventTriggerListener : public engine::PointerHandler {
public:
    using VoidDelegate = std::function<void(engine::Node*)>;

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;       // the UI has no selection; kept for layouts that set it
    VoidDelegate onUpdateSelect; // likewise

    static EventTriggerListener* Get(engine::Node* go);

    // The event being delivered (or the last one delivered).
    const engine::PointerEvent& lastEvent() const { return m_last; }

    bool handles(engine::PointerEventType type) const override;
    bool hit_by_rect() const override { return true; }
    void handle_pointer_event(engine::PointerEventType type, const engine::PointerEvent& event) override;

private:
    engine::PointerEvent m_last;
};

} // namespace framework
