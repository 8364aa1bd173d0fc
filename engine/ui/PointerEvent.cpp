/*
 * Maps pointer event kinds to fixed names; the views refer to string literals, so they stay valid
 * for the whole run.
 */
#include "engine/ui/PointerEvent.h"

namespace engine {

std::string_view to_string(PointerEventType type) {
    switch (type) {
    case PointerEventType::Down: return "pointer down";
    case PointerEventType::Up: return "pointer up";
    case PointerEventType::Click: return "click";
    case PointerEventType::Enter: return "enter";
    case PointerEventType::Exit: return "exit";
    case PointerEventType::BeginDrag: return "begin drag";
    case PointerEventType::Drag: return "drag";
    case PointerEventType::EndDrag: return "end drag";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

} // namespace engine
