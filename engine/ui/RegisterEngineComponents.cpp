// The engine's UI controls, by the class names layouts use.
#include "engine/resources/ComponentRegistry.h"

#include "engine/physics/RegisterPhysicsComponents.h"
#include "engine/tween/RegisterTweenAndScrollComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FrameAnimator.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

// Layouts refer to these strings, not to the C++ types, so changing one breaks the layouts that
// use it while renaming a class does not. Has to run before such layouts are loaded. The last two
// calls bring in the tween, scroll and physics components, which keep their own lists.
void register_engine_components() {
    ComponentRegistry::add<Image>("Image");
    ComponentRegistry::add<Text>("Text");
    ComponentRegistry::add<Button>("Button");
    ComponentRegistry::add<CanvasGroup>("CanvasGroup");
    ComponentRegistry::add<Slider>("Slider");
    ComponentRegistry::add<PointerListener>("PointerListener");
    ComponentRegistry::add<RectMask>("RectMask");
    ComponentRegistry::add<FrameAnimator>("FrameAnimator");
    register_tween_and_scroll_components();
    register_physics_components();
}

} // namespace engine
