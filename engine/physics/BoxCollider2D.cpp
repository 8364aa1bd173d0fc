/*
 * Builds a box shape for the physics side from an explicit size or, without one, from the node's
 * rectangle, looked up on each call.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"

namespace engine {

void BoxCollider2D::load_fields(FieldReader& fields) {
    Collider2D::load_fields(fields);
    if (fields.has("size")) {
        Vec2 s = fields.get_vec2("size", {});
        // A refused size is reported and the previous one stays in force.
        if (s.x <= 0 || s.y <= 0)
            fields.report("size", "both sides must be above 0");
        else
            set_size(s);
    }
}

Vec2 BoxCollider2D::size() const {
    // Without a size or a node, 100 by 100 stands in.
    if (m_has_size || !node())
        return m_has_size ? m_size : Vec2{100, 100};
    return node()->rect_size();
}

ShapeDef BoxCollider2D::shape_def() const {
    ShapeDef def;
    def.kind = ShapeKind::Box;
    def.size = size();
    def.offset = offset();
    return def;
}

} // namespace engine
