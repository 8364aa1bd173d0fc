// Definitions the physics world builds bodies and shapes from. Every length and position is in
// canvas units (world coordinates of the scene); the world converts to metres with its scale.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

namespace engine {

enum class BodyType { Static, Kinematic, Dynamic };

// A surface shared by many shapes: changing it changes every shape that uses it, from the next
// step on (a ball template's bounciness is one material for all balls).
struct PhysicsMaterialData {
    float friction = 0.4f;
    float bounciness = 0.0f; // restitution, 0 (no bounce) .. 1 (elastic)
    std::uint32_t version = 0; // bumped on every change so shapes know to refresh
    void set_friction(float f) { friction = f; ++version; }
    void set_bounciness(float b) { bounciness = b; ++version; }
};
using PhysicsMaterialRef = std::shared_ptr<PhysicsMaterialData>;

// Which shapes meet: two shapes collide when each one's category is in the other's mask, unless
// they share a group (positive: always collide, negative: never).
struct CollisionFilter {
    std::uint16_t category = 0x0001;
    std::uint16_t mask = 0xFFFF;
    std::int16_t group = 0;
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;          // canvas units, world space
    float angle = 0;        // degrees, counter-clockwise
    Vec2 velocity;          // canvas units per second
    float angular_velocity = 0; // degrees per second
    float linear_damping = 0;
    float angular_damping = 0.05f;
    float gravity_scale = 1;
    bool fixed_rotation = false;
    bool bullet = false;    // continuous collision against other moving bodies
    bool enabled = true;
};

enum class ShapeKind { Circle, Box };

struct ShapeDef {
    ShapeKind kind = ShapeKind::Circle;
    float radius = 10;        // circle
    Vec2 size{20, 20};        // box: full width and height
    Vec2 offset;              // from the body's origin, in the body's frame
    float angle = 0;          // box: degrees
    float density = 1;        // mass per square metre
    PhysicsMaterialRef material; // none: friction 0.4, no bounce
    CollisionFilter filter;
    bool sensor = false;      // reports contacts, never pushes
    std::uint64_t user = 0;   // reported back with contacts (the collider that owns the shape)
};

struct WorldDef {
    Vec2 gravity{0, -981};        // canvas units per second squared
    float units_per_metre = 100;  // Box2D works best with bodies of 0.1 .. 10 m
    float step = 1.0f / 60.0f;    // the fixed step, seconds
    int velocity_iterations = 8;
    int position_iterations = 3;
    int max_steps_per_frame = 5;  // a long frame catches up at most this many steps, then drops the rest
};

} // namespace engine
