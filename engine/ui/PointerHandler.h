// The base of every component the event system talks to (Button, Slider, PointerListener).
// An event bubbles from the node under the pointer up to the first handler that says it handles
// that kind of event; that handler gets it and the bubbling stops there, whether or not it acts.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class PointerHandler : public Component {
public:
    virtual bool handles(PointerEventType type) const = 0;
    // Drags begin only after the pointer has moved a little, so that a shaky tap stays a tap.
    // Controls that follow the finger at once (a slider) turn that off.
    virtual bool uses_drag_threshold() const { return true; }
    // A handler on a node without a Graphic is normally never hit; controls that should be
    // tappable anyway (a button made of a bare rectangle) answer true and are hit by the node's rect.
    virtual bool hit_by_rect() const { return false; }

    // Called by the event system only.
    virtual void handle_pointer_event(PointerEventType type, const PointerEvent& event) = 0;
};

} // namespace engine
