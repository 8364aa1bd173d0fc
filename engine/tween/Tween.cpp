/*
 * Runs the clock of one tween: step() uses up the delay, adds the rest of the frame to the
 * position, counts whole loops and hands the progress to the action. The last loop, complete() and
 * kill(true) all end in finish(), which writes the final values before it calls on_complete.
 * Paused, complete and killed are separate flags: restart() clears the first two, but nothing
 * clears the last.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <cmath>

namespace engine {

namespace {

// NaN fails the comparison as well, so it also ends up as 0.
float non_negative(float seconds, const char* what) {
    if (seconds >= 0.0f)
        return seconds;
    log_warning("Tween: a {} of {} seconds is negative; using 0", what, seconds);
    return 0.0f;
}

} // namespace

Tween::Tween(const TweenDef& def, std::unique_ptr<TweenAction> action, const Scene& scene)
    : m_action(std::move(action)), m_scene(scene), m_on_complete(def.on_complete), m_ease(def.ease),
      m_loop_type(def.loop_type), m_duration(non_negative(def.duration, "duration")),
      m_delay(non_negative(def.delay, "delay")), m_delay_left(m_delay), m_loops(def.loops == 0 ? 1 : def.loops),
      m_hold_frame(scene.frames_run()), m_unscaled(def.unscaled_time), m_auto_kill(def.auto_kill),
      m_paused(def.paused) {}

// The position stays 0 while the delay runs, so a call then starts the wait over: 0.4 seconds into
// a delay of 1, set_delay(2) waits 2 more.
void Tween::set_delay(float seconds) {
    m_delay = non_negative(seconds, "delay");
    if (m_position == 0.0f && m_completed_loops == 0 && !m_complete)
        m_delay_left = m_delay; // not started yet: the new delay counts now
}

void Tween::set_loops(int loops, LoopType type) {
    m_loops = loops == 0 ? 1 : loops;
    m_loop_type = type;
}

bool Tween::check_target() {
    if (!m_killed && !m_action->target_alive())
        m_killed = true;
    return !m_killed;
}

// A complete tween stays complete here; only restart() gets it going again.
void Tween::play() {
    if (!m_killed && !m_complete)
        m_paused = false;
}

void Tween::pause() {
    if (!m_killed)
        m_paused = true;
}

bool Tween::restart(bool include_delay) {
    if (!check_target())
        return false;
    // Written at once, so the target shows its start values even while the delay runs again.
    m_action->apply(0.0f, m_ease);
    m_position = 0.0f;
    m_completed_loops = 0;
    m_delay_left = include_delay ? m_delay : 0.0f;
    m_complete = false;
    m_paused = false;
    m_hold_frame = m_scene.frames_run();
    ++m_generation;
    return true;
}

void Tween::complete() {
    if (m_complete || !check_target())
        return;
    finish();
}

void Tween::kill(bool complete) {
    if (m_killed)
        return;
    if (complete && !m_complete && check_target())
        finish();
    m_killed = true; // whatever on_complete did (a restart, say), a kill is final
}

// With Yoyo the odd loops run from 1 down to 0. The progress is flipped before easing, so the way
// back retraces the same curve.
void Tween::apply_at(float progress, long long loop) {
    bool backwards = m_loop_type == LoopType::Yoyo && loop % 2 == 1;
    m_action->apply(backwards ? 1.0f - progress : progress, m_ease);
}

void Tween::finish() {
    // Infinite tweens only get here through complete()/kill(true): they end their current loop.
    long long last = infinite() ? m_completed_loops : m_loops - 1;
    // Yoyo with 2 loops ends on loop 1, a backwards one, so the target finishes at its start
    // values.
    apply_at(1.0f, last);
    m_completed_loops = last + 1;
    m_position = m_duration;
    m_delay_left = 0.0f;
    // Set before the callback: a complete() from inside it returns at once, and a restart() from
    // inside it is not overwritten afterwards.
    m_complete = true;

    const auto generation = m_generation;
    if (auto fn = m_on_complete) { // a copy: the callback may replace itself
        try {
            fn();
        } catch (const std::exception& e) {
            log_error("Uncaught exception in a tween's on_complete: {}", e.what());
        } catch (...) {
            log_error("Uncaught exception in a tween's on_complete");
        }
    }
    // The callback may have restarted the tween (a manual loop) or killed it.
    if (m_auto_kill && generation == m_generation)
        m_killed = true;
}

void Tween::step(float scaled_dt, float unscaled_dt) {
    // Checked before the pause, so a paused or complete tween is also killed once its target is
    // gone.
    if (!check_target())
        return;
    if (m_paused || m_complete || m_scene.frames_run() == m_hold_frame)
        return;
    float dt = m_unscaled ? unscaled_dt : scaled_dt;
    // Negative or NaN steps count as 0; the values are still written for the current position.
    if (!(dt > 0.0f))
        dt = 0.0f;

    if (m_delay_left > 0.0f) {
        m_delay_left -= dt;
        if (m_delay_left > 0.0f)
            return;
        dt = -m_delay_left; // what is left of the frame after the delay runs out
        m_delay_left = 0.0f;
    }

    m_position += dt;
    // Handled apart because the progress below divides by the duration. An infinite tween of no
    // length holds its end value and never completes by itself.
    if (m_duration <= 0.0f) {
        if (infinite())
            apply_at(1.0f, m_completed_loops);
        else
            finish();
        return;
    }
    if (m_position >= m_duration) {
        // Whole loops passed in one frame (a long frame or short loops): count them at once.
        double whole = std::floor(static_cast<double>(m_position) / m_duration);
        if (!infinite() && m_completed_loops + static_cast<long long>(whole) >= m_loops) {
            finish();
            return;
        }
        // With a duration of 1 and a position of 2.5, two loops are added and 0.5 stays as the
        // position in the next one.
        m_completed_loops += static_cast<long long>(whole);
        m_position = static_cast<float>(m_position - whole * m_duration);
        // Rounding back to float can land on the duration itself or just below 0; both count as
        // the start of the loop.
        if (m_position >= m_duration || m_position < 0.0f)
            m_position = 0.0f;
    }
    apply_at(m_position / m_duration, m_completed_loops);
}

} // namespace engine
