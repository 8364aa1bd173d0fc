// What game code keeps of a tween: a weak handle. Once the tween is gone (killed, completed with
// auto-kill, its target or its scene destroyed) every call does nothing and the questions answer
// false, so a handle can be kept in a member and used without checking first.
//
//   m_shake = tween::shake_anchored_position(sphere, 1.5f, {8, 8}).set_auto_kill(false);
//   ...
//   m_shake.restart(); // each tap replays the same shake from the sphere's resting place
#pragma once

#include "engine/tween/TweenDefs.h"

#include <functional>
#include <memory>

namespace engine {

class Tween;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : m_tween(std::move(tween)) {}

    // The tween still exists (it may be paused or complete and kept).
    bool is_active() const;
    bool is_playing() const;
    bool is_complete() const;
    explicit operator bool() const { return is_active(); }

    void play();
    void pause();
    // Back to the start values, then plays again; false when the tween is gone.
    bool restart(bool include_delay = true);
    void complete();
    void kill(bool complete = false);

    // Settings, chainable right after creation.
    TweenHandle& set_ease(Ease ease);
    TweenHandle& set_delay(float seconds);
    TweenHandle& set_loops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& set_unscaled_time(bool on = true);
    TweenHandle& set_auto_kill(bool on);
    TweenHandle& set_on_complete(std::function<void()> fn);

    // Seconds into the current loop; 0 when the tween is gone.
    float elapsed() const;

private:
    std::shared_ptr<Tween> live() const; // none unless active

    std::weak_ptr<Tween> m_tween;
};

} // namespace engine
