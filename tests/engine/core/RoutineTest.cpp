// Routines: the start-runs-first-step rule, frame ordering, waits in game and real time, nesting,
// stopping by handle and with the component.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Runs coroutines on a scene that is stepped by hand and reads the order of events from one shared
// list of strings. A component starts a routine, which runs at once up to its first wait; each
// later scene step starts and updates the components and then resumes the routines whose waits are
// over. The host component writes its own events to the same list, so a test that looks at routine
// order alone first erases the entries that begin with "host". The clock is a singleton shared by
// all of them, which is why it is reset before each test.
struct Recorder : Component {
    std::vector<std::string>* trace = nullptr;
    std::string tag;
    void on_start() override { trace->push_back(tag + ":start"); }
    void on_update(float) override { trace->push_back(tag + ":update"); }
    void on_destroyed() override { trace->push_back(tag + ":destroyed"); }
};

class RoutineTest : public ::testing::Test {
protected:
    // on_start does not run inside add_component but in the first step, so the trace pointer can
    // still be set here. It has to be set before any frame, because the recorder dereferences it
    // unchecked.
    void SetUp() override {
        Time::instance().reset();
        host = scene.root()->create_child("host")->add_component<Recorder>();
        host->trace = &trace;
        host->tag = "host";
    }
    // dt is unscaled time in seconds, so 60 frames at the default make one real second whatever
    // the time scale is.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            scene.step(dt);
    }
    std::vector<std::string> trace; // outlives the scene, whose teardown still records
    Scene scene;
    // Owned by the scene. The pointer dangles once the node has been destroyed and a frame has
    // passed.
    Recorder* host = nullptr;
};

// Leaves three marks with two waits between them, so a routine started outside a frame ends in the
// second frame after its start. The list is held by reference across the waits and must outlive
// the routine.
Routine Steps(std::vector<std::string>& trace) {
    trace.push_back("r:1");
    co_await next_frame();
    trace.push_back("r:2");
    co_await next_frame();
    trace.push_back("r:3");
}

TEST_F(RoutineTest, FirstStepRunsInsideStartAndLaterStepsAfterUpdates) {
    auto h = host->start_routine(Steps(trace));
    ASSERT_EQ(trace, (std::vector<std::string>{"r:1"}));
    EXPECT_TRUE(h.is_running());
    frames(1);
    // "r:2" comes after "host:update": waits for the next frame are resumed once the updates of
    // that frame are done.
    EXPECT_EQ(trace, (std::vector<std::string>{"r:1", "host:start", "host:update", "r:2"}));
    frames(1);
    EXPECT_EQ(trace.back(), "r:3");
    EXPECT_FALSE(h.is_running());
    // A finished routine also leaves the scene's list, so ended routines do not pile up.
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineStartedDuringUpdateWaitsForTheNextFrame) {
    struct Starter : Component {
        std::vector<std::string>* trace;
        bool once = false;
        void on_update(float) override {
            // on_update runs in each frame; without this guard the second frame would start
            // another Steps and add a second "r:1".
            if (once)
                return;
            once = true;
            start_routine(Steps(*trace));
        }
    };
    auto* s = scene.root()->create_child("starter")->add_component<Starter>();
    s->trace = &trace;
    frames(1);
    std::erase_if(trace, [](auto& t) { return t.starts_with("host"); });
    // Routines resume after the updates of a frame, so one started in an update could be resumed
    // in that same frame. Only "r:1" here shows that next_frame really skips to the following one.
    EXPECT_EQ(trace, (std::vector<std::string>{"r:1"}));
    frames(1);
    std::erase_if(trace, [](auto& t) { return t.starts_with("host"); });
    EXPECT_EQ(trace, (std::vector<std::string>{"r:1", "r:2"}));
}

TEST_F(RoutineTest, RoutinesResumeInStartOrder) {
    // The name is taken by value because coroutine parameters are copied into the coroutine's own
    // frame, where they survive each wait. The list stays a reference to the fixture's member.
    auto tagged = [](std::vector<std::string>& t, std::string name) -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await next_frame();
            t.push_back(name);
        }
    };
    (void)host->start_routine(tagged(trace, "a"));
    (void)host->start_routine(tagged(trace, "b"));
    (void)host->start_routine(tagged(trace, "c"));
    frames(2);
    std::erase_if(trace, [](auto& t) { return t.starts_with("host"); });
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
}

// The flag is written after the wait, so it stays 0 both while the routine waits and when it is
// stopped early.
Routine WaitGame(double s, int& done) {
    co_await wait_seconds(s);
    done = 1;
}
Routine WaitReal(double s, int& done) {
    co_await wait_realtime(s);
    done = 1;
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleRealTimeWaitsDoNot) {
    int game_done = 0, real_done = 0;
    Time::instance().set_time_scale(0.5f);
    (void)host->start_routine(WaitGame(1.0, game_done));
    (void)host->start_routine(WaitReal(1.0, real_done));
    // 59 frames are about 0.983 s, just short of the wait.
    frames(59);
    EXPECT_EQ(real_done, 0);
    frames(1); // 60 frames of 1/60 s: exactly one real second
    EXPECT_EQ(real_done, 1);
    EXPECT_EQ(game_done, 0);
    // At scale 0.5 a frame adds 1/120 s of game time, so the game second is full after 120 frames,
    // twice as many as the real one.
    frames(60);
    EXPECT_EQ(game_done, 1);
    // Time is a singleton and this fixture has no teardown; the scale would otherwise leak into
    // tests that do not reset it.
    Time::instance().set_time_scale(1.0f);
}

