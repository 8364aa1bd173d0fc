// The button's looks and listeners.
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;
using namespace engine::test;

namespace {

// Plays pointer events against one button and checks its tint, its label position and its
// listeners. The body image, its label and the button hang in one small tree, and send() queues a
// pointer event and has the event system handle it at once, so looks and callbacks can be checked
// without a scene step. Tests that destroy something do step the scene, because destroyed objects
// are freed at the end of a frame. A press has to come before the move or release that belongs to
// it.
class ButtonTest : public ::testing::Test {
protected:
    // Must stay first: members are initialised in order of declaration, and those below are built
    // from the scene.
    Scene scene;
    EventSystem events{scene};
    Image* body = make_image(scene, "btn_Claim", {540, 960}, {400, 160});
    Node* label = make_box(body->node(), "label", {0, 20}, {300, 80});
    Button* button = nullptr;

    void SetUp() override {
        label->add_component<Text>()->set_text("Claim");
        // Added to the node that already carries the image, so the button finds body as its target
        // without being told.
        button = body->node()->add_component<Button>();
    }
    void send(PointerPhase phase, Vec2 p) {
        events.inject(phase, p);
        events.process_now();
    }
};

TEST_F(ButtonTest, PressedLookTintsTheTargetAndMovesTheLabel) {
    button->set_press_offset(10);
    EXPECT_EQ(button->target(), body);

    send(PointerPhase::Down, {540, 960});
    EXPECT_EQ(body->tint(), Button::kPressedTint);
    EXPECT_TRUE(near(label->anchored_position(), {0, 10}));

    send(PointerPhase::Move, {540, 1300}); // off the button: the look lets go while held
    EXPECT_EQ(body->tint(), Color::white());
    EXPECT_TRUE(near(label->anchored_position(), {0, 20}));

    send(PointerPhase::Move, {540, 960});
    // The label is at (0, 10) while pressed, and this moves it to (5, 10). Release must add the
    // offset back to get (5, 20); putting back a saved position would give (0, 20) and undo the
    // game's own move.
    label->set_anchored_position(label->anchored_position() + Vec2{5, 0}); // the game moves it meanwhile
    send(PointerPhase::Up, {540, 960});
    EXPECT_EQ(body->tint(), Color::white());
    EXPECT_TRUE(near(label->anchored_position(), {5, 20}));
}

TEST_F(ButtonTest, DisabledLookAndTargetChanges) {
    body->set_color({1, 0, 0, 1});
    button->set_interactable(false);
    EXPECT_EQ(body->tint(), Button::kDisabledTint);
    EXPECT_EQ(body->color(), (Color{1, 0, 0, 1})); // the game's colour stays its own
    EXPECT_FALSE(button->is_clickable());

    // Moving the look to another graphic gives the old one back its plain colour.
    auto* frame = make_image(scene, "frame", {540, 960}, {10, 10});
    // The button is disabled at this point, so the new target must take the disabled tint at once,
    // not at the next change of state.
    button->set_target(frame);
    EXPECT_EQ(body->tint(), Color::white());
    EXPECT_EQ(frame->tint(), Button::kDisabledTint);

    button->set_interactable(true);
    EXPECT_EQ(frame->tint(), Color::white());

    // A button added before its graphic finds it once it is there.
    Node* late = make_box(scene.root(), "late", {0, 0}, {10, 10});
    auto* late_button = late->add_component<Button>();
    EXPECT_EQ(late_button->target(), nullptr);
    auto* late_image = late->add_component<Image>();
    // The image came after the button, so the change of state is what shows that the button has
    // found it.
    late_button->set_interactable(false);
    EXPECT_EQ(late_image->tint(), Button::kDisabledTint);
}

TEST_F(ButtonTest, ListenersRunInOrderAndCanBeRemoved) {
    LogCapture capture;
    std::vector<int> order;
    button->on_click = [&] { order.push_back(0); };
    button->add_listener([&] { order.push_back(1); });
    // This listener throws and records nothing, so the expected order jumps from 1 to 3. The
    // listener after it must still run, and on_click comes before them all.
    auto id = button->add_listener([&] { throw std::runtime_error("listener failed"); });
    button->add_listener([&] { order.push_back(3); });

    button->click();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "listener failed"));

    order.clear();
    // The earlier error has to be cleared here. The order is the same with or without the throwing
    // listener, so only the error count proves that it was removed.
    capture.clear();
    button->remove_listener(id);
    button->click();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
}

