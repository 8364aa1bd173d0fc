// A physics body on a node: the node follows the body after every physics step. Colliders on the
// same node and on descendants without a body of their own become its shapes. Layout fields:
// body_type ("Dynamic", "Kinematic", "Static"), gravity_scale, linear_damping, angular_damping,
// fixed_rotation, bullet, velocity [x, y] and angular_velocity (see docs/layouts.md).
//
// The body takes part in the simulation while the component is enabled and its node is active in
// the scene; it is switched off otherwise and, when switched on again (a pooled ball taken out),
// starts at rest where its node is. Moving the node from code moves the body with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsDefs.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class RigidBody2D : public Component {
public:
    RigidBody2D() = default;
    explicit RigidBody2D(const BodyDef& def) : m_def(def) {}
    ~RigidBody2D() override;

    void load_fields(FieldReader& fields) override;
    void on_created() override;

    BodyType body_type() const { return m_def.type; }
    void set_body_type(BodyType type);
    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    float angular_velocity() const;
    void set_angular_velocity(float degrees_per_second);
    void set_gravity_scale(float scale);
    void apply_impulse(Vec2 impulse);
    bool fixed_rotation() const { return m_def.fixed_rotation; }
    // The body once the world has made it (at the first physics step with the node in the scene).
    PhysicsBody* body() const { return m_body; }
    // True while the body takes part in the simulation.
    bool simulated() const;

private:
    friend class PhysicsWorld;
    BodyDef m_def;
    PhysicsWorld* m_world = nullptr;
    PhysicsBody* m_body = nullptr;
    // Where the world last put the node, to notice code moving it.
    const Node* m_synced_parent = nullptr;
    Vec2 m_synced_local;
    float m_synced_rotation = 0;
};

// "Dynamic", "Kinematic" or "Static" (any case); false for anything else.
bool parse_body_type(std::string_view text, BodyType& out);

} // namespace engine
