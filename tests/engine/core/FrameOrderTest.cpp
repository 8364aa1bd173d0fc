// The order of one frame: posted tasks, Input hooks, Physics hooks, starts, updates, routines, Late
// hooks, the destruction of what was marked, Render hooks; hooks of one phase by their order.
// Systems rely on it (input reaches controls before they update, tweens move after routines,
// drawing sees no destroyed node), so a change to it must be a decision.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Traced : Component {
    std::vector<std::string>* trace = nullptr;
    void on_start() override { trace->push_back("start"); }
    void on_update(float) override { trace->push_back("update"); }
    void on_destroyed() override { trace->push_back("destroyed"); }
    Routine Each() {
        while (true) {
            co_await next_frame();
            trace->push_back("routine");
        }
    }
};

} // namespace

TEST(FrameOrderTest, OneFrameRunsItsPhasesInTheirOrder) {
    Time::instance().reset();
    std::vector<std::string> trace;
    Scene scene;
    auto* c = scene.root()->create_child("traced")->add_component<Traced>();
    c->trace = &trace;
    c->start_routine(c->Each());
    auto* doomed = scene.root()->create_child("doomed")->add_component<Traced>();
    doomed->trace = &trace;

    auto hook = [&](FramePhase phase, const char* name, int order = 0) {
        scene.add_hook(phase, [&trace, name](float) { trace.push_back(name); }, order);
    };
    // Added out of order on purpose: phases and orders decide, not the order of adding.
    hook(FramePhase::Render, "render");
    hook(FramePhase::Late, "late");
    hook(FramePhase::Late, "late first", kHookOrderAdSimulation);
    hook(FramePhase::Physics, "physics");
    hook(FramePhase::Input, "input");
    hook(FramePhase::Input, "input first", kHookOrderAudioClock);
    scene.add_hook(FramePhase::Late, [&](float) { doomed->node()->destroy(); });
    scene.post([&] { trace.push_back("posted"); });

    scene.step(1.0 / 60.0);
    // "doomed" starts and updates after "traced": hierarchy order.
    EXPECT_EQ(trace, (std::vector<std::string>{"posted", "input first", "input", "physics", "start", "start",
                                               "update", "update", "routine", "late first", "late", "destroyed",
                                               "render"}));
}
