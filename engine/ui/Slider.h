// A horizontal slider: a value between min and max, set by pressing or dragging along the
// node's rectangle (left = min, right = max). The fill child follows the value: an Image in a
// filled mode gets the value as its fill amount, any other fill node stretches its right anchor.
// The optional handle child sits on the value (its x anchors). Fill and handle are meant to be
// children of the slider: they must live as long as it does.
#pragma once

#include "engine/ui/PointerHandler.h"

#include <functional>

namespace engine {

class Node;

class Slider : public PointerHandler {
public:
    // Runs whenever the value changes through set_value or a touch.
    std::function<void(float)> on_value_changed;

    float value() const { return m_value; }
    void set_value(float value);                   // clamped to min..max
    void set_value_without_notify(float value);
    // 0..1 along the track.
    float normalized_value() const;
    void set_normalized_value(float t) { set_value(m_min + (m_max - m_min) * t); }

    float min() const { return m_min; }
    float max() const { return m_max; }
    // max must be above min.
    void set_range(float min, float max);

    Node* fill() const { return m_fill; }
    void set_fill(Node* fill);
    Node* handle() const { return m_handle; }
    void set_handle(Node* handle);

    bool interactable() const { return m_interactable; }
    void set_interactable(bool on) { m_interactable = on; }

    bool handles(PointerEventType type) const override;
    bool uses_drag_threshold() const override { return false; }
    bool hit_by_rect() const override { return true; }
    void handle_pointer_event(PointerEventType type, const PointerEvent& event) override;

    void load_fields(FieldReader& fields) override;
    void on_created() override;

private:
    bool set_value_quietly(float value); // true when it changed
    void follow_value();

    float m_value = 0.0f;
    float m_min = 0.0f;
    float m_max = 1.0f;
    Node* m_fill = nullptr;
    Node* m_handle = nullptr;
    bool m_interactable = true;
};

} // namespace engine
