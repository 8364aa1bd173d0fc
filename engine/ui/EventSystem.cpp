/*
 * Turns queued pointer input into handler calls. inject() fills the queue under a lock;
 * process_now(), run by the scene's Input hook or called directly, swaps the queue out and passes
 * each entry to handle(), which hit-tests the point and updates that pointer's state. Presses,
 * drags and hovers are kept per pointer id, and their events go out through deliver(). Handlers
 * are held by references that read none once the handler is gone, because a callback may destroy
 * controls while a press is still under way.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiQueries.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
std::vector<EventSystem*>& live_systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Handlers reach here through references that read none once the handler is gone.
bool alive(const PointerHandler* h) { return h != nullptr; }

bool contains(const std::vector<ComponentRef<PointerHandler>>& list, const PointerHandler* h) {
    return std::find_if(list.begin(), list.end(), [h](const auto& r) { return r.get() == h; }) != list.end();
}
} // namespace

EventSystem::EventSystem(Scene& scene) : m_scene(scene) {
    // of() searches the live list, so this check has to come before the system adds itself.
    assert(!of(scene) && "a scene has one event system");
    live_systems().push_back(this);
    m_hook = m_scene.add_hook(FramePhase::Input, [this](float) { process_now(); });
}

EventSystem::~EventSystem() {
    // The hook captures this, so it must not outlive the object.
    m_scene.remove_hook(m_hook);
    std::erase(live_systems(), this);
}

EventSystem* EventSystem::of(const Scene& scene) {
    for (EventSystem* s : live_systems())
        if (&s->m_scene == &scene)
            return s;
    return nullptr;
}

void EventSystem::inject(PointerPhase phase, Vec2 canvas_point, int pointer_id) {
    std::lock_guard lock(m_queue_mutex);
    m_queue.push_back({phase, canvas_point, pointer_id});
}

std::size_t EventSystem::queued() const {
    std::lock_guard lock(m_queue_mutex);
    return m_queue.size();
}

void EventSystem::process_now() {
    if (m_in_process) // a handler asked; its input waits for the next frame
        return;
    {
        // The lock covers just the swap. Handlers run without it, so one that calls inject() does
        // not deadlock; its input lands in m_queue and waits for a later call.
        std::lock_guard lock(m_queue_mutex);
        m_processing.swap(m_queue);
    }
    m_in_process = true;
    if (m_enabled)
        for (const Input& input : m_processing)
            handle(input);
    // Input taken while disabled is cleared here unhandled. Emptying the buffer also means the
    // next swap gives the queue an empty vector that keeps its capacity.
    m_processing.clear();
    m_in_process = false;
}

void EventSystem::cancel_all() {
    if (m_in_process)
        return;
    // While the flag is set, a process_now() from an Up or Exit handler returns at once, so no new
    // pointer state can be added to m_pointers during this loop.
    m_in_process = true;
    for (auto& st : m_pointers) {
        PointerEvent ev;
        ev.pointer_id = st.id;
        ev.canvas_position = st.position;
        ev.world_position = canvas_to_world(st.position);
        end_press(st, ev, nullptr, false);
        // A null hit gives an empty hover chain, so whatever was entered gets its Exit.
        update_hover(st, nullptr, ev);
    }
    m_in_process = false;
}

bool EventSystem::is_pressed(int pointer_id) const {
    const PointerState* st = find_state(pointer_id);
    return st && st->down;
}

Node* EventSystem::pressed_node(int pointer_id) const {
    const PointerState* st = find_state(pointer_id);
    if (!st || !st->down)
        return nullptr;
    for (PointerHandler* h : {st->press.get(), st->click.get(), st->drag.get()})
        if (alive(h))
            return h->node();
    return nullptr;
}

// Creates the state the first time an id is seen. Adding one may move the vector's storage, so a
// returned reference holds only until another new id arrives.
EventSystem::PointerState& EventSystem::state(int pointer_id) {
    for (auto& st : m_pointers)
        if (st.id == pointer_id)
            return st;
    m_pointers.emplace_back();
    m_pointers.back().id = pointer_id;
    return m_pointers.back();
}

const EventSystem::PointerState* EventSystem::find_state(int pointer_id) const {
    for (auto& st : m_pointers)
        if (st.id == pointer_id)
            return &st;
    return nullptr;
}

// Searches from the hit node to the root, in component order on each node. Each event type is
// looked up separately, so one touch can give Down to a button and Drag to the list around it.
PointerHandler* EventSystem::find_handler(Node* hit, PointerEventType type) const {
    for (Node* n = hit; n; n = n->parent()) {
        for (auto& c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!h || !h->enabled() || h->destroy_pending() || !h->handles(type))
                continue;
            // The first handler stops the bubbling even when its group keeps it from acting.
            return is_interactable_in_hierarchy(n) ? h : nullptr;
        }
    }
    return nullptr;
}

void EventSystem::deliver(PointerHandler* target, PointerEventType type, PointerEvent& ev, const PointerState& st) {
    const ComponentRef<PointerHandler> handler(target);
    if (!alive(handler))
        return;
    // One event object serves several deliveries, so these two fields are refreshed from the
    // pointer's state each time.
    ev.pressed_node = nullptr;
    if (st.down)
        for (PointerHandler* h : {st.press.get(), st.click.get(), st.drag.get()})
            if (alive(h)) {
                ev.pressed_node = h->node();
                break;
            }
    ev.dragging = st.dragging;
    // The handler may have freed itself (and its node) before throwing.
    auto where = [&handler] { return alive(handler) ? std::string_view(handler->node()->name()) : "a freed node"; };
    try {
        handler->handle_pointer_event(type, ev);
    } catch (const std::exception& e) {
        log_error("Uncaught exception in the {} handler on '{}': {}", to_string(type), where(), e.what());
    } catch (...) {
        log_error("Uncaught exception in the {} handler on '{}'", to_string(type), where());
    }
}

// Builds the new chain of hover handlers, innermost first, and compares it with the old one. Going
// from a button to the panel behind it turns {button, panel} into {panel}: the button gets Exit
// and the panel, being in both, gets nothing. Exits go out before enters.
void EventSystem::update_hover(PointerState& st, Node* hit, PointerEvent& ev) {
    m_chain.clear();
    for (Node* n = hit; n; n = n->parent()) {
        for (auto& c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && h->enabled() && !h->destroy_pending() &&
                (h->handles(PointerEventType::Enter) || h->handles(PointerEventType::Exit)) &&
                is_interactable_in_hierarchy(n))
                m_chain.push_back(h);
        }
    }
    for (PointerHandler* h : st.hovered)
        if (!contains(m_chain, h))
            deliver(h, PointerEventType::Exit, ev, st);
    for (PointerHandler* h : m_chain)
        if (!contains(st.hovered, h))
            deliver(h, PointerEventType::Enter, ev, st);
    // The old list becomes the scratch vector, so its storage is reused.
    st.hovered.swap(m_chain);
}

void EventSystem::move(PointerState& st, PointerEvent& ev) {
    if (!st.down || !alive(st.drag))
        return;
    if (!st.dragging) {
        // Distance is measured from the press point, not the last position. With a threshold of
        // 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and starts the drag.
        float moved = (ev.canvas_position - st.press_position).length();
        if (st.drag->uses_drag_threshold() && moved < m_drag_threshold)
            return;
        // A drag taken by something around the pressed control (a list around a button) ends
        // the press: the button lets go without a click.
        PointerHandler* owner = st.press ? st.press.get() : st.click.get();
        // When the pressed control is also the drag handler, the press goes on and a release over
        // it can still click.
        if (owner != st.drag) {
            PointerHandler* press = st.press;
            // Cleared before the Up is delivered, so end_press() later finds no press handler and
            // does not send a second Up.
            st.press = nullptr;
            st.eligible_for_click = false;
            deliver(press, PointerEventType::Up, ev, st);
        }
        st.dragging = true;
        deliver(st.drag, PointerEventType::BeginDrag, ev, st);
    }
    // The move that begins a drag also delivers its first Drag, straight after BeginDrag.
    deliver(st.drag, PointerEventType::Drag, ev, st);
}

// Sends Up, then Click, then EndDrag. The click handler is looked up again after Up, so a control
// that its Up handler disabled gets no click.
void EventSystem::end_press(PointerState& st, PointerEvent& ev, Node* hit, bool may_click) {
    if (!st.down)
        return;
    deliver(st.press, PointerEventType::Up, ev, st);
    if (may_click && st.eligible_for_click && alive(st.click) && find_handler(hit, PointerEventType::Click) == st.click)
        deliver(st.click, PointerEventType::Click, ev, st);
    if (st.dragging)
        deliver(st.drag, PointerEventType::EndDrag, ev, st);
    // Reset after the deliveries, because deliver() fills pressed_node and dragging from this
    // state.
    st.down = false;
    st.dragging = false;
    st.eligible_for_click = false;
    st.press = st.click = st.drag = nullptr;
}

void EventSystem::handle(const Input& input) {
    PointerState& st = state(input.pointer_id);
    PointerEvent ev;
    ev.pointer_id = input.pointer_id;
    ev.canvas_position = input.point;
    ev.world_position = canvas_to_world(input.point);
    // A pointer's first event has no earlier position, so its delta is zero rather than a jump
    // from the origin.
    ev.delta = st.has_position ? input.point - st.position : Vec2{};
    ev.press_canvas_position = st.press_position;
    st.position = input.point;
    st.has_position = true;

    Node* hit = hit_test(m_scene, input.point);
    ev.hit_node = hit;

    switch (input.phase) {
    case PointerPhase::Down:
        if (st.down) // the up of the previous press never came
            end_press(st, ev, hit, false);
        // Hover is updated while the pointer still counts as up, so Enter arrives before Down and
        // carries no pressed node.
        update_hover(st, hit, ev);
        // Set before the Down is delivered, so that its event already names the pressed node.
        st.down = true;
        st.press_position = input.point;
        ev.press_canvas_position = input.point;
        ev.delta = {};
        st.press = find_handler(hit, PointerEventType::Down);
        st.click = find_handler(hit, PointerEventType::Click);
        st.drag = find_handler(hit, PointerEventType::Drag);
        st.eligible_for_click = st.click != nullptr;
        st.dragging = false;
        deliver(st.press, PointerEventType::Down, ev, st);
        break;
    case PointerPhase::Move:
        update_hover(st, hit, ev);
        // A move that stays in place can still change the hover, as when a node appears under the
        // pointer, but it sends no Drag.
        if (ev.delta != Vec2{})
            move(st, ev);
        break;
    case PointerPhase::Up:
        // The finger may have moved since the last move event: follow it there first.
        if (ev.delta != Vec2{}) {
            update_hover(st, hit, ev);
            // A jump of 50 units between Down and Up, with no Move between them, thus still
            // becomes a drag before the release is handled.
            move(st, ev);
        }
        end_press(st, ev, hit, true);
        update_hover(st, nullptr, ev); // the finger has lifted
        break;
    case PointerPhase::Cancel:
        // Unlike Up, a cancel does not follow the pointer to its last point and cannot click.
        end_press(st, ev, hit, false);
        update_hover(st, nullptr, ev);
        break;
    }
}

} // namespace engine
