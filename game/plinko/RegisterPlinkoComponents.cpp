/*
 * Enters the Plinko components and two framework classes in the engine's component registry, each
 * under the string that layouts use for it.
 */
#include "plinko/RegisterPlinkoComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "framework/Event/EventTriggerListener.h"
#include "framework/Tools/PrefabManager.h"
#include "plinko/PlinkoBucket.h"
#include "plinko/PlinkoCollidersAdaptive.h"
#include "plinko/PlinkoObstacle.h"
#include "plinko/PlinkoSlots.h"
#include "plinko/runtime/Ball.h"
#include "plinko/runtime/ColliderMessage.h"
#include "plinko/runtime/MoveBucket.h"
#include "plinko/runtime/PoolManager.h"

namespace Plinko {

void RegisterPlinkoComponents() {
    using engine::ComponentRegistry;
    // The string is a key of its own: a class can be renamed in C++ as long as its string stays
    // the same, while a changed string no longer matches the layouts that use it.
    ComponentRegistry::add<PlinkoBucket>("PlinkoBucket");
    ComponentRegistry::add<PlinkoObstacle>("PlinkoObstacle");
    ComponentRegistry::add<PlinkoSlots>("PlinkoSlots");
    ComponentRegistry::add<PlinkoCollidersAdaptive>("PlinkoCollidersAdaptive");
    ComponentRegistry::add<Ball>("Ball");
    ComponentRegistry::add<ColliderMessage>("ColliderMessage");
    ComponentRegistry::add<MoveBucket>("MoveBucket");
    ComponentRegistry::add<PoolManager>("PoolManager");
    // These two live in the framework namespace but are registered under their bare names.
    ComponentRegistry::add<framework::PrefabManager>("PrefabManager");
    ComponentRegistry::add<framework::EventTriggerListener>("EventTriggerListener");
}

} // namespace Plinko
