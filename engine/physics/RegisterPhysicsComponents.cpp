/*
 * Adds the four physics components to ComponentRegistry, each under a text name equal to its class
 * name. A layout can name only what was added, so this must run before layouts are loaded.
 */
#include "engine/physics/RegisterPhysicsComponents.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

void register_physics_components() {
    ComponentRegistry::add<RigidBody2D>("RigidBody2D");
    ComponentRegistry::add<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::add<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::add<PhysicsMaterial>("PhysicsMaterial");
}

} // namespace engine
