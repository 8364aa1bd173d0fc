/*
 * Holds a value clamped to a range and shows it through an optional fill and handle. Value setters
 * go through set_value_quietly, which clamps, stores and calls follow_value to update both nodes;
 * set_value adds the callback when the value really changed. Pointer events turn a position into a
 * fraction of the rectangle's width. load_fields only stores, and on_created then brings the
 * visuals into line.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQueries.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Slider::set_value(float value) {
    if (set_value_quietly(value) && on_value_changed)
        on_value_changed(m_value);
}

void Slider::set_value_without_notify(float value) { set_value_quietly(value); }

bool Slider::set_value_quietly(float value) {
    float v = std::clamp(value, m_min, m_max);
    bool changed = v != m_value;
    m_value = v;
    // Runs even when the value is unchanged, because the range may have moved: 5 in 0..10 shows at
    // 0.5, but in 0..20 at 0.25.
    follow_value();
    return changed;
}

float Slider::normalized_value() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f; }

void Slider::set_range(float min, float max) {
    assert(max > min && "a slider's max must be above its min");
    m_min = min;
    m_max = max;
    // Clamps the old value into the new range, so 8 becomes 5 in 0..5 and the callback runs.
    set_value(m_value);
}

void Slider::set_fill(Node* fill) {
    m_fill = fill;
    follow_value();
}

void Slider::set_handle(Node* handle) {
    m_handle = handle;
    follow_value();
}

void Slider::follow_value() {
    float t = normalized_value();
    if (m_fill) {
        auto* image = m_fill->get_component<Image>();
        // The filled modes show t through the image itself; otherwise the right anchor moves and
        // the rectangle stretches to t.
        bool filled = image && image->mode() != ImageDrawMode::Simple && image->mode() != ImageDrawMode::Sliced;
        if (filled)
            image->set_fill_amount(t);
        else
            m_fill->rect_transform().anchor_max.x = t;
    }
    if (m_handle) {
        auto& r = m_handle->rect_transform();
        // Equal anchors move the handle without stretching it.
        r.anchor_min.x = r.anchor_max.x = t;
    }
}

bool Slider::handles(PointerEventType type) const {
    switch (type) {
    case PointerEventType::Down:
    // BeginDrag and EndDrag cause no change, but claiming them stops them from bubbling up to a
    // handler above, such as a pager.
    case PointerEventType::BeginDrag:
    case PointerEventType::Drag:
    case PointerEventType::EndDrag:
        return true;
    default:
        return false;
    }
}

void Slider::handle_pointer_event(PointerEventType type, const PointerEvent& event) {
    if (type != PointerEventType::Down && type != PointerEventType::Drag)
        return;
    if (!m_interactable || !is_interactable_in_hierarchy(node()))
        return;
    Rect r = node()->local_rect();
    if (r.width <= 0.0f)
        return;
    Vec2 local = screen_point_to_local(node(), event.canvas_position);
    // With r.x = -100 and a width of 200, a local x of 50 gives 0.75. The clamp holds the ends
    // when the finger leaves the rectangle.
    set_normalized_value(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::load_fields(FieldReader& fields) {
    float min = fields.get_float("min", m_min);
    float max = fields.get_float("max", m_max);
    // Both ends are taken together or not at all, so the clamp of the value below has a valid
    // range.
    if (max > min) {
        m_min = min;
        m_max = max;
    } else {
        fields.report(fields.has("max") ? "max" : "min", "max must be above min; keeping 0..1");
    }
    m_value = std::clamp(fields.get_float("value", m_value), m_min, m_max);
    if (fields.has("fill"))
        m_fill = fields.get_node("fill");
    if (fields.has("handle"))
        m_handle = fields.get_node("handle");
    m_interactable = fields.get_bool("interactable", m_interactable);
}

void Slider::on_created() { follow_value(); }

} // namespace engine
