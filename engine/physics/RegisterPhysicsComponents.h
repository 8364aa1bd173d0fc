// The physics components layouts can name: RigidBody2D, CircleCollider2D, BoxCollider2D,
// PhysicsMaterial.
#pragma once

namespace engine {

void register_physics_components();

} // namespace engine
