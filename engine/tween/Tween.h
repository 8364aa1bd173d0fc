// One running tween: the clock (delay, loops, pause) around an action that writes the values.
// Tweens live in their scene's TweenManager; game code holds TweenHandles, never a Tween.
//
// A tween counts time from the frame after the one it is created (or restarted) in: that frame
// had mostly passed already, and the first step would otherwise jump by a whole frame.
#pragma once

#include "engine/tween/TweenAction.h"
#include "engine/tween/TweenDefs.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Scene;

class Tween {
public:
    Tween(const TweenDef& def, std::unique_ptr<TweenAction> action, const Scene& scene);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // False once killed (by kill(), by completing with auto-kill, or because its target is gone).
    bool is_active() const { return !m_killed; }
    // Active, not paused and not complete (a tween waiting out its delay is playing).
    bool is_playing() const { return !m_killed && !m_paused && !m_complete; }
    bool is_paused() const { return m_paused; }
    bool is_complete() const { return m_complete; }

    float duration() const { return m_duration; }
    // Seconds into the current loop (the delay not counted).
    float elapsed() const { return m_position; }
    long long completed_loops() const { return m_completed_loops; }

    void play();
    void pause();
    // Puts the target back to its start values and plays from the beginning; false when the
    // tween is dead (killed, or its target destroyed).
    bool restart(bool include_delay = true);
    // Jumps to the end values and completes (on_complete runs) as if the time had run out.
    void complete();
    // Stops for good: with complete the target jumps to its end values and on_complete runs
    // (unless it already completed); without, the target stays where it is.
    void kill(bool complete = false);

    void set_ease(Ease ease) { m_ease = ease; }
    void set_delay(float seconds);
    void set_loops(int loops, LoopType type = LoopType::Restart);
    void set_unscaled_time(bool on) { m_unscaled = on; }
    void set_auto_kill(bool on) { m_auto_kill = on; }
    void set_on_complete(std::function<void()> fn) { m_on_complete = std::move(fn); }

    std::uint64_t target_id() const { return m_action->target_id(); }

    // The manager's frame step, with the frame's scaled and real time steps.
    void step(float scaled_dt, float unscaled_dt);

private:
    bool infinite() const { return m_loops < 0; }
    bool check_target(); // kills the tween when its target is gone
    void apply_at(float progress, long long loop);
    void finish();

    std::unique_ptr<TweenAction> m_action;
    const Scene& m_scene;
    std::function<void()> m_on_complete;
    Ease m_ease;
    LoopType m_loop_type;
    float m_duration;
    float m_delay;
    float m_delay_left;
    float m_position = 0.0f;
    int m_loops;
    long long m_completed_loops = 0;
    std::uint64_t m_hold_frame;   // the frame it was created or restarted in: no time counted
    std::uint64_t m_generation = 0; // grows with each restart, so on_complete can restart safely
    bool m_unscaled;
    bool m_auto_kill;
    bool m_paused;
    bool m_complete = false;
    bool m_killed = false;
};

} // namespace engine
