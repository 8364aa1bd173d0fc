#include "engine/ui/PointerListener.h"

namespace engine {

const PointerListener::Callback& PointerListener::callback(PointerEventType type) const {
    switch (type) {
    case PointerEventType::Down: return on_pointer_down;
    case PointerEventType::Up: return on_pointer_up;
    case PointerEventType::Click: return on_click;
    case PointerEventType::Enter: return on_enter;
    case PointerEventType::Exit: return on_exit;
    case PointerEventType::BeginDrag: return on_begin_drag;
    case PointerEventType::Drag: return on_drag;
    case PointerEventType::EndDrag: return on_end_drag;
    }
    return on_click;
}

bool PointerListener::handles(PointerEventType type) const {
    // Drags come as a whole: whoever takes any part of them gets the begin, the moves and the end.
    if (type == PointerEventType::BeginDrag || type == PointerEventType::Drag || type == PointerEventType::EndDrag)
        return on_begin_drag || on_drag || on_end_drag;
    // A press comes as a whole too: the up goes to whoever got the down.
    if (type == PointerEventType::Down || type == PointerEventType::Up)
        return on_pointer_down || on_pointer_up;
    return static_cast<bool>(callback(type));
}

void PointerListener::handle_pointer_event(PointerEventType type, const PointerEvent& event) {
    // A copy: the callback may replace itself.
    if (auto fn = callback(type))
        fn(event);
}

} // namespace engine
