// A circle shape. Layout field radius (node units); left out, it is half the smaller side of the
// node's rectangle.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    void load_fields(FieldReader& fields) override;
    ShapeDef shape_def() const override;

    float radius() const; // the radius in use
    void set_radius(float radius) { m_radius = radius; mark_dirty(); }

private:
    float m_radius = -1; // below 0: from the node's rectangle
};

} // namespace engine
