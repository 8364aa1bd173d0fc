// Component references and the activity hooks: a reference reads none once its component is
// gone, also when a new one has taken the same address; on_enable and on_disable come in pairs,
// once per change, and a routine stopped by a deactivation lets its component give back what it
// held.
#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Probe : Component {
    int value = 0;
};

// Holds a shared flag while its routine runs, as a game holds "a round is on" while it plays.
struct Holder : Component {
    Holder(std::vector<std::string>* t, bool* h) : trace(t), held(h) {}
    std::vector<std::string>* trace;
    bool* held;
    RoutineHandle routine;

    void on_created() override { trace->push_back("created"); }
    void on_enable() override { trace->push_back("enable"); }
    void on_disable() override {
        trace->push_back(routine.is_running() ? "disable (routine running)" : "disable");
        *held = false;
    }
    void on_destroyed() override { trace->push_back("destroyed"); }

    void Begin() { routine = start_routine(Hold()); }
    Routine Hold() {
        *held = true;
        while (true)
            co_await next_frame();
    }
};

} // namespace

TEST(ComponentRefTest, AReusedAddressDoesNotReadAsAlive) {
    // The same storage for two components in turn: the allocator cannot hand out another address.
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    Probe* first = new (storage) Probe;
    ComponentRef<Probe> ref(first);
    EXPECT_EQ(ref.get(), first);
    first->~Probe();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref.expired());

    Probe* second = new (storage) Probe;
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(ref.get(), nullptr) << "a new component at the old address is not the old one";
    ComponentRef<Probe> fresh(second);
    EXPECT_EQ(fresh.get(), second);
    second->~Probe();
    EXPECT_EQ(fresh.get(), nullptr);
}

TEST(ComponentRefTest, EmptyAndBaseReferences) {
    ComponentRef<Probe> empty;
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_FALSE(empty.expired());

    Scene scene;
    Probe* probe = scene.root()->create_child("n")->add_component<Probe>();
    ComponentRef<Component> base = ComponentRef<Probe>(probe);
    EXPECT_EQ(base.get(), probe);
    probe->node()->destroy();
    EXPECT_EQ(base.get(), probe) << "marked for destruction, still there until the end of the frame";
    scene.step(1.0 / 60.0);
    EXPECT_EQ(base.get(), nullptr);
}

class ActivityHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::instance().reset();
        parent = scene.root()->create_child("parent");
        Node* n = parent->create_child("holder");
        holder = n->add_component<Holder>(&trace, &held);
        trace.clear();
        holder->Begin();
        scene.step(1.0 / 60.0);
    }

    std::vector<std::string> trace;
    bool held = false;
    Scene scene;
    Node* parent = nullptr;
    Holder* holder = nullptr;
};

TEST_F(ActivityHooksTest, DisablingTheNodeMidRoutineCallsOnDisableOnceAfterTheRoutineStopped) {
    ASSERT_TRUE(held);
    holder->node()->set_active(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"disable"}));
    EXPECT_FALSE(held) << "the component gave back what its stopped routine held";
    EXPECT_FALSE(holder->routine.is_running());

    // Already inactive: a parent going too, or the node again, changes nothing.
    parent->set_active(false);
    holder->node()->set_active(false);
    scene.step(1.0 / 60.0);
    EXPECT_EQ(trace.size(), 1u);

    // Active again only when the whole chain is.
    holder->node()->set_active(true);
    EXPECT_EQ(trace.size(), 1u);
    parent->set_active(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"disable", "enable"}));
}

TEST_F(ActivityHooksTest, EnabledFlagReparentingAndDestructionPairTheHooks) {
    holder->set_enabled(false);
    holder->set_enabled(false);
    holder->set_enabled(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"disable (routine running)", "enable"}))
        << "a disabled component keeps its routines";

    Node* asleep = scene.root()->create_child("asleep");
    asleep->set_active(false);
    holder->node()->set_parent(asleep, false);
    holder->node()->set_parent(scene.root(), false);
    EXPECT_EQ(trace, (std::vector<std::string>{"disable (routine running)", "enable", "disable", "enable"}));

    trace.clear();
    holder->node()->destroy();
    scene.step(1.0 / 60.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"disable", "destroyed"}));
}

TEST(ActivityHooksCreationTest, OnEnableFollowsOnCreatedOnlyOnAnActiveNode) {
    std::vector<std::string> trace;
    bool held = false;
    Scene scene;
    Node* awake = scene.root()->create_child("awake");
    Node* asleep = scene.root()->create_child("asleep");
    asleep->set_active(false);
    awake->add_component<Holder>(&trace, &held);
    EXPECT_EQ(trace, (std::vector<std::string>{"created", "enable"}));
    trace.clear();
    asleep->add_component<Holder>(&trace, &held);
    EXPECT_EQ(trace, (std::vector<std::string>{"created"}));
    asleep->set_active(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"created", "enable"}));
}
