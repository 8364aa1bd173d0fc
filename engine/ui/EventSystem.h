// Routes pointer input to the UI: one per scene.
//
// Input is injected in canvas units (origin bottom-left) by the window's event pump and by the
// script runner. It is queued and handled in the Input phase of the next frame, before any
// component updates, so handlers run inside a frame like all game code; process_now() handles the
// queue at once (tests that do not step frames). A tap is thus: down, a frame, up, a frame.
//
// Routing: the touch lands on the topmost raycast-target graphic under it (see hit_test). From
// that node each event bubbles up to the first handler of its kind (PointerHandler::handles):
//   down     to the first down handler;        up      to the handler that got the down
//   click    when the up lands under the same click handler that was under the down
//   drag     begins once the finger has moved kDragThreshold units (at once for sliders) and goes
//            to the first drag handler under the down; when that is not the pressed control (a
//            list around a button) the press ends there without a click
//   enter/exit  to every hover handler on the path from the node under the pointer to the root,
//            as that path changes; lifting the finger exits them all
// Handlers under a canvas group that is not interactable still stop the bubbling but get nothing.
// An exception from a handler is logged and the input goes on.
#pragma once

#include "engine/core/ComponentRef.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvent.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class Node;
class PointerHandler;
class Scene;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;

    // Hooks itself into the scene's Input phase. It must be destroyed before the scene.
    explicit EventSystem(Scene& scene);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of a scene; none when it has none.
    static EventSystem* of(const Scene& scene);
    Scene& scene() const { return m_scene; }

    // Thread-safe. Queued until the next frame's Input phase (or process_now).
    void inject(PointerPhase phase, Vec2 canvas_point, int pointer_id = 0);
    void process_now();
    std::size_t queued() const;

    // Ends every press and hover without clicks (focus lost); runs at once.
    void cancel_all();

    // While disabled, injected input is dropped (a scene change in progress).
    bool enabled() const { return m_enabled; }
    void set_enabled(bool on) { m_enabled = on; }

    float drag_threshold() const { return m_drag_threshold; }
    void set_drag_threshold(float units) { m_drag_threshold = units; }

    bool is_pressed(int pointer_id = 0) const;
    // The node of the control that took the press; none when not pressed.
    Node* pressed_node(int pointer_id = 0) const;

private:
    struct Input {
        PointerPhase phase;
        Vec2 point;
        int pointer_id;
    };
    struct PointerState {
        int id = 0;
        bool has_position = false;
        Vec2 position;
        bool down = false;
        Vec2 press_position;
        ComponentRef<PointerHandler> press; // got the down, gets the up
        ComponentRef<PointerHandler> click; // under the down, clicks if also under the up
        ComponentRef<PointerHandler> drag;  // would take a drag
        bool dragging = false;
        bool eligible_for_click = false;
        std::vector<ComponentRef<PointerHandler>> hovered; // entered, innermost first
    };

    void handle(const Input& input);
    PointerState& state(int pointer_id);
    const PointerState* find_state(int pointer_id) const;
    PointerHandler* find_handler(Node* hit, PointerEventType type) const;
    void update_hover(PointerState& st, Node* hit, PointerEvent& ev);
    void move(PointerState& st, PointerEvent& ev);
    void end_press(PointerState& st, PointerEvent& ev, Node* hit, bool may_click);
    void deliver(PointerHandler* handler, PointerEventType type, PointerEvent& ev, const PointerState& st);

    Scene& m_scene;
    std::uint64_t m_hook = 0;
    mutable std::mutex m_queue_mutex;
    std::vector<Input> m_queue;
    std::vector<Input> m_processing; // swapped with the queue, so a frame allocates nothing
    std::vector<PointerState> m_pointers;
    std::vector<ComponentRef<PointerHandler>> m_chain; // scratch for update_hover
    float m_drag_threshold = kDragThreshold;
    bool m_enabled = true;
    bool m_in_process = false;
};

} // namespace engine
