/*
 * Builds definitions from plain arguments and creates the tweens in the manager of the current
 * scene. The shortcuts fill the fields of their own kind, then the local create() sets the
 * duration and hands the definition on; the other settings keep their defaults.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace engine::tween {

namespace {

// Keeping the exact definition type lets the compiler pick the matching TweenManager::create
// overload. Without a current scene there is no manager to ask, so the caller gets an empty
// handle.
template <typename Def>
TweenHandle create(Def& def, float duration) {
    def.duration = duration;
    Scene* scene = Scene::current();
    if (!scene) {
        log_error("Tween: no scene is running; nothing to animate");
        return {};
    }
    return TweenManager::of(*scene).create(def);
}

} // namespace

TweenHandle fade(CanvasGroup* group, float to, float duration) {
    FadeDef def;
    def.group = group;
    def.to = to;
    return create(def, duration);
}

TweenHandle move_world(Node* node, Vec3 to, float duration) {
    MoveWorldDef def;
    def.node = node;
    def.to = to;
    return create(def, duration);
}

TweenHandle move_anchored(Node* node, Vec2 to, float duration) {
    MoveAnchoredDef def;
    def.node = node;
    def.to = to;
    return create(def, duration);
}

TweenHandle scale_to(Node* node, Vec3 to, float duration) {
    ScaleDef def;
    def.node = node;
    def.to = to;
    return create(def, duration);
}

TweenHandle rotate_to(Node* node, float degrees, float duration) {
    RotateDef def;
    def.node = node;
    def.to = degrees;
    return create(def, duration);
}

TweenHandle shake_anchored_position(Node* node, float duration, Vec2 strength, int vibrato, float randomness,
                                    bool fade_out) {
    // The seed stays 0, so each call draws the manager's next one; to get a chosen path, fill a
    // ShakePositionDef with its own seed.
    ShakePositionDef def;
    def.node = node;
    def.strength = strength;
    def.vibrato = vibrato;
    def.randomness = randomness;
    def.fade_out = fade_out;
    return create(def, duration);
}

TweenHandle shake_anchored_position(Node* node, float duration, float strength, int vibrato, float randomness,
                                    bool fade_out) {
    // Passing a Vec2 selects the overload above instead of this one again: a strength of 8 becomes
    // {8, 8}.
    return shake_anchored_position(node, duration, Vec2{strength, strength}, vibrato, randomness, fade_out);
}

TweenHandle shake_rotation(Node* node, float duration, float strength, int vibrato, float randomness, bool fade_out) {
    ShakeRotationDef def;
    def.node = node;
    def.strength = strength;
    def.vibrato = vibrato;
    def.randomness = randomness;
    def.fade_out = fade_out;
    return create(def, duration);
}

// No owner is set, so the tween is not tied to a node; whatever the setter captures has to last as
// long as the tween does.
TweenHandle value(float from, float to, float duration, std::function<void(float)> setter) {
    ValueDef def;
    def.from = from;
    def.to = to;
    def.setter = std::move(setter);
    return create(def, duration);
}

} // namespace engine::tween
