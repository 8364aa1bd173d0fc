// What the event system tells pointer handlers: the kinds of pointer events and their data.
#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace engine {

class Node;

// Raw input as the window pump and the script runner inject it. Cancel ends a press without a
// click (the application lost focus in the middle of a touch).
enum class PointerPhase { Down, Move, Up, Cancel };

enum class PointerEventType { Down, Up, Click, Enter, Exit, BeginDrag, Drag, EndDrag };

std::string_view to_string(PointerEventType type);

struct PointerEvent {
    int pointer_id = 0;
    Vec2 canvas_position;       // origin bottom-left
    Vec2 world_position;        // origin at the canvas centre
    Vec2 delta;                 // canvas units moved since this pointer's previous event
    Vec2 press_canvas_position; // where the press began (while pressed)
    Node* pressed_node = nullptr; // the node whose handler received the down; none when not pressed
    Node* hit_node = nullptr;     // the node under the pointer now; none over empty canvas
    bool dragging = false;
};

} // namespace engine
