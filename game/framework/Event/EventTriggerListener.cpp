/*
 * Turns one pointer notification into one call of the matching callback, passing the object that
 * carries the listener. Get finds or adds the listener, handles says which event types it takes,
 * and handle_pointer_event records the event and then calls.
 */
#include "framework/Event/EventTriggerListener.h"

#include "engine/core/Node.h"

namespace framework {

EventTriggerListener* EventTriggerListener::Get(engine::Node* go) {
    if (!go)
        return nullptr;
    if (auto* listener = go->get_component<EventTriggerListener>())
        return listener;
    return go->add_component<EventTriggerListener>();
}

bool EventTriggerListener::handles(engine::PointerEventType type) const {
    using T = engine::PointerEventType;
    // Keep this list in step with the switch in handle_pointer_event.
    return type == T::Click || type == T::Down || type == T::Up || type == T::Enter || type == T::Exit;
}

void EventTriggerListener::handle_pointer_event(engine::PointerEventType type, const engine::PointerEvent& event) {
    using T = engine::PointerEventType;
    // Stored before the call, so lastEvent() inside a handler is the event being handled.
    m_last = event;
    const VoidDelegate* slot = nullptr;
    switch (type) {
    case T::Click: slot = &onClick; break;
    case T::Down: slot = &onDown; break;
    case T::Up: slot = &onUp; break;
    case T::Enter: slot = &onEnter; break;
    case T::Exit: slot = &onExit; break;
    default: break;
    }
    if (slot && *slot) {
        VoidDelegate call = *slot; // a copy: the handler may replace the slot
        call(node());
    }
}

} // namespace framework
