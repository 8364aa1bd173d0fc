// The order of one frame: posted tasks, Input hooks, Physics hooks, starts, updates, routines, Late
// hooks, the destruction of what was marked, Render hooks; hooks of one phase by their order.
// Systems rely on it (input reaches controls before they update, tweens move after routines,
// drawing sees no destroyed node), so a change to it must be a decision.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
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

// Which components update follows every change to the tree, made between frames or by a hook
// earlier in the same frame: activity, order, parents, added and removed components and nodes.
namespace {

struct Named : Component {
    std::string name;
    std::vector<std::string>* trace = nullptr;
    std::function<void()> on_first_update; // runs once, in this component's update
    void on_start() override { trace->push_back(name + " start"); }
    void on_update(float) override {
        trace->push_back(name);
        if (auto f = std::exchange(on_first_update, nullptr))
            f();
    }
};

struct TreeChange {
    const char* what; // also the case's name
    std::function<void(Scene&, Named* a, Named* b, Named* c)> change;
    std::vector<std::string> second_frame;
};

void PrintTo(const TreeChange& c, std::ostream* os) { *os << c.what; }

class FrameListTest : public ::testing::TestWithParam<TreeChange> {};

} // namespace

TEST_P(FrameListTest, TheSecondFrameSeesTheChange) {
    Time::instance().reset();
    std::vector<std::string> trace;
    Scene scene;
    auto make = [&](Node* parent, const char* name) {
        auto* n = parent->create_child(name)->add_component<Named>();
        n->name = name;
        n->trace = &trace;
        return n;
    };
    Named* a = make(scene.root(), "a");
    Named* b = make(scene.root(), "b");
    Named* c = make(b->node(), "c");
    scene.step(1.0 / 60.0);
    ASSERT_EQ(trace, (std::vector<std::string>{"a start", "b start", "c start", "a", "b", "c"}));
    scene.step(1.0 / 60.0); // the same tree again
    trace.clear();

    GetParam().change(scene, a, b, c);
    scene.step(1.0 / 60.0);
    EXPECT_EQ(trace, GetParam().second_frame) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameListTest,
    ::testing::Values(
        TreeChange{"Nothing", [](Scene&, Named*, Named*, Named*) {}, {"a", "b", "c"}},
        TreeChange{"ParentSwitchedOff", [](Scene&, Named*, Named* b, Named*) { b->node()->set_active(false); },
                   {"a"}},
        TreeChange{"SwitchedOffAndOnAgain",
                   [](Scene&, Named* a, Named*, Named*) {
                       a->node()->set_active(false);
                       a->node()->set_active(true);
                   },
                   {"a", "b", "c"}},
        TreeChange{"ComponentDisabled", [](Scene&, Named* a, Named*, Named*) { a->set_enabled(false); },
                   {"b", "c"}},
        TreeChange{"ComponentAdded",
                   [](Scene&, Named* a, Named*, Named*) {
                       auto* more = a->node()->add_component<Named>();
                       more->name = "a2";
                       more->trace = a->trace;
                   },
                   {"a2 start", "a", "a2", "b", "c"}},
        TreeChange{"NodeReordered", [](Scene&, Named*, Named* b, Named*) { b->node()->set_as_first_sibling(); },
                   {"b", "c", "a"}},
        TreeChange{"NodeMovedUnderAnother",
                   [](Scene&, Named* a, Named*, Named* c) { c->node()->set_parent(a->node()); }, {"a", "c", "b"}},
        TreeChange{"NodeMovedUnderASwitchedOffOne",
                   [](Scene& scene, Named*, Named*, Named* c) {
                       Node* off = scene.root()->create_child("off");
                       off->set_active(false);
                       c->node()->set_parent(off);
                   },
                   {"a", "b"}},
        TreeChange{"ComponentDestroyed", [](Scene& scene, Named* a, Named*, Named*) {
                       a->node()->remove_component(a);
                       scene.flush_destroyed();
                   },
                   {"b", "c"}},
        TreeChange{"NodeTakenOutAndDropped",
                   [](Scene&, Named*, Named*, Named* c) { (void)c->node()->detach(); }, {"a", "b"}},
        // Changes made by an update earlier in the same frame.
        TreeChange{"LaterNodeSwitchedOffInTheFrame",
                   [](Scene&, Named* a, Named* b, Named*) {
                       a->on_first_update = [b] { b->node()->set_active(false); };
                   },
                   {"a"}},
        TreeChange{"LaterComponentMarkedForDestructionInTheFrame",
                   [](Scene&, Named* a, Named* b, Named*) { a->on_first_update = [b] { b->destroy(); }; },
                   {"a", "c"}},
        TreeChange{"LaterNodeDroppedInTheFrame",
                   [](Scene&, Named* a, Named* b, Named*) {
                       a->on_first_update = [b] { (void)b->node()->detach(); };
                   },
                   {"a"}},
        TreeChange{"LaterComponentDisabledInTheFrame",
                   [](Scene&, Named* a, Named*, Named* c) { a->on_first_update = [c] { c->set_enabled(false); }; },
                   {"a", "b"}}),
    [](const ::testing::TestParamInfo<TreeChange>& info) { return std::string(info.param.what); });