TEST_F(RoutineTest, OneSecondWaitsAddUpExactlyOverManyFrames) {
    // A timer that ticks every second for 70 s must tick exactly 70 times in 70 * 60 frames.
    int ticks = 0;
    // Each round starts a new wait, so a small error per wait would add up. If every wait took 61
    // frames instead of 60, 4200 frames would give 68 ticks.
    auto timer = [](int& t) -> Routine {
        for (;;) {
            co_await wait_realtime(1);
            ++t;
        }
    };
    (void)host->start_routine(timer(ticks));
    frames(70 * 60);
    EXPECT_EQ(ticks, 70);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool flag = false, done = false;
    auto r = [](int& c, bool& f, bool& d) -> Routine {
        // The condition captures the coroutine's parameters, which live in its frame for as long
        // as it is suspended here.
        co_await wait_until([&] {
            ++c;
            return f;
        });
        d = true;
    };
    (void)host->start_routine(r(checks, flag, done));
    frames(3);
    // Three frames give three checks, so reaching the wait does not itself test the condition.
    EXPECT_EQ(checks, 3);
    flag = true;
    frames(1);
    EXPECT_TRUE(done);
}

Routine Inner(std::vector<std::string>& t) {
    t.push_back("inner:1");
    co_await next_frame();
    t.push_back("inner:2");
}
Routine Outer(std::vector<std::string>& t) {
    t.push_back("outer:1");
    // The inner routine has no handle of its own here; awaiting it ties it to the outer one.
    co_await Inner(t);
    t.push_back("outer:2");
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndTheCallerContinuesAfterIt) {
    auto h = host->start_routine(Outer(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"outer:1", "inner:1"}));
    frames(1);
    std::erase_if(trace, [](auto& t) { return t.starts_with("host"); });
    // The inner routine's end and the outer one's next step fall in the same frame; returning from
    // a nested routine costs no extra frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer:1", "inner:1", "inner:2", "outer:2"}));
    EXPECT_FALSE(h.is_running());
}

TEST_F(RoutineTest, WaitForAnotherRoutine) {
    bool after = false;
    auto other = host->start_routine(Steps(trace));
    auto waiter = [](RoutineHandle o, bool& a) -> Routine {
        co_await wait_routine(o);
        a = true;
    };
    (void)host->start_routine(waiter(other, after));
    frames(1);
    EXPECT_FALSE(after);
    // Routines resume in start order, so starting the waiter second is what lets it see the end in
    // the same frame.
    frames(1); // other ends here, before the waiter is checked
    EXPECT_TRUE(after);
}

TEST_F(RoutineTest, StoppingByHandleAllAtOnceAndWithTheComponent) {
    int a = 0, b = 0;
    // 0.1 s is 6 frames, so the 20 frames below would be ample for a routine that had not been
    // stopped.
    auto ha = host->start_routine(WaitGame(0.1, a));
    auto hb = host->start_routine(WaitGame(0.1, b));
    host->stop_routine(ha);
    EXPECT_FALSE(ha.is_running());
    EXPECT_TRUE(hb.is_running());
    host->stop_all_routines();
    EXPECT_FALSE(hb.is_running());
    frames(20);
    EXPECT_EQ(a + b, 0);

    int c = 0;
    auto hc = host->start_routine(WaitGame(0.1, c));
    host->node()->destroy();
    frames(1); // destroyed at the end of this frame
    EXPECT_FALSE(hc.is_running());
    frames(20);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(trace.back(), "host:destroyed");
}

TEST_F(RoutineTest, DeactivatingTheNodeStopsItsRoutinesAndInactiveNodesCannotStartOne) {
    int done = 0;
    auto h = host->start_routine(WaitGame(0.1, done));
    host->node()->set_active(false);
    // No frame has run since the call: deactivating stops the routines at once, unlike destroying
    // the node, which waits for the end of the frame.
    EXPECT_FALSE(h.is_running());
    LogCapture log;
    auto h2 = host->start_routine(WaitGame(0.1, done));
    EXPECT_FALSE(h2.valid());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
    int steps = 0;
    RoutineHandle self;
    // The handle is passed by reference because the first step runs inside start_routine, before
    // the result is assigned to self. The routine may read it only after its first wait.
    auto r = [](RoutineHandle& me, Component* owner, int& n) -> Routine {
        ++n;
        co_await next_frame();
        owner->stop_routine(me);
        ++n; // still runs: stopping takes effect at the next wait
        co_await next_frame();
        ++n;
    };
    self = host->start_routine(r(self, host, steps));
    frames(5);
    // One count at the start and one in the first frame; the third is never reached.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, AnExceptionStopsOnlyItsRoutine) {
    LogCapture log;
    auto r = []() -> Routine {
        co_await next_frame();
        // Thrown after a wait, so the exception surfaces while the scene resumes routines and not
        // inside start_routine.
        throw std::runtime_error("boom");
    };
    int other = 0;
    (void)host->start_routine(r());
    (void)host->start_routine(WaitGame(0.05, other));
    frames(10);
    EXPECT_TRUE(log.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(other, 1);
}

} // namespace
