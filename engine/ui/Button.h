// A tappable control. It clicks when a touch goes down and comes up on it.
//
// Looks, applied as a tint on the target graphic (its own colour stays the game's):
//   pressed (held down with the finger still on it): colour x 0.78 grey; with a press offset the
//           first child (the label) also moves down by that many units, as the slot buttons do
//   disabled (interactable false): colour x 0.78 grey at half alpha
// A canvas group that is not interactable stops the clicks without changing the look.
//
// The button is hit through the Graphic on its node (the target by default); a node without any
// Graphic is hit by its rectangle.
#pragma once

#include "engine/core/ComponentRef.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Graphic;

class Button : public PointerHandler {
public:
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // Runs first on each click, then the listeners in the order they were added.
    std::function<void()> on_click;
    std::uint64_t add_listener(std::function<void()> listener);
    void remove_listener(std::uint64_t id);
    void remove_all_listeners() { m_listeners.clear(); }

    // Press and release notifications for other components on or around the button (a label that
    // sinks while the button is held). Every listener hears every press that reaches the button,
    // interactable or not, and the release that ends it (the finger lifted, or a drag taken by a
    // list around the button); a release without a press before it is not reported.
    std::uint64_t add_press_listener(std::function<void()> listener);
    std::uint64_t add_release_listener(std::function<void()> listener);
    // Removes a press or release listener by the id its add returned.
    void remove_press_listener(std::uint64_t id);

    bool interactable() const { return m_interactable; }
    void set_interactable(bool on);
    // Interactable itself and under canvas groups that are interactable: a tap would click it.
    bool is_clickable() const;

    // The graphic that shows the pressed and disabled looks. Set to none, it is the first
    // Graphic on the button's own node (none when the node has no Graphic).
    Graphic* target() const;
    void set_target(Graphic* target);

    // How far the first child moves down while pressed (0: it stays).
    float press_offset() const { return m_press_offset; }
    void set_press_offset(float units);

    bool is_pressed() const { return m_pressed && m_inside; }

    // Runs on_click and the listeners now, as a tap would, whatever the interactable state;
    // an exception from one of them is logged and the others still run.
    void click();

    bool handles(PointerEventType type) const override;
    bool hit_by_rect() const override { return true; }
    void handle_pointer_event(PointerEventType type, const PointerEvent& event) override;

    void load_fields(FieldReader& fields) override;
    void on_created() override;
    void on_destroyed() override;

private:
    void update_look();
    void apply_press_offset(bool pressed);

    struct Listener {
        std::uint64_t id;
        std::function<void()> fn;
    };
    static void run_listeners(const std::vector<Listener>& listeners, const char* what, const std::string& name);

    std::vector<Listener> m_listeners;
    std::vector<Listener> m_press_listeners;
    std::vector<Listener> m_release_listeners;
    bool m_press_reported = false; // a press was reported and its release is still due
    std::uint64_t m_next_listener = 1;
    ComponentRef<Graphic> m_target;
    bool m_interactable = true;
    bool m_pressed = false;
    bool m_inside = false;
    float m_press_offset = 0.0f;
    std::uint64_t m_offset_child = 0; // the id of the child moved down, while it is
    Vec2 m_offset_applied;
};

} // namespace engine
