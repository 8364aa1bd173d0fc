// The frame animator: frames at a rate, once or looping, its parameter and its end notification.
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/FrameAnimator.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;
using namespace engine::test;

namespace {

// Takes the events sent by name, as a game component on the animated node would.
class EventTaker : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string> events;
    std::function<void()> then;
    void on_animation_event(std::string_view event) override {
        events.emplace_back(event);
        if (then)
            then();
    }
};

Sprite named(const char* name) {
    Sprite s;
    s.atlas = "atlas";
    s.name = name;
    return s;
}

class FrameAnimatorTest : public ::testing::Test {
protected:
    Scene scene;
    Sprite a = named("a"), b = named("b"), c = named("c"), face = named("face");
    Image* image = make_image(scene, "img_Dice", {540, 960}, {200, 200});
    FrameAnimator* animator = nullptr;
    EventTaker* taker = nullptr;
    int ends = 0;

    void SetUp() override {
        animator = image->node()->add_component<FrameAnimator>();
        animator->set_frames({&a, &b, &c});
        animator->set_fps(10); // 0.1 s a frame
        animator->set_parameter("RollStart");
        animator->set_end_event("RollEnd");
        animator->on_end = [this] { ++ends; };
        taker = image->node()->add_component<EventTaker>();
        image->set_sprite(&face);
    }
    // Frames of 25 ms, so frame changes fall well between steps.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.025 + 0.5); ++i)
            scene.step(0.025);
    }
    std::string shown() const { return image->sprite() ? image->sprite()->name : "none"; }
};

TEST_F(FrameAnimatorTest, PlaysOnceWhileTheParameterIsTrueThenReportsTheEndOnce) {
    run(0.5);
    EXPECT_EQ(shown(), "face") << "idle until the parameter turns true";
    EXPECT_FALSE(animator->is_playing());

    animator->set_bool("RollStart", true);
    EXPECT_TRUE(animator->get_bool("RollStart"));
    EXPECT_EQ(shown(), "a");
    run(0.15);
    EXPECT_EQ(shown(), "b");
    run(0.1);
    EXPECT_EQ(shown(), "c");
    EXPECT_EQ(ends, 0);
    run(0.1); // the last frame shows for its full time, then the end comes
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(taker->events, (std::vector<std::string>{"RollEnd"}));
    EXPECT_TRUE(animator->finished());
    EXPECT_EQ(shown(), "c");

    // Finished, it leaves the image to the game, and the parameter staying true does not replay.
    image->set_sprite(&face);
    run(1.0);
    EXPECT_EQ(shown(), "face");
    EXPECT_EQ(ends, 1);

    // False then true again plays from the first frame.
    animator->set_bool("RollStart", false);
    animator->set_bool("RollStart", true);
    EXPECT_EQ(shown(), "a");
    run(0.35);
    EXPECT_EQ(ends, 2);
}

TEST_F(FrameAnimatorTest, TheDiceHandOffDisablingTheAnimatorInItsEndHandler) {
    // What the die does: the end handler clears the parameter, disables the animator and shows a face.
    taker->then = [&] {
        animator->set_bool("RollStart", false);
        animator->set_enabled(false);
        image->set_sprite(&face);
    };
    animator->set_bool("RollStart", true);
    run(0.35);
    EXPECT_EQ(taker->events.size(), 1u);
    EXPECT_EQ(shown(), "face");
    run(1.0);
    EXPECT_EQ(shown(), "face");

    // The next roll enables it again first, then sets the parameter.
    animator->set_enabled(true);
    animator->set_bool("RollStart", true);
    run(0.15);
    EXPECT_EQ(shown(), "b");
}

TEST_F(FrameAnimatorTest, LoopingReportsEachPassAndStopsWhereItIsWhenCleared) {
    animator->set_loop(true);
    animator->set_bool("RollStart", true);
    run(0.65); // two passes of 0.3 s, and into the first frame of the third
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(shown(), "a");
    run(0.1);
    EXPECT_EQ(shown(), "b");
    animator->set_bool("RollStart", false);
    run(1.0);
    EXPECT_EQ(shown(), "b");
    EXPECT_EQ(ends, 2);
}

TEST_F(FrameAnimatorTest, ALongFrameSkipsSpritesButReportsTheEndOnce) {
    animator->set_bool("RollStart", true);
    scene.step(2.0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shown(), "c");
}

TEST_F(FrameAnimatorTest, AnimatorWithoutParameterStartsOnItsOwn) {
    Image* light = make_image(scene, "img_Light", {100, 100}, {50, 50});
    auto* blink = light->node()->add_component<FrameAnimator>();
    blink->set_frames({&a, &b});
    blink->set_fps(5);
    blink->set_loop(true);
    scene.step(0.01);
    EXPECT_TRUE(blink->is_playing());
    EXPECT_EQ(light->sprite(), &a);
    run(0.2);
    EXPECT_EQ(light->sprite(), &b);
}

TEST_F(FrameAnimatorTest, MisuseIsLoggedAndChangesNothing) {
    LogCapture capture;
    animator->set_bool("RollStrat", true);
    animator->set_bool("RollStrat", true);
    EXPECT_FALSE(animator->is_playing());
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u) << "an unknown parameter is reported once";
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "no parameter named 'RollStrat'"));

    animator->set_fps(0);
    EXPECT_EQ(animator->fps(), 10.0f);

    // An end nobody takes is reported once; a throwing handler is logged and the others still hear it.
    taker->destroy();
    scene.step(0.01);
    animator->on_end = [] { throw std::runtime_error("end handler failed"); };
    animator->set_bool("RollStart", true);
    run(0.35);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "end handler failed"));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "no component takes the event 'RollEnd'"));

    // An animator without frames plays, ends, and leaves the image alone.
    animator->set_frames({});
    image->set_sprite(&face);
    animator->set_bool("RollStart", false);
    animator->set_bool("RollStart", true);
    run(0.2);
    EXPECT_EQ(shown(), "face");
    EXPECT_TRUE(animator->finished());
}

TEST(FrameAnimatorFields, ARateOfZeroRejectsTheLayout) {
    FrameAnimator animator;
    JsonFieldReader fields({{"fps", 0}, {"loop", true}, {"parameter", "RollStart"}});
    animator.load_fields(fields);
    EXPECT_EQ(fields.problems, (std::vector<std::string>{"fps: must be above 0"}));
    EXPECT_TRUE(animator.loop());
    EXPECT_EQ(animator.parameter(), "RollStart");
}

} // namespace
