// The scene graph: hierarchy, sibling order, activity, transforms, component look-ups and lifecycle.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

using namespace engine;

namespace {

// Builds small scenes, changes their nodes and steps frames, then reads the outcome from counters
// and from the nodes themselves. A component is created when added, starts in its first active
// frame and updates in each active frame after that, start frame included. Destruction only marks;
// the end of a step or flush_destroyed carries it out, so pointers to marked objects hold until
// then. The last two tests cover state shared between scenes: the current scene and the hierarchy
// version.
struct Tag : Component {
    int created = 0, started = 0, updates = 0, destroyed = 0;
    // Points to a counter outside the component, which can still be read after the component
    // itself is gone.
    int* destroyed_counter = nullptr;
    void on_created() override { ++created; }
    void on_start() override { ++started; }
    void on_update(float) override { ++updates; }
    void on_destroyed() override {
        ++destroyed;
        if (destroyed_counter)
            ++*destroyed_counter;
    }
};
struct Other : Component {};

TEST(NodeTest, ChildrenByIndexNameAndPath) {
    Scene scene;
    Node* a = scene.root()->create_child("a");
    Node* b = a->create_child("b");
    Node* c = b->create_child("c");
    a->create_child("c2");
    EXPECT_EQ(a->child(0), b);
    EXPECT_EQ(a->child(5), nullptr);
    // find_child looks at direct children only, so the grandchild is missed here and found by the
    // two searches below.
    EXPECT_EQ(a->find_child("c"), nullptr);
    EXPECT_EQ(a->find_descendant("c"), c);
    EXPECT_EQ(a->find_path("b/c"), c);
    EXPECT_EQ(a->find_path("b/x"), nullptr);
    EXPECT_TRUE(c->is_descendant_of(a));
    EXPECT_EQ(c->root(), scene.root());
}

TEST(NodeTest, SiblingOrder) {
    Scene scene;
    Node* p = scene.root()->create_child("p");
    Node* n0 = p->create_child("0");
    Node* n1 = p->create_child("1");
    Node* n2 = p->create_child("2");
    // The order goes from 0 1 2 to 2 0 1, back to 0 1 2, then to 1 0 2 when the first node takes
    // index 1, and ends as 0 2 1.
    n2->set_as_first_sibling();
    EXPECT_EQ(p->child(0), n2);
    EXPECT_EQ(p->child(1), n0);
    n2->set_as_last_sibling();
    EXPECT_EQ(p->child(2), n2);
    n0->set_sibling_index(1);
    EXPECT_EQ(p->child(0), n1);
    EXPECT_EQ(n0->sibling_index(), 1u);
    n1->set_sibling_index(99); // clamped to the last place
    EXPECT_EQ(p->child(2), n1);
}

TEST(NodeTest, ActivityIsInheritedAndStopsUpdates) {
    Scene scene;
    Node* p = scene.root()->create_child("p");
    Node* c = p->create_child("c");
    auto* tag = c->add_component<Tag>();
    // on_created has run by the time add_component returns, before any frame.
    EXPECT_EQ(tag->created, 1);
    scene.step(0.016);
    EXPECT_EQ(tag->started, 1);
    EXPECT_EQ(tag->updates, 1);
    p->set_active(false);
    // Switching off a parent leaves the child's own flag alone, so the child comes back by itself
    // when the parent does.
    EXPECT_TRUE(c->active_self());
    EXPECT_FALSE(c->active_in_hierarchy());
    scene.step(0.016);
    EXPECT_EQ(tag->updates, 1);
    p->set_active(true);
    scene.step(0.016);
    // The start is not repeated after a pause in activity; only updates resume.
    EXPECT_EQ(tag->started, 1);
    EXPECT_EQ(tag->updates, 2);
}

TEST(NodeTest, StartWaitsForTheFirstActiveFrame) {
    Scene scene;
    Node* n = scene.root()->create_child("n");
    n->set_active(false);
    auto* tag = n->add_component<Tag>();
    scene.step(0.016);
    EXPECT_EQ(tag->started, 0);
    n->set_active(true);
    scene.step(0.016);
    EXPECT_EQ(tag->started, 1);
}

TEST(NodeTest, ReparentKeepsWorldOrLocalValues) {
    Scene scene;
    Node* a = scene.root()->create_child("a");
    a->set_local_position({100, 50, 0});
    a->set_local_scale({2, 2, 1});
    Node* b = scene.root()->create_child("b");
    b->set_local_position({-20, 10, 0});
    Node* n = a->create_child("n");
    n->set_local_position({10, 10, 0});
    // The parent's scale applies before its offset: 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
    Vec3 world = n->world_position();
    EXPECT_FLOAT_EQ(world.x, 120);
    EXPECT_FLOAT_EQ(world.y, 70);

    // Keeping world values rewrites the local ones: under the new parent at (-20, 10) the position
    // becomes (140, 60), and the scale of 2 once inherited is now the node's own.
    n->set_parent(b, true);
    EXPECT_NEAR(n->world_position().x, 120, 1e-3);
    EXPECT_NEAR(n->world_position().y, 70, 1e-3);
    EXPECT_NEAR(n->local_scale().x, 2, 1e-5);

    // Without keeping world values the local position stays at 140, and the node moves on screen
    // instead.
    n->set_parent(a, false);
    EXPECT_NEAR(n->local_position().x, 140, 1e-3);
    EXPECT_EQ(n->parent(), a);
}

TEST(NodeTest, RotationAndWorldToLocal) {
    Scene scene;
    Node* a = scene.root()->create_child("a");
    // Angles are in degrees and turn the x axis towards y, so a child at (10, 0) lands at (0, 10).
    a->set_local_rotation(90);
    Node* n = a->create_child("n");
    n->set_local_position({10, 0, 0});
    EXPECT_NEAR(n->world_position().x, 0, 1e-4);
    EXPECT_NEAR(n->world_position().y, 10, 1e-4);
    Vec2 local = a->world_to_local({0, 10});
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
}

TEST(NodeTest, AnchorsAndPivotPlaceTheRectangle) {
    Scene scene; // the root spans 1080 x 1920 with a centre pivot
    Node* top = scene.root()->create_child("top");
    top->set_anchors({0, 1}, {1, 1}); // stretched along the top edge
    top->set_pivot({0.5f, 1});
    top->set_size_delta({0, 170});
    top->set_anchored_position({0, -87});
    // The anchors span the full width, so 1080 + 0 = 1080; they have no height between them, so
    // the size delta alone gives 170.
    EXPECT_FLOAT_EQ(top->rect_size().x, 1080);
    EXPECT_FLOAT_EQ(top->rect_size().y, 170);
    // The top edge is at 1920 / 2 = 960 and the pivot is on the node's own top edge, so its local
    // y is 960 - 87 = 873. A point at 872 is inside and one at 874 outside.
    EXPECT_FLOAT_EQ(top->local_position().y, 960 - 87);
    EXPECT_TRUE(top->contains_world_point({0, 960 - 87 - 1}));
    EXPECT_FALSE(top->contains_world_point({0, 960 - 87 + 1}));
    top->set_local_position({0, 900, 0});
    // Setting the local position works back to the anchored one: 900 - 960 = -60.
    EXPECT_FLOAT_EQ(top->anchored_position().y, -60);
}

TEST(NodeTest, ComponentLookupsOnNodeParentsAndChildren) {
    Scene scene;
    Node* p = scene.root()->create_child("p");
    Node* c = p->create_child("c");
    Node* g = c->create_child("g");
    auto* ptag = p->add_component<Tag>();
    auto* gother = g->add_component<Other>();
    EXPECT_EQ(c->get_component<Tag>(), nullptr);
    EXPECT_EQ(g->get_component_in_parent<Tag>(), ptag);
    EXPECT_EQ(p->get_component_in_children<Other>(), gother);
    g->set_active(false);
    // Passing false leaves out inactive nodes. The collecting call below passes nothing and still
    // finds the component on the inactive one.
    EXPECT_EQ(p->get_component_in_children<Other>(false), nullptr);
    std::vector<Component*> all;
    p->get_components_in_children<Component>(all);
    EXPECT_EQ(all.size(), 2u);
}

TEST(NodeTest, DestroyIsDeferredToTheEndOfTheFrameAndReachesChildren) {
    Scene scene;
    int destroyed = 0;
    Node* p = scene.root()->create_child("p");
    auto* a = p->add_component<Tag>();
    a->destroyed_counter = &destroyed;
    auto* b = p->create_child("c")->add_component<Tag>();
    b->destroyed_counter = &destroyed;
    p->destroy();
    // Only marked so far, so look-ups still find it until the step ends.
    EXPECT_EQ(scene.root()->find_child("p"), p);
    scene.step(0.016);
    EXPECT_EQ(scene.root()->find_child("p"), nullptr);
    EXPECT_EQ(destroyed, 2);
}

TEST(NodeTest, ComponentDestroyedDuringAPassIsSkipped) {
    Scene scene;
    struct Killer : Component {
        Component* victim = nullptr;
        void on_update(float) override {
            if (victim)
                victim->destroy();
            // The pointer must be dropped now: the victim is freed at the end of this frame, and
            // the second step would call into it.
            victim = nullptr;
        }
    };
    Node* n = scene.root()->create_child("n");
    auto* killer = n->add_component<Killer>();
    auto* victim = n->add_component<Tag>();
    killer->victim = victim;
    scene.step(0.016); // the victim still updates this frame (destruction waits for the end)
    EXPECT_EQ(n->get_component<Tag>(), nullptr);
    scene.step(0.016);
}

TEST(NodeTest, ExceptionsInHooksAreLoggedAndTheFrameGoesOn) {
    Scene scene;
    struct Thrower : Component {
        void on_update(float) override { throw std::runtime_error("bad update"); }
    };
    // Added before the counting node, so its update throws first and the other's update shows that
    // the pass went on.
    scene.root()->create_child("t")->add_component<Thrower>();
    auto* tag = scene.root()->create_child("n")->add_component<Tag>();
    LogCapture log;
    scene.step(0.016);
    EXPECT_TRUE(log.contains(LogLevel::Error, "bad update"));
    EXPECT_EQ(tag->updates, 1);
}

TEST(NodeTest, ApplicationNotificationsReachActiveComponents) {
    Scene scene;
    struct App : Component {
        std::vector<std::string> got;
        void on_application_pause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void on_application_focus(bool f) override { got.push_back(f ? "focus" : "blur"); }
        void on_application_quit() override { got.push_back("quit"); }
    };
    auto* on = scene.root()->create_child("on")->add_component<App>();
    Node* off = scene.root()->create_child("off");
    auto* hidden = off->add_component<App>();
    // The component had been added while its node was active; what counts is the activity at the
    // time of sending.
    off->set_active(false);
    scene.send_pause(true);
    scene.send_pause(false);
    scene.send_focus(false);
    scene.send_quit();
    EXPECT_EQ(on->got, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
    EXPECT_TRUE(hidden->got.empty());
}

TEST(NodeTest, PostedTasksRunAtTheStartOfTheNextFrame) {
    Scene scene;
    auto* tag = scene.root()->create_child("n")->add_component<Tag>();
    // -1 means the task has not run. It must then see 0, as posted tasks come before the updates
    // of the same step.
    int seen_updates = -1;
    scene.post([&] { seen_updates = tag->updates; });
    EXPECT_EQ(seen_updates, -1);
    scene.step(0.016);
    EXPECT_EQ(seen_updates, 0);
}

} // namespace

TEST(SceneTest, CurrentSceneFollowsCreationAndSurvivesOutOfOrderDestruction) {
    auto a = std::make_unique<Scene>();
    auto b = std::make_unique<Scene>();
    // The newest scene is the current one, and destroying an older one must not clear or change
    // that.
    EXPECT_EQ(Scene::current(), b.get());
    a.reset(); // the older one goes first
    EXPECT_EQ(Scene::current(), b.get());
    auto c = std::make_unique<Scene>();
    b.reset();
    EXPECT_EQ(Scene::current(), c.get());
    // A component destroyed with its scene reaches for the routines of a live scene only.
    c->root()->create_child("n")->add_component<Tag>();
    // With the last scene gone the pointer must be null and not refer to freed memory.
    c.reset();
    EXPECT_EQ(Scene::current(), nullptr);
}

// Lists and look-ups kept between frames are trusted only while hierarchy_version stays the same:
// every change that moves a node in or out of a list or a path search must move it.
TEST(NodeTest, EveryChangeOfTheTreeMovesTheHierarchyVersion) {
    Scene scene;
    Node* a = scene.root()->create_child("a");
    Node* b = scene.root()->create_child("b");
    Node* c = b->create_child("c");
    Tag* tag = c->add_component<Tag>();
    // The order matters, as later changes use what earlier ones left: the destroyed node is the
    // child added first, and the removed component must still be on its node.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a child added", [&] { a->create_child("d"); }},
        {"a component added", [&] { a->add_component<Other>(); }},
        {"switched off", [&] { b->set_active(false); }},
        {"switched on", [&] { b->set_active(true); }},
        {"reordered", [&] { b->set_as_first_sibling(); }},
        {"moved under another parent", [&] { c->set_parent(a); }},
        {"renamed", [&] { c->set_name("renamed"); }},
        {"a component removed", [&] {
             c->remove_component(tag);
             // The flush carries out the removal at once, so the version is compared after the
             // component has really gone.
             scene.flush_destroyed();
         }},
        {"a node destroyed", [&] {
             a->find_child("d")->destroy();
             scene.flush_destroyed();
         }},
        {"taken out of the tree", [&] { (void)c->detach(); }},
    };
    for (const auto& [what, change] : changes) {
        // The version is read from the class, not from a scene. Only a difference is checked, as
        // one change may move it by more than one.
        const std::uint64_t before = Node::hierarchy_version();
        change();
        EXPECT_NE(Node::hierarchy_version(), before) << what;
    }
    // Moving a node and changing its size leave the tree as it is.
    const std::uint64_t before = Node::hierarchy_version();
    a->set_local_position({10, 20, 0});
    a->set_size_delta({5, 5});
    EXPECT_EQ(Node::hierarchy_version(), before);
}
