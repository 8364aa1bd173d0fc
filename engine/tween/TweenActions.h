// The actions behind each tween definition. Each reads its start values from the target now.
// The target must be set (TweenManager::create checks that first).
#pragma once

#include "engine/tween/TweenAction.h"
#include "engine/tween/TweenDefs.h"

#include <memory>

namespace engine {

std::unique_ptr<TweenAction> make_action(const FadeDef& def);
std::unique_ptr<TweenAction> make_action(const MoveWorldDef& def);
std::unique_ptr<TweenAction> make_action(const MoveAnchoredDef& def);
std::unique_ptr<TweenAction> make_action(const ScaleDef& def);
std::unique_ptr<TweenAction> make_action(const RotateDef& def);
// The seed is the one to use (the manager has replaced 0 by its next seed).
std::unique_ptr<TweenAction> make_action(const ShakePositionDef& def, std::uint64_t seed);
std::unique_ptr<TweenAction> make_action(const ShakeRotationDef& def, std::uint64_t seed);
std::unique_ptr<TweenAction> make_action(const ValueDef& def);

} // namespace engine
