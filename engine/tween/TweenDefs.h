// What a tween is made from: fill the definition of the kind wanted and hand it to
// TweenManager::create (or use the shortcuts in Tweens.h).
//
//   MoveWorldDef def;
//   def.node = coin;
//   def.to = {0, 400, 0};
//   def.duration = 0.5f;
//   def.on_complete = [coin] { coin->destroy(); };
//   TweenManager::of(scene).create(def);
//
// Every tween reads its start values when it is created; restart() puts them back.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace engine {

class CanvasGroup;
class Node;

enum class LoopType {
    Restart, // every loop plays from the start
    Yoyo,    // every second loop plays backwards
};

struct TweenDef {
    float duration = 1.0f; // seconds of one loop
    Ease ease = Ease::OutQuad;
    float delay = 0.0f;   // seconds before the first loop (and again after each restart)
    int loops = 1;        // how many times it plays; -1 for ever
    LoopType loop_type = LoopType::Restart;
    bool unscaled_time = false; // true: runs on real time, unaffected by the time scale
    // True: removed once complete. False: kept, finished, so that restart() can replay it.
    bool auto_kill = true;
    bool paused = false; // true: created paused; play() starts it
    // Runs once each time the tween completes (not when it is killed without completing).
    std::function<void()> on_complete;
};

// A canvas group's alpha.
struct FadeDef : TweenDef {
    CanvasGroup* group = nullptr;
    float to = 0.0f;
};

// A node's position in world coordinates.
struct MoveWorldDef : TweenDef {
    Node* node = nullptr;
    Vec3 to;
};

// A node's anchored position (its place in the parent's rectangle).
struct MoveAnchoredDef : TweenDef {
    Node* node = nullptr;
    Vec2 to;
};

// A node's local scale.
struct ScaleDef : TweenDef {
    Node* node = nullptr;
    Vec3 to{1.0f, 1.0f, 1.0f};
};

// A node's local rotation, in degrees counter-clockwise.
struct RotateDef : TweenDef {
    Node* node = nullptr;
    float to = 0.0f;
};

// Shakes around the values the node has when the shake is created and end exactly on them.
// Each hop between two random points is eased on its own. Seed 0 takes the next seed of the
// manager's own sequence (the same in every run); any other seed gives that exact path.
struct ShakeDef : TweenDef {
    Node* node = nullptr;
    int vibrato = 10;         // hops per second
    float randomness = 90.0f; // degrees each hop may turn away from straight back, 0..180
    bool fade_out = true;     // the strength falls to nothing over the shake
    std::uint64_t seed = 0;
};

// Shakes the anchored position; strength is the largest offset along x and y.
struct ShakePositionDef : ShakeDef {
    Vec2 strength{1.0f, 1.0f};
};

// Shakes the local rotation; strength is the largest swing in degrees.
struct ShakeRotationDef : ShakeDef {
    float strength = 90.0f;
};

// Any float, through a setter. With an owner the tween dies with that node (give the node of the
// component whose members the setter touches).
struct ValueDef : TweenDef {
    float from = 0.0f;
    float to = 1.0f;
    std::function<void(float)> setter;
    Node* owner = nullptr;
};

} // namespace engine
