// Routines: C++20 coroutines that advance once per frame, the engine's way of writing sequences
// that wait (animations, timers, queues).
//
//   engine::Routine RunQueue() {
//       co_await engine::next_frame();
//       co_await engine::wait_seconds(1);        // game time, scaled by the time scale
//       co_await engine::wait_realtime(0.5);     // real time, not scaled
//       co_await engine::wait_until([&] { return ready; });
//       co_await OtherRoutine();                 // runs nested, continues here when it ends
//   }
//
// A routine is started on a component (Component::start_routine). It runs its first step at once,
// inside the call that starts it, up to its first wait. Afterwards the scheduler resumes it once per
// frame, after every component's update, in the order the routines were started.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineState;

// Identifies a started routine. Copyable; it stays valid (and reports not running) after the end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool is_running() const;
    bool valid() const { return m_id != 0; }
    std::uint64_t id() const { return m_id; }
    explicit operator bool() const { return is_running(); }
    bool operator==(const RoutineHandle& o) const { return m_id == o.m_id; }

private:
    friend class RoutineScheduler;
    RoutineHandle(std::weak_ptr<RoutineState> state, std::uint64_t id) : m_state(std::move(state)), m_id(id) {}
    std::weak_ptr<RoutineState> m_state;
    std::uint64_t m_id = 0;
};

namespace waits {
struct Frame {};
struct GameSeconds { double until; };
struct RealSeconds { double until; };
struct Until { std::function<bool()> condition; };
struct Routine { RoutineHandle other; };
} // namespace waits

using Wait = std::variant<waits::Frame, waits::GameSeconds, waits::RealSeconds, waits::Until, waits::Routine>;

struct RoutineState {
    std::coroutine_handle<> top;  // the coroutine the routine was started with (owns the nested ones)
    std::coroutine_handle<> leaf; // the innermost coroutine, the one to resume
    Wait wait;
    Component* owner = nullptr;
    std::uint64_t id = 0;
    bool done = false;
    bool running = false; // inside a resume right now (destruction is then deferred)
    bool stop_requested = false;
    std::uint64_t wait_frame = 0; // the frame in which the current wait was set
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.parent) {
                    p.state->leaf = p.parent;
                    return p.parent;
                }
                if (p.state)
                    p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Awaiting a routine inside another runs it nested: it starts at once and the caller continues
    // when it has ended.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            auto& pp = parent.promise();
            child.promise().state = pp.state;
            child.promise().parent = parent;
            pp.state->leaf = child;
            return child;
        }
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & noexcept { return {m_handle}; }
    NestedAwaiter operator co_await() && noexcept { return {m_handle}; }

    Handle release() { return std::exchange(m_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    void reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// The awaitable behind every wait: it records what to wait for and hands control back to the scheduler.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

WaitAwaiter next_frame();
WaitAwaiter wait_seconds(double seconds);  // game time (scaled)
WaitAwaiter wait_realtime(double seconds); // real time (unscaled)
WaitAwaiter wait_until(std::function<bool()> condition);
WaitAwaiter wait_routine(RoutineHandle other);

// Runs every routine. One per scene; the frame loop calls resume_all once per frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component* owner, Routine routine);
    void stop(const RoutineHandle& handle);
    void stop_all_of(Component* owner);
    void stop_everything();

    // Resumes, in start order, each routine whose wait is over. Routines started during this call
    // have run their first step already and are first considered on the next call.
    void resume_all(double game_time, double real_time);

    std::size_t count() const { return m_routines.size(); }
    std::size_t count_of(const Component* owner) const;

private:
    void resume(const std::shared_ptr<RoutineState>& s);
    void destroy(RoutineState& s);
    bool ready(RoutineState& s, double game_time, double real_time) const;
    void sweep();

    std::vector<std::shared_ptr<RoutineState>> m_routines;
    std::uint64_t m_next_id = 1;
    int m_depth = 0;
};

} // namespace engine
