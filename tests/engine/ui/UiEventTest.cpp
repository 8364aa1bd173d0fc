// Pointer routing: taps, clicks, drags, hover and the rules that keep touches from controls.
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerListener.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;
using namespace engine::test;

namespace {

// Drives an EventSystem with scripted pointer events and checks which nodes hear of them and in
// what order. The helpers send one event at a time through inject() and process_now(), while
// make_button() and listen() attach handlers that append "node:event" strings to one shared log,
// which the tests compare whole. The bit flags here select the handlers listen() installs; the
// others stay unset, which matters because an event bubbles past a node with no handler of its
// kind.
enum Kinds { kPress = 1, kClick = 2, kHover = 4, kDrag = 8, kAll = 15 };

class UiEventTest : public ::testing::Test {
protected:
    Scene scene;
    EventSystem events{scene};
    std::vector<std::string> log; // "node:event" in the order they came

    // Queues one event and handles it at once, so a test can check the result on the next line
    // without stepping a frame. Tests with several pointers pass their own id.
    void send(PointerPhase phase, Vec2 p, int id = 0) {
        events.inject(phase, p, id);
        events.process_now();
    }
    void down(Vec2 p) { send(PointerPhase::Down, p); }
    void move(Vec2 p) { send(PointerPhase::Move, p); }
    void up(Vec2 p) { send(PointerPhase::Up, p); }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }

    Button* make_button(const std::string& name, Vec2 canvas_center, Vec2 size = {200, 200}) {
        auto* b = make_image(scene, name, canvas_center, size)->node()->add_component<Button>();
        // name is captured by value because the handler outlives this call.
        b->on_click = [this, name] { log.push_back(name + ":click"); };
        return b;
    }

    PointerListener* listen(Node* node, int kinds) {
        auto* l = node->add_component<PointerListener>();
        // rec builds a handler in two steps: it keeps a copy of the node's name, then each call
        // adds the event word. Storing what as a bare pointer works because the words passed are
        // string literals, which live for the whole run.
        auto rec = [this, name = node->name()](const char* what) {
            return [this, name, what](const PointerEvent&) { log.push_back(name + ":" + what); };
        };
        if (kinds & kPress) {
            l->on_pointer_down = rec("down");
            l->on_pointer_up = rec("up");
        }
        if (kinds & kClick)
            l->on_click = rec("click");
        if (kinds & kHover) {
            l->on_enter = rec("enter");
            l->on_exit = rec("exit");
        }
        if (kinds & kDrag) {
            l->on_begin_drag = rec("begin_drag");
            l->on_drag = rec("drag");
            l->on_end_drag = rec("end_drag");
        }
        return l;
    }
};

using Log_ = std::vector<std::string>;

TEST_F(UiEventTest, TapClicksOnlyTheTopmostButton) {
    // below spans x 400 to 600 and above 500 to 700, so 560 lies in both and 420 only in below.
    make_button("below", {500, 960});
    make_button("above", {600, 960});
    tap({560, 960});
    EXPECT_EQ(log, Log_{"above:click"});
    log.clear();
    tap({420, 960});
    EXPECT_EQ(log, Log_{"below:click"});
}

TEST_F(UiEventTest, TouchesPassThroughNonBlockingGroupsButNotBlockers) {
    make_button("button", {540, 960});
    Node* overlay = make_box(scene.root(), "overlay", {0, 0}, {1080, 1920});
    auto* group = overlay->add_component<CanvasGroup>();
    group->set_blocks_raycasts(false);
    // The overlay is made after the button and, like this panel, covers the whole canvas, so the
    // panel would get the tap if the group did not let it through.
    listen(make_box(overlay, "panel", {0, 0}, {1080, 1920}), kAll)->node()->add_component<Image>();

    tap({540, 960});
    EXPECT_EQ(log, Log_{"button:click"});

    log.clear();
    group->set_blocks_raycasts(true);
    group->set_alpha(0); // invisible but blocking: the panel takes the touch
    tap({540, 960});
    EXPECT_EQ(log, (Log_{"panel:enter", "panel:down", "panel:up", "panel:click", "panel:exit"}));
}

TEST_F(UiEventTest, TheQueueWaitsForTheNextFrame) {
    // The runner's tap: down, a frame, up, a frame.
    Button* b = make_button("button", {540, 960});
    events.inject(PointerPhase::Down, {540, 960});
    EXPECT_EQ(events.queued(), 1u);
    EXPECT_FALSE(b->is_pressed());
    scene.step(1.0 / 60);
    EXPECT_EQ(events.queued(), 0u);
    EXPECT_TRUE(b->is_pressed());
    events.inject(PointerPhase::Up, {540, 960});
    EXPECT_TRUE(log.empty());
    scene.step(1.0 / 60);
    EXPECT_EQ(log, Log_{"button:click"});
}

