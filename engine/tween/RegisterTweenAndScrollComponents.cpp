/*
 * Adds PagedScrollView to the ComponentRegistry under its own class name, the one component
 * registered here.
 */
#include "engine/tween/RegisterTweenAndScrollComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/PagedScrollView.h"

namespace engine {

void register_tween_and_scroll_components() { ComponentRegistry::add<PagedScrollView>("PagedScrollView"); }

} // namespace engine
