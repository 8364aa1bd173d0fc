// Shortcuts for the common tweens, created in the manager of the running scene with the default
// settings (OutQuad, no delay, one loop, scaled time, auto-kill); chain the handle's setters for
// more. Fill a definition (TweenDefs.h) when a tween needs its settings all at once.
//
//   tween::fade(group, 0.0f, 1.5f);
//   tween::move_world(label, {x, y - 35, z}, 1.5f).set_on_complete([label] { label->destroy(); });
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

#include <functional>

namespace engine {

class CanvasGroup;
class Node;

namespace tween {

TweenHandle fade(CanvasGroup* group, float to, float duration);
TweenHandle move_world(Node* node, Vec3 to, float duration);
TweenHandle move_anchored(Node* node, Vec2 to, float duration);
TweenHandle scale_to(Node* node, Vec3 to, float duration);
TweenHandle rotate_to(Node* node, float degrees, float duration);
TweenHandle shake_anchored_position(Node* node, float duration, Vec2 strength, int vibrato = 10,
                                    float randomness = 90.0f, bool fade_out = true);
TweenHandle shake_anchored_position(Node* node, float duration, float strength, int vibrato = 10,
                                    float randomness = 90.0f, bool fade_out = true);
TweenHandle shake_rotation(Node* node, float duration, float strength, int vibrato = 10, float randomness = 90.0f,
                           bool fade_out = true);
TweenHandle value(float from, float to, float duration, std::function<void(float)> setter);

} // namespace tween
} // namespace engine