TEST_F(UiEventTest, ClickNeedsDownAndUpOnTheSameControl) {
    Button* a = make_button("a", {300, 960});
    make_button("b", {800, 960});
    down({300, 960});
    up({800, 960});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(a->is_pressed());

    // Sliding off and back on before lifting still clicks; the pressed look follows the finger.
    down({300, 960});
    move({800, 960});
    EXPECT_FALSE(a->is_pressed());
    // Still inside a, which spans x 200 to 400; the lift need not be at the point of the press.
    move({310, 950});
    EXPECT_TRUE(a->is_pressed());
    up({310, 950});
    EXPECT_EQ(log, Log_{"a:click"});

    // A cancelled press (focus lost) never clicks.
    log.clear();
    down({300, 960});
    send(PointerPhase::Cancel, {300, 960});
    // The cancel already ended the press, so this lift has nothing to click.
    up({300, 960});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(events.is_pressed());
}

TEST_F(UiEventTest, DragsGoToThePressedControl) {
    Node* a = make_image(scene, "a", {300, 960}, {200, 200})->node();
    Node* b = make_image(scene, "b", {800, 960}, {200, 200})->node();
    std::vector<Vec2> deltas;
    // Replaces the recorder listen() just installed, so this handler has to log "a:drag" itself.
    listen(a, kPress | kClick | kDrag)->on_drag = [&](const PointerEvent& e) {
        deltas.push_back(e.delta);
        EXPECT_EQ(e.pressed_node, a);
        log.push_back("a:drag");
    };
    listen(b, kAll);

    down({300, 960});
    move({305, 960}); // inside the drag threshold: still a tap
    EXPECT_EQ(log, Log_{"a:down"});
    move({330, 960});
    move({800, 960}); // over b: b is entered, the drag stays with a
    up({800, 960});
    // A drag that has begun rules out the click: a gets up and end_drag but no click, and b hears
    // only enter and exit.
    EXPECT_EQ(log, (Log_{"a:down", "a:begin_drag", "a:drag", "b:enter", "a:drag", "a:up", "a:end_drag", "b:exit"}));
    ASSERT_EQ(deltas.size(), 2u);
    // The first delta counts from the last move, not from the press: 330 - 305 = 25. The next is
    // 800 - 330 = 470.
    EXPECT_TRUE(near(deltas[0], {25, 0}));
    EXPECT_TRUE(near(deltas[1], {470, 0}));
}

TEST_F(UiEventTest, ADragTakenByTheListAroundAButtonEndsThePress) {
    // A scrolling list: the list takes drags, its button only taps.
    Node* list = make_image(scene, "list", {540, 960}, {800, 800})->node();
    listen(list, kDrag);
    Button* item = make_button("item", {540, 960});
    item->node()->set_parent(list);

    down({540, 960});
    EXPECT_TRUE(item->is_pressed());
    // 40 units is past the drag threshold, so the drag goes up to the list, which handles drags,
    // and the button's press ends.
    move({540, 1000});
    EXPECT_FALSE(item->is_pressed());
    up({540, 1000});
    EXPECT_EQ(log, (Log_{"list:begin_drag", "list:drag", "list:end_drag"}));

    log.clear();
    tap({540, 960});
    EXPECT_EQ(log, Log_{"item:click"});
}

TEST_F(UiEventTest, EventsBubbleToTheFirstHandlerOfTheirKind) {
    // The child listens to drags only, so taps go on to the button around it.
    Button* button = make_button("button", {540, 960}, {400, 400});
    Node* icon = make_box(button->node(), "icon", {0, 0}, {100, 100});
    icon->add_component<Image>();
    listen(icon, kDrag);
    tap({540, 960});
    EXPECT_EQ(log, Log_{"button:click"});
}

