/*
 * Reads friction and bounciness into the data block that colliders share; a negative value is
 * reported and the earlier one stays.
 */
#include "engine/physics/PhysicsMaterial.h"

#include "engine/resources/FieldReader.h"

namespace engine {

void PhysicsMaterial::load_fields(FieldReader& fields) {
    float friction = fields.get_float("friction", m_data->friction);
    float bounciness = fields.get_float("bounciness", m_data->bounciness);
    if (friction < 0) {
        fields.report("friction", "must not be negative");
        friction = m_data->friction;
    }
    if (bounciness < 0) {
        fields.report("bounciness", "must not be negative");
        bounciness = m_data->bounciness;
    }
    // Each setter raises version even for an unchanged value.
    m_data->set_friction(friction);
    m_data->set_bounciness(bounciness);
}

} // namespace engine
