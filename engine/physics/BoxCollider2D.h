// A rectangle shape. Layout field size [w, h] (node units); left out, it is the node's rectangle.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    void load_fields(FieldReader& fields) override;
    ShapeDef shape_def() const override;

    Vec2 size() const; // the size in use
    void set_size(Vec2 size) { m_size = size; m_has_size = true; mark_dirty(); }

private:
    Vec2 m_size;
    bool m_has_size = false; // false: from the node's rectangle
};

} // namespace engine