TEST_F(UiEventTest, EnterAndExitFollowThePath) {
    Node* outer = make_image(scene, "outer", {540, 960}, {600, 600})->node();
    Node* inner = make_box(outer, "inner", {100, 0}, {100, 100});
    inner->add_component<Image>();
    listen(outer, kHover);
    listen(inner, kHover);

    move({540, 960}); // hovering with nothing pressed (a mouse)
    move({640, 960});
    move({540, 960}); // back to the outer only: outer stays entered
    move({50, 50});   // off everything
    EXPECT_EQ(log, (Log_{"outer:enter", "inner:enter", "inner:exit", "outer:exit"}));

    log.clear();
    tap({640, 960}); // the finger lifts: everything is left
    // Entered by the same event, the deeper node comes first; in the moves above outer came first
    // because the pointer reached it alone.
    EXPECT_EQ(log, (Log_{"inner:enter", "outer:enter", "inner:exit", "outer:exit"}));
}

TEST_F(UiEventTest, ControlsThatAreNotInteractableGetNoClicks) {
    Button* below = make_button("below", {540, 960}, {600, 600});
    Button* b = make_button("b", {540, 960});
    b->set_interactable(false);
    tap({540, 960});
    EXPECT_TRUE(log.empty()); // and the touch did not fall through to the button below
    EXPECT_FALSE(b->is_pressed());

    b->set_interactable(true);
    auto* group = b->node()->add_component<CanvasGroup>();
    // The group's flag covers b's own node and what lies under it, so the label's listener gets
    // nothing either, though it has handlers of its own.
    group->set_interactable(false);
    Node* label = make_box(b->node(), "label", {0, 0}, {100, 50});
    listen(label, kAll)->node()->add_component<Image>();
    tap({540, 960});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->target()->tint(), Color::white()); // not interactable, yet not drawn as disabled
    EXPECT_FALSE(b->is_clickable());

    group->set_interactable(true);
    tap({540, 960});
    // The label handles the click itself, so it does not bubble on to b.
    EXPECT_EQ(log, (Log_{"label:enter", "label:down", "label:up", "label:click", "label:exit"}));
    (void)below;
}

TEST_F(UiEventTest, HandlerExceptionsAreLoggedAndInputGoesOn) {
    LogCapture capture;
    Button* b = make_button("boom", {300, 960});
    b->on_click = [] { throw std::runtime_error("no gold"); };
    int listener_runs = 0;
    b->add_listener([&] { ++listener_runs; });
    Node* other = make_image(scene, "other", {800, 960}, {200, 200})->node();
    listen(other, kClick)->on_pointer_down = [](const PointerEvent&) { throw std::runtime_error("bad down"); };

    tap({300, 960});
    EXPECT_EQ(listener_runs, 1);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "no gold"));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "boom"));

    tap({800, 960});
    EXPECT_TRUE(capture.contains(LogLevel::Error, "bad down"));
    EXPECT_EQ(log, Log_{"other:click"});
}

TEST_F(UiEventTest, HandlersMayDestroyWhatTheyTouch) {
    // A click that closes its own panel, and a node freed between down and up.
    Button* close = make_button("close", {300, 960});
    // The button is destroyed while its own click handler is running, so the event system must
    // cope with the node going away during the call.
    close->on_click = [close] { close->node()->destroy(); };
    tap({300, 960});
    scene.step(1.0 / 60);
    EXPECT_EQ(scene.root()->find_child("close"), nullptr);

    Node* doomed = make_image(scene, "doomed", {800, 960}, {200, 200})->node();
    listen(doomed, kAll);
    down({800, 960});
    // detach() hands over ownership and reset() frees the node while the pointer is still down on
    // it. The move and the lift then reach nobody: not even an exit is logged.
    doomed->detach().reset(); // freed at once
    move({820, 990});
    up({820, 990});
    EXPECT_EQ(log, (Log_{"doomed:enter", "doomed:down"}));
}

TEST_F(UiEventTest, PointersAreTrackedApart) {
    Button* a = make_button("a", {300, 960});
    Button* b = make_button("b", {800, 960});
    send(PointerPhase::Down, {300, 960}, 0);
    send(PointerPhase::Down, {800, 960}, 1);
    EXPECT_TRUE(a->is_pressed());
    EXPECT_TRUE(b->is_pressed());
    EXPECT_EQ(events.pressed_node(1), b->node());
    // Lifted in the reverse order of the presses, so the log shows that each click follows its own
    // pointer.
    send(PointerPhase::Up, {800, 960}, 1);
    send(PointerPhase::Up, {300, 960}, 0);
    EXPECT_EQ(log, (Log_{"b:click", "a:click"}));
}

TEST_F(UiEventTest, DisabledSystemDropsInput) {
    make_button("a", {300, 960});
    events.set_enabled(false);
    tap({300, 960});
    // The tap was handled while the system was off, so turning it on again brings no click.
    events.set_enabled(true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(EventSystem::of(scene), &events);
}

} // namespace
