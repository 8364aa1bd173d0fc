/*
 * Drives coroutines frame by frame through a shared RoutineState. A suspending wait stores the
 * innermost coroutine, the wait and the frame number there; resume_all later tests that wait and
 * resumes the leaf. When a routine ends, throws or is stopped, destroying its top frame takes the
 * nested ones with it, and sweep drops the entry. m_depth counts the resumes and passes in
 * progress, and resume and stop sweep only when it is zero.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {


void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log_error("Routine stopped by an exception: {}", e.what());
    } catch (...) {
        log_error("Routine stopped by an unknown exception");
    }
    // The whole routine stops; the final step must not hand control back to the parent.
    if (state)
        state->stop_requested = true;
    // The final awaiter then finds no parent and marks the state done, so resume destroys the
    // chain from top.
    parent = {};
}

bool RoutineHandle::is_running() const {
    // A default handle, or one whose state the scheduler has dropped, locks to null and reads as
    // not running.
    auto s = m_state.lock();
    return s && !s->done && !s->stop_requested;
}


void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    auto* s = h.promise().state;
    if (!s)
        return;
    s->leaf = h;
    s->wait = std::move(wait);
    s->wait_frame = Time::instance().frame_count();
}

WaitAwaiter next_frame() { return {waits::Frame{}}; }
// Stores a deadline fixed at the call, not a duration: at game time 12.0, wait_seconds(1.5) waits
// for 13.5.
WaitAwaiter wait_seconds(double seconds) { return {waits::GameSeconds{Time::instance().time() + seconds}}; }
WaitAwaiter wait_realtime(double seconds) {
    return {waits::RealSeconds{Time::instance().unscaled_time() + seconds}};
}
WaitAwaiter wait_until(std::function<bool()> condition) { return {waits::Until{std::move(condition)}}; }
WaitAwaiter wait_routine(RoutineHandle other) { return {waits::Routine{std::move(other)}}; }

RoutineScheduler::~RoutineScheduler() { stop_everything(); }

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    // Takes the frame out of the Routine, whose destructor would otherwise destroy it.
    auto h = routine.release();
    if (!h)
        return {};
    auto s = std::make_shared<RoutineState>();
    s->top = h;
    s->leaf = h;
    s->owner = owner;
    s->id = m_next_id++;
    // Must be set before the first resume: without a state, await_suspend records no wait.
    h.promise().state = s.get();
    m_routines.push_back(s);
    RoutineHandle handle(s, s->id);
    // A routine that never waits is finished and destroyed here, and the returned handle reports
    // not running.
    resume(s);
    return handle;
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->stop_requested)
        return;
    s->running = true;
    ++m_depth;
    s->leaf.resume();
    --m_depth;
    s->running = false;
    if (s->done || s->stop_requested)
        destroy(*s);
    if (m_depth == 0)
        sweep();
}

void RoutineScheduler::destroy(RoutineState& s) {
    if (s.running)
        return; // destroyed when its resume returns
    s.done = true;
    if (s.top) {
        // Top is cleared before the frame dies, so a destructor that stops this routine again
        // cannot destroy it twice.
        auto top = std::exchange(s.top, {});
        s.leaf = {};
        top.destroy();
    }
}

void RoutineScheduler::sweep() {
    std::erase_if(m_routines, [](const auto& s) { return !s->top; });
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    auto s = handle.m_state.lock();
    if (!s || s->done)
        return;
    // If a routine stops itself, destroy returns early because it is running, and resume finishes
    // the job once it suspends.
    s->stop_requested = true;
    destroy(*s);
    if (m_depth == 0)
        sweep();
}

void RoutineScheduler::stop_all_of(Component* owner) {
    // Copy first: destroying a frame may run destructors that stop other routines.
    std::vector<std::shared_ptr<RoutineState>> mine;
    for (auto& s : m_routines)
        if (s->owner == owner && s->top)
            mine.push_back(s);
    for (auto& s : mine) {
        s->stop_requested = true;
        destroy(*s);
    }
    if (m_depth == 0)
        sweep();
}

void RoutineScheduler::stop_everything() {
    auto all = m_routines;
    for (auto& s : all) {
        s->stop_requested = true;
        s->running = false;
        destroy(*s);
    }
    m_routines.clear();
}

std::size_t RoutineScheduler::count_of(const Component* owner) const {
    return static_cast<std::size_t>(std::count_if(m_routines.begin(), m_routines.end(), [owner](const auto& s) {
        return s->owner == owner && s->top && !s->done && !s->stop_requested;
    }));
}

bool RoutineScheduler::ready(RoutineState& s, double game_time, double real_time) const {
    // A wait set in frame 10 is first tested in frame 11, even when its condition already holds.
    if (Time::instance().frame_count() <= s.wait_frame)
        return false;
    constexpr double eps = 1e-6; // frames of exactly 1/60 s must add up to whole seconds
    return std::visit(
        [&](auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, waits::Frame>)
                return true;
            else if constexpr (std::is_same_v<W, waits::GameSeconds>)
                return game_time + eps >= w.until;
            else if constexpr (std::is_same_v<W, waits::RealSeconds>)
                return real_time + eps >= w.until;
            else if constexpr (std::is_same_v<W, waits::Until>)
                return !w.condition || w.condition();
            else
                return !w.other.is_running();
        },
        s.wait);
}

void RoutineScheduler::resume_all(double game_time, double real_time) {
    // Only the routines that exist now; those started during this pass wait for the next frame.
    std::vector<std::shared_ptr<RoutineState>> snapshot = m_routines;
    // Holds back the sweep in each resume below; one sweep follows the pass.
    ++m_depth;
    for (auto& s : snapshot) {
        // A routine resumed earlier in this pass may have stopped this one, whose state the
        // snapshot keeps alive.
        if (!s->top || s->done || s->stop_requested)
            continue;
        if (ready(*s, game_time, real_time))
            resume(s);
    }
    --m_depth;
    sweep();
}

} // namespace engine
