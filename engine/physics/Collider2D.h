// A collision shape on a node. It belongs to the nearest RigidBody2D on its node or an ancestor;
// without one it is a static piece of the scenery that still follows its node when code moves it.
// Layout fields shared by every collider: offset [x, y] (in the node's units), is_trigger,
// density, material ("@node" with a PhysicsMaterial), category, mask and group.
//
// Switching the component off (or its node inactive) takes the shape out of the simulation from
// the next step on. Sizes follow the node's scale at the time the shape is made; a setter makes
// the world rebuild the shape before the next step.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsDefs.h"

namespace engine {

class PhysicsBody;
class PhysicsShape;
class PhysicsWorld;
class RigidBody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    void load_fields(FieldReader& fields) override;
    void on_created() override;

    Vec2 offset() const { return m_offset; }
    void set_offset(Vec2 offset) { m_offset = offset; m_dirty = true; }
    bool is_trigger() const { return m_trigger; }
    void set_trigger(bool trigger) { m_trigger = trigger; m_dirty = true; }
    float density() const { return m_density; }
    void set_density(float density) { m_density = density; m_dirty = true; }
    const CollisionFilter& filter() const { return m_filter; }
    void set_filter(const CollisionFilter& filter) { m_filter = filter; m_dirty = true; }
    // The shared surface; none means friction 0.4 and no bounce.
    const PhysicsMaterialRef& shared_material() const { return m_material; }
    void set_shared_material(PhysicsMaterialRef material) { m_material = std::move(material); m_dirty = true; }

    // The shape while it is in the simulation.
    PhysicsShape* shape() const { return m_shape; }
    // The body component this collider is a shape of (none for scenery).
    RigidBody2D* attached_body() const { return m_attached; }
    // Identifies the collider in contact reports; unique within its world.
    std::uint64_t serial() const { return m_serial; }

    // The shape in the collider node's own units (before scale).
    virtual ShapeDef shape_def() const = 0;

protected:
    void mark_dirty() { m_dirty = true; }

private:
    friend class PhysicsWorld;
    Vec2 m_offset;
    bool m_trigger = false;
    float m_density = 1;
    CollisionFilter m_filter;
    PhysicsMaterialRef m_material;

    PhysicsWorld* m_world = nullptr;
    std::uint64_t m_serial = 0;
    PhysicsShape* m_shape = nullptr;
    RigidBody2D* m_attached = nullptr;
    PhysicsBody* m_own_body = nullptr; // scenery: a static body of its own
    bool m_dirty = true;
    std::uint32_t m_material_version = 0;
    Vec2 m_synced_world; // scenery: where its body was put
    float m_synced_rotation = 0;
};

} // namespace engine
