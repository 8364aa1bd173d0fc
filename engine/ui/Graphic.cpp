/*
 * Works out a graphic's final colour, tests touches against its node's rectangle and loads its
 * fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"

namespace engine {

Color Graphic::draw_color(float inherited_alpha) const {
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b,
            m_color.a * m_tint.a * inherited_alpha};
}

bool Graphic::raycast(Vec2 world_point, const Affine& world) const {
    // Such a matrix has no inverse, and the next step needs one to bring the point into the
    // rectangle's space.
    if (world.determinant() == 0.0f) // scaled to nothing (a pop-up before its pop-in)
        return false;
    return node()->local_rect().contains(world.inverse().apply(world_point));
}

void Graphic::load_fields(FieldReader& fields) {
    m_color = fields.get_color("color", m_color);
    m_raycast_target = fields.get_bool("raycast_target", m_raycast_target);
}

} // namespace engine
