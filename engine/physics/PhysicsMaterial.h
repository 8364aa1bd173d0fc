// A surface shared by the colliders that name it (layout: "material": "@node"). Layout fields
// friction and bounciness. Changing it changes every collider that uses it, from the next step on.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsDefs.h"

namespace engine {

class PhysicsMaterial : public Component {
public:
    PhysicsMaterial() : m_data(std::make_shared<PhysicsMaterialData>()) {}

    void load_fields(FieldReader& fields) override;

    float friction() const { return m_data->friction; }
    void set_friction(float friction) { m_data->set_friction(friction); }
    float bounciness() const { return m_data->bounciness; }
    void set_bounciness(float bounciness) { m_data->set_bounciness(bounciness); }
    // The data the colliders share; it outlives this component while they hold it.
    const PhysicsMaterialRef& data() const { return m_data; }

private:
    PhysicsMaterialRef m_data;
};

} // namespace engine