TEST_F(ButtonTest, SeveralComponentsHearPressAndRelease) {
    LogCapture capture;
    std::vector<std::string> heard;
    button->add_press_listener([&] { heard.push_back("down 1"); });
    auto second = button->add_press_listener([&] { heard.push_back("down 2"); });
    button->add_release_listener([&] { heard.push_back("up 1"); });
    // Placed between two others to show that a failing release listener stops neither the next one
    // nor the click.
    button->add_release_listener([&] { throw std::runtime_error("release failed"); });
    button->add_release_listener([&] { heard.push_back("up 3"); });
    int clicks = 0;
    button->on_click = [&] { ++clicks; };

    send(PointerPhase::Down, {540, 960});
    EXPECT_EQ(heard, (std::vector<std::string>{"down 1", "down 2"}));
    EXPECT_EQ(body->tint(), Button::kPressedTint) << "the button keeps its own pressed look";
    send(PointerPhase::Up, {540, 960});
    EXPECT_EQ(heard, (std::vector<std::string>{"down 1", "down 2", "up 1", "up 3"}));
    EXPECT_EQ(clicks, 1) << "listening to presses takes nothing from the click";
    EXPECT_TRUE(capture.contains(LogLevel::Error, "release failed"));

    // Lifting the finger off the button still releases; a removed listener hears nothing.
    heard.clear();
    button->remove_press_listener(second);
    send(PointerPhase::Down, {540, 960});
    // Moves off the button before lifting: the release is still heard, but no click follows, so
    // the count stays at 1.
    send(PointerPhase::Move, {540, 1500});
    send(PointerPhase::Up, {540, 1500});
    EXPECT_EQ(heard, (std::vector<std::string>{"down 1", "up 1", "up 3"}));
    EXPECT_EQ(clicks, 1);

    // A button that is not interactable still reports the finger, as the label should follow it.
    heard.clear();
    button->set_interactable(false);
    send(PointerPhase::Down, {540, 960});
    send(PointerPhase::Up, {540, 960});
    EXPECT_EQ(heard, (std::vector<std::string>{"down 1", "up 1", "up 3"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressListenerMayDestroyTheButton) {
    int released = 0;
    // Destroys the button from inside its own callback. The node is only marked here and freed in
    // the step below, so the release that follows has no button to reach.
    button->add_press_listener([&] { body->node()->destroy(); });
    button->add_release_listener([&] { ++released; });
    send(PointerPhase::Down, {540, 960});
    scene.step(1.0 / 60);
    send(PointerPhase::Up, {540, 960});
    EXPECT_EQ(released, 0);
}

TEST_F(ButtonTest, DestroyingThePressedButtonLeavesTheLabelWhereItWas) {
    button->set_press_offset(10);
    send(PointerPhase::Down, {540, 960});
    EXPECT_TRUE(near(label->anchored_position(), {0, 10}));
    // Removes the button component alone; the node, image and label stay, so they can still be
    // checked. The press had lowered the label by 10, and removal must give that back: 10 + 10 =
    // 20.
    button->destroy();
    scene.step(1.0 / 60);
    EXPECT_TRUE(near(label->anchored_position(), {0, 20}));
    EXPECT_EQ(body->tint(), Color::white());
    send(PointerPhase::Up, {540, 960}); // the event system no longer reaches it
}

} // namespace
