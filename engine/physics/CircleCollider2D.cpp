/*
 * Builds a circle shape from an explicit radius or, without one, from the node's rectangle, looked
 * up on each call.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"

#include <algorithm>

namespace engine {

void CircleCollider2D::load_fields(FieldReader& fields) {
    Collider2D::load_fields(fields);
    if (fields.has("radius")) {
        m_radius = fields.get_float("radius", m_radius);
        if (m_radius <= 0) {
            fields.report("radius", "must be above 0");
            // Back to the marker value, so a refused radius falls back to the node's rectangle.
            m_radius = -1;
        }
    }
}

float CircleCollider2D::radius() const {
    if (m_radius > 0 || !node())
        return m_radius > 0 ? m_radius : 50.0f;
    Vec2 s = node()->rect_size();
    // An 80 by 60 node gives 30; the floor of 0.5 keeps the radius above zero for an empty
    // rectangle.
    return std::max(std::min(s.x, s.y) * 0.5f, 0.5f);
}

ShapeDef CircleCollider2D::shape_def() const {
    ShapeDef def;
    def.kind = ShapeKind::Circle;
    def.radius = radius();
    def.offset = offset();
    return def;
}

} // namespace engine
