/*
 * Turns pointer events into clicks, press and release notifications, and a pressed or disabled
 * look. Down and Up drive m_pressed, Enter and Exit drive m_inside, and the pressed look needs
 * both. State changes go through update_look(), which sets the tint and moves the label. Listeners
 * run last and from copies, because one of them may free the button; after that no member may be
 * touched.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiQueries.h"

namespace engine {

// The three lists share one id counter, which starts at 1, so an id belongs to one listener in one
// list. An id that is not found removes nothing.
std::uint64_t Button::add_listener(std::function<void()> listener) {
    std::uint64_t id = m_next_listener++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::remove_listener(std::uint64_t id) {
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

std::uint64_t Button::add_press_listener(std::function<void()> listener) {
    std::uint64_t id = m_next_listener++;
    m_press_listeners.push_back({id, std::move(listener)});
    return id;
}

std::uint64_t Button::add_release_listener(std::function<void()> listener) {
    std::uint64_t id = m_next_listener++;
    m_release_listeners.push_back({id, std::move(listener)});
    return id;
}

// One id can be looked up in both lists because the shared counter never gives a press and a
// release listener the same one.
void Button::remove_press_listener(std::uint64_t id) {
    auto same = [id](const Listener& l) { return l.id == id; };
    std::erase_if(m_press_listeners, same);
    std::erase_if(m_release_listeners, same);
}

// Static, with the name passed in, so that the loop needs nothing from the button once a listener
// has freed it.
void Button::run_listeners(const std::vector<Listener>& listeners, const char* what, const std::string& name) {
    for (auto& l : listeners) {
        if (!l.fn)
            continue;
        try {
            l.fn();
        } catch (const std::exception& e) {
            log_error("Uncaught exception in a {} listener of the button '{}': {}", what, name, e.what());
        } catch (...) {
            log_error("Uncaught exception in a {} listener of the button '{}'", what, name);
        }
    }
}

void Button::set_interactable(bool on) {
    if (m_interactable == on)
        return;
    m_interactable = on;
    // Forgets the press, so enabling the button again under a held finger does not bring the
    // pressed look back. m_press_reported stays, so the release is still reported.
    if (!on)
        m_pressed = false;
    update_look();
}

bool Button::is_clickable() const {
    return m_interactable && node() && is_interactable_in_hierarchy(node());
}

Graphic* Button::target() const {
    if (m_target)
        return m_target;
    return node() ? node()->get_component<Graphic>() : nullptr;
}

void Button::set_target(Graphic* target) {
    // Compares the graphics actually in use, before and after, not the stored references. Setting
    // none while the node's own Graphic was already the target changes nothing, and its tint is
    // not reset; a graphic that is really left goes back to white.
    Graphic* old = this->target();
    m_target = target;
    if (old && old != this->target())
        old->set_tint(Color::white());
    update_look();
}

void Button::set_press_offset(float units) {
    m_press_offset = units;
    // Safe to repeat while held: with the offset going from 4 to 6, the label first gets its 4
    // back and then moves down 6, not 10.
    update_look();
}

void Button::click() {
    // Copies: a listener may add or remove listeners, or free the button and its node.
    const std::string name = node() ? node()->name() : std::string("?");
    auto on_click_copy = on_click;
    auto listeners = m_listeners;
    // Uses only the local copies and the name, so it still works after a handler has freed the
    // button.
    auto run = [&](const std::function<void()>& fn) {
        if (!fn)
            return;
        try {
            fn();
        } catch (const std::exception& e) {
            log_error("Uncaught exception in a click handler of the button '{}': {}", name, e.what());
        } catch (...) {
            log_error("Uncaught exception in a click handler of the button '{}'", name);
        }
    };
    run(on_click_copy);
    for (auto& l : listeners)
        run(l.fn);
}

bool Button::handles(PointerEventType type) const {
    switch (type) {
    case PointerEventType::Down:
    case PointerEventType::Up:
    case PointerEventType::Click:
    case PointerEventType::Enter:
    case PointerEventType::Exit:
        return true;
    default:
        return false; // drags go on to what holds the button (a scrolling list)
    }
}

void Button::handle_pointer_event(PointerEventType type, const PointerEvent& event) {
    (void)event;
    switch (type) {
    case PointerEventType::Down: {
        // A disabled button does not look pressed, yet its press listeners still run.
        m_pressed = m_interactable;
        update_look();
        // Set before the listeners run, since the button may be gone afterwards. Up clears it
        // before its own listeners for the same reason.
        m_press_reported = true;
        // Copies: a listener may add or remove listeners, or free the button and its node.
        auto listeners = m_press_listeners;
        run_listeners(listeners, "press", node() ? node()->name() : std::string("?"));
        return;
    }
    case PointerEventType::Up: {
        m_pressed = false;
        update_look();
        if (!m_press_reported)
            return;
        m_press_reported = false;
        auto listeners = m_release_listeners;
        run_listeners(listeners, "release", node() ? node()->name() : std::string("?"));
        return;
    }
    // m_pressed is left alone here, so sliding off a held button lifts the look and sliding back
    // on restores it.
    case PointerEventType::Enter:
        m_inside = true;
        break;
    case PointerEventType::Exit:
        m_inside = false;
        break;
    case PointerEventType::Click:
        // Checked here because click() itself ignores the interactable state.
        if (is_clickable())
            click();
        return; // the click may have changed everything; the up has set the look already
    default:
        return;
    }
    update_look();
}

void Button::update_look() {
    if (!node())
        return;
    bool pressed = is_pressed();
    // Disabled wins over pressed.
    if (Graphic* graphic = target())
        graphic->set_tint(!m_interactable ? kDisabledTint : pressed ? kPressedTint : Color::white());
    apply_press_offset(pressed);
}

// Takes back the last shift before making a new one, so calls never add up. With an offset of 4, a
// label at y 10 goes to 6 when pressed; if the game moves it to 9 meanwhile, release gives 13,
// keeping the game's 3. An m_offset_child of 0 means no child is shifted.
void Button::apply_press_offset(bool pressed) {
    if (m_offset_child != 0) {
        // Undo only what was added, so a label the game moved meanwhile keeps its own change.
        // The child is found again by id: it may have been destroyed or moved elsewhere meanwhile.
        for (auto& child : node()->children()) {
            if (child->id() == m_offset_child) {
                child->set_anchored_position(child->anchored_position() - m_offset_applied);
                break;
            }
        }
        m_offset_child = 0;
        m_offset_applied = {};
    }
    if (!pressed || m_press_offset == 0.0f || node()->child_count() == 0)
        return;
    Node* label = node()->child(0);
    m_offset_child = label->id();
    m_offset_applied = {0.0f, -m_press_offset};
    label->set_anchored_position(label->anchored_position() + m_offset_applied);
}

// Fields that are absent keep their current values. Nothing is redrawn here; on_created() applies
// the look.
void Button::load_fields(FieldReader& fields) {
    m_interactable = fields.get_bool("interactable", m_interactable);
    if (fields.has("target"))
        m_target = fields.get_component<Graphic>("target");
    m_press_offset = fields.get_float("press_offset", m_press_offset);
}

void Button::on_created() { update_look(); }

void Button::on_destroyed() {
    // The look goes with the button; the label and the graphic may outlive it.
    apply_press_offset(false);
    if (Graphic* graphic = target())
        graphic->set_tint(Color::white());
}

} // namespace engine
