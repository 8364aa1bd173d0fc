// The physics world of one scene: a Box2D world stepped in the scene's Physics phase with a fixed
// step taken from an accumulator, so the frame lengths of a window never change the results.
//
// One physics step runs, in this order:
//   1. the components' bodies catch up with their nodes: new bodies and shapes are made, a body
//      follows its node's activity (a body taken from a pool starts at rest), a node moved by
//      code moves its body, changed shapes and materials are rebuilt
//   2. Box2D steps; contacts that begin or end are only written down
//   3. nodes follow their moving bodies
//   4. the contacts are delivered, in a stable order, to the components of both nodes
//      (Component::on_collision_enter_2d and friends). The world is not stepping then, so a
//      callback may disable, move or destroy bodies.
//
// The world sits on the scene's root node and goes with the scene; of() adds it on first use.
// Box2D stays inside engine/physics/*.cpp: callers see bodies and shapes as opaque handles.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsDefs.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider2D;
class Node;
class RenderDevice;
class RigidBody2D;
class Scene;

// A body made by the world. The world owns it; destroy_body ends it.
class PhysicsBody {
public:
    BodyType type() const;
    Vec2 position() const; // canvas units
    float angle() const;   // degrees
    Vec2 velocity() const;
    float angular_velocity() const;
    bool enabled() const;
    bool awake() const;

    void set_transform(Vec2 position, float angle_degrees);
    void set_velocity(Vec2 v);
    void set_angular_velocity(float degrees_per_second);
    void set_type(BodyType type);
    void set_gravity_scale(float scale);
    void set_awake(bool awake);
    // A disabled body takes no part in the simulation and keeps its shapes.
    void set_enabled(bool enabled);
    void apply_impulse(Vec2 impulse); // canvas units x kg / s, at the centre of mass

private:
    friend class PhysicsWorld;
    friend class PhysicsShape;
    PhysicsBody() = default;
    void* m_body = nullptr; // the b2Body
    float m_scale = 100;    // canvas units per metre
};

// A shape on a body.
class PhysicsShape {
public:
    void set_filter(const CollisionFilter& filter);
    void set_sensor(bool sensor);
    void set_friction(float friction);
    void set_bounciness(float bounciness);
    PhysicsBody* body() const { return m_owner; }

private:
    friend class PhysicsWorld;
    PhysicsShape() = default;
    void* m_fixture = nullptr; // the b2Fixture
    PhysicsBody* m_owner = nullptr;
};

enum class ContactKind { Begin, End };

// One contact change between two shapes, as the step reported it (users are ShapeDef::user).
struct ContactEvent {
    ContactKind kind = ContactKind::Begin;
    std::uint64_t user_a = 0; // the lower of the two
    std::uint64_t user_b = 0;
    bool sensor = false;      // one of the shapes is a sensor
};

class PhysicsWorld : public Component {
public:
    // Use of(); a scene has one world.
    explicit PhysicsWorld(Scene& scene, const WorldDef& def = {});
    ~PhysicsWorld() override;

    // The scene's world, added to its root node on first use.
    static PhysicsWorld& of(Scene& scene);
    // The world of the scene a node belongs to, when a scene runs; none otherwise.
    static PhysicsWorld* current();
    Scene& scene() const { return m_scene; }
    const WorldDef& def() const { return m_def; }

    void set_gravity(Vec2 canvas_units_per_s2);
    Vec2 gravity() const;
    float units_per_metre() const { return m_def.units_per_metre; }

    // --- bodies and shapes ---
    PhysicsBody* create_body(const BodyDef& def);
    void destroy_body(PhysicsBody* body); // its shapes go with it
    PhysicsShape* create_shape(PhysicsBody* body, const ShapeDef& def);
    void destroy_shape(PhysicsShape* shape);
    std::size_t body_count() const;

    // --- stepping ---
    // Adds frame time to the accumulator and runs the whole steps it holds; returns how many ran.
    int advance(double dt);
    // Runs one full step now (the four stages above).
    void step();
    // Box2D's step alone: no catching up, no node sync, no contacts recorded or delivered.
    // The benchmark compares the full step against it.
    void step_raw();
    std::uint64_t steps_taken() const { return m_steps; }
    // For benchmarks: with profiling on, each step() measures its Box2D part and its whole.
    struct StepTimes {
        double box2d_us = 0; // Box2D's own step
        double total_us = 0; // the four stages, contact callbacks included
    };
    void set_profiling(bool on) { m_profiling = on; }
    const StepTimes& last_step_times() const { return m_times; }
    // Contacts of the last step, after delivery (kept for inspection until the next step).
    const std::vector<ContactEvent>& last_contacts() const { return m_contacts; }

    // Draws every shape (outlines) over the frame; the application calls it when the
    // physics_debug_draw setting is on.
    void debug_draw(RenderDevice& device) const;

    // --- components (RigidBody2D, Collider2D register themselves) ---
    void add_body_component(RigidBody2D* body);
    void remove_body_component(RigidBody2D* body);
    void add_collider(Collider2D* collider);
    void remove_collider(Collider2D* collider);
    Collider2D* collider_by_serial(std::uint64_t serial) const;
    std::uint64_t next_serial() { return ++m_serial; }

private:
    struct Impl;
    void catch_up();
    void sync_nodes();
    void deliver_contacts();

    Scene& m_scene;
    WorldDef m_def;
    std::unique_ptr<Impl> m_impl;
    std::uint64_t m_hook = 0;
    double m_accumulator = 0;
    std::uint64_t m_steps = 0;
    std::uint64_t m_serial = 0;
    bool m_profiling = false;
    StepTimes m_times;
    std::vector<ContactEvent> m_contacts;
    std::vector<RigidBody2D*> m_body_components;
    std::vector<Collider2D*> m_colliders;
};

} // namespace engine
