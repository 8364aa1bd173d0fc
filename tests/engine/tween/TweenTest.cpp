// The tween clock: values at given times, delay, loops, completion, kill, pause, time scale,
// and tweens whose targets are destroyed under them.
#include "TweenTestSupport.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

#include <stdexcept>
#include <vector>

using namespace engine;
using namespace engine::test;

namespace {

// Drives tweens by stepping a scene by hand and reads back what they wrote. A definition or a
// tween:: helper gives a handle, each scene step advances the tween and calls its setter, and the
// end of the last loop runs on_complete and then kills the tween unless it is kept. Most tests
// share one value and one completion counter, so a tween left over from an earlier part of a test
// would disturb the next part. Frames last 1/16 s, which floats hold exactly, so many checks need
// no tolerance.
class TweenTest : public TweenFixture {
protected:
    // The scene belongs to the base class, so it already exists when these initialisers run.
    Node* box = scene.root()->create_child("box");
    CanvasGroup* group = box->add_component<CanvasGroup>();
    // Starts at -1, outside the 0..1 range of linear_value(), so -1 later means that the setter
    // has not run.
    float value = -1.0f; // written by value tweens
    int completions = 0;

    // A linear value tween 0 -> 1 over one second, counting completions.
    ValueDef linear_value() {
        ValueDef def;
        def.from = 0.0f;
        def.to = 1.0f;
        def.duration = 1.0f;
        def.ease = Ease::Linear;
        // Both callbacks capture the fixture, so two tweens made from this definition write the
        // same members unless a test replaces the callbacks.
        def.setter = [this](float v) { value = v; };
        def.on_complete = [this] { ++completions; };
        return def;
    }
};

TEST_F(TweenTest, FadeFollowsOutQuadAndLandsExactlyOnItsValue) {
    TweenHandle fade = tween::fade(group, 0.0f, 1.0f);
    EXPECT_TRUE(fade.is_playing());
    EXPECT_EQ(group->alpha(), 1.0f); // nothing moves before the first frame

    run(0.5f);
    EXPECT_NEAR(group->alpha(), 0.25f, 1e-6f); // 1 - OutQuad(0.5) = 1 - 0.75
    run(0.5f);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(fade.is_active()); // auto-killed once complete
    // The handle going dead is not enough: the manager must have dropped the tween as well.
    EXPECT_EQ(tweens.live_count(), 0u);
}

TEST_F(TweenTest, MovesAndScalesReachTheirEnds) {
    Node* parent = scene.root()->create_child("parent");
    parent->set_local_position({100, 50, 0});
    parent->set_local_scale({2, 2, 1});
    Node* child = parent->create_child("child");

    tween::move_world(child, {300, -50, 0}, 1.0f);
    tween::scale_to(box, {1.2f, 0.5f, 1.0f}, 0.5f);
    tween::rotate_to(box, 90.0f, 0.5f);
    Node* other = scene.root()->create_child("other");
    tween::move_anchored(other, {40, -20}, 1.0f).set_ease(Ease::Linear);

    // Eight frames finish the half-second tweens on box exactly, while the linear move of one
    // second is half way: 40 * 0.5 = 20 and -20 * 0.5 = -10.
    run(0.5f);
    EXPECT_EQ(box->local_scale(), (Vec3{1.2f, 0.5f, 1.0f}));
    EXPECT_EQ(box->local_rotation(), 90.0f);
    EXPECT_NEAR(other->anchored_position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(other->anchored_position().y, -10.0f, 1e-4f);
    run(0.5f);
    // World coordinates through a moved and scaled parent.
    EXPECT_NEAR(child->world_position().x, 300.0f, 1e-3f);
    EXPECT_NEAR(child->world_position().y, -50.0f, 1e-3f);
    // The target is given in world space but stored in the parent's space: (300 - 100) / 2 = 100.
    EXPECT_NEAR(child->local_position().x, 100.0f, 1e-4f);
    EXPECT_EQ(other->anchored_position(), (Vec2{40, -20}));
}

TEST_F(TweenTest, TheFrameATweenIsCreatedInDoesNotCount) {
    // Created by a tap (the Input phase): the rest of that frame must not move it.
    std::uint64_t hook = scene.add_hook(FramePhase::Input, [&](float) {
        // The hook removes itself after one call, or the second step would create another tween.
        // Its id is captured by reference because add_hook returns it only after the lambda has
        // been built.
        tweens.create(linear_value());
        scene.remove_hook(hook);
    });
    scene.step(kFrame);
    // Not even the start value is written in the creating frame. The next step counts in full, so
    // the value is then 1/16.
    EXPECT_EQ(value, -1.0f);
    scene.step(kFrame);
    EXPECT_FLOAT_EQ(value, kFrame);
}

TEST_F(TweenTest, DelayWaitsThenCarriesTheRestOfTheFrameOn) {
    ValueDef def = linear_value();
    def.delay = 0.5f;
    tweens.create(def);
    struct Point {
        float at;
        float expected;
    };
    // 0.5 s of delay (the start value is set as it runs out), then the value of (at - 0.5) s.
    for (Point p : {Point{0.25f, -1.0f}, Point{0.5f, 0.0f}, Point{0.75f, 0.25f}, Point{1.25f, 0.75f}, Point{1.5f, 1.0f}}) {
        // The times in the table count from the start of the scene, so the frames already run are
        // subtracted. For 0.75 after 8 frames that leaves 0.75 - 0.5 = 0.25 s, or 4 frames. This
        // works because the tween was created before the first step.
        run(p.at - static_cast<float>(scene.frames_run()) * kFrame);
        EXPECT_FLOAT_EQ(value, p.expected) << "at " << p.at;
    }
    EXPECT_EQ(completions, 1);

    // The delay may also land in the middle of a frame.
    ValueDef odd = linear_value();
    // The first tween has been killed on completion by now, so this one alone writes the value.
    odd.delay = 0.1f;
    tweens.create(odd);
    scene.step(0.25f);
    // The frame is longer than the delay, and the rest is not lost: 0.25 - 0.1 = 0.15 s of the
    // tween has run.
    EXPECT_NEAR(value, 0.15f, 1e-6f);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float at;
        float expected;
        bool active;
        int completions;
    };
    // Odd loops, counted from 0, run backwards under Yoyo. At 3.25 the loop index is 3, so the
    // value is 1 - 0.25 = 0.75. Two Yoyo loops end at 2.0 s on the start value and stay there,
    // which is why the row at 2.5 expects 0.
    const Case cases[] = {
        {"restart, second loop", 2, LoopType::Restart, 1.25f, 0.25f, true, 0},
        {"restart, done", 2, LoopType::Restart, 2.0f, 1.0f, false, 1},
        {"yoyo, on the way back", 2, LoopType::Yoyo, 1.25f, 0.75f, true, 0},
        {"yoyo, back at the start", 2, LoopType::Yoyo, 2.5f, 0.0f, false, 1},
        {"yoyo, three loops end at the end", 3, LoopType::Yoyo, 3.0f, 1.0f, false, 1},
        {"for ever, fourth loop backwards", -1, LoopType::Yoyo, 3.25f, 0.75f, true, 0},
        {"for ever, many loops later", -1, LoopType::Restart, 100.5f, 0.5f, true, 0},
        {"zero loops play once", 0, LoopType::Restart, 1.5f, 1.0f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The endless tweens of earlier rows would go on writing the shared value. The resets come
        // after the kill, so each row starts from a known state.
        tweens.kill_all();
        value = -1.0f;
        completions = 0;
        ValueDef def = linear_value();
        def.loops = c.loops;
        def.loop_type = c.type;
        TweenHandle h = tweens.create(def);
        run(c.at);
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(h.is_active(), c.active);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TweenTest, ALongFramePassesWholeLoopsAtOnce) {
    ValueDef def = linear_value();
    def.loops = 3;
    TweenHandle h = tweens.create(def);
    // One step covers two whole loops and half of the third, so the value is 0.5 and nothing has
    // completed yet.
    scene.step(2.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // Only half a second of the tween is left. The other 9.5 s must neither push the value past 1
    // nor complete the tween again.
    scene.step(10.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.is_active());
}

TEST_F(TweenTest, CompletionRunsOnceEachTimeAKeptTweenFinishes) {
    ValueDef def = linear_value();
    def.auto_kill = false;
    TweenHandle h = tweens.create(def);
    // Runs two seconds past the end: a kept tween stays in the manager but must not complete on
    // every later frame.
    run(3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(h.is_active());
    EXPECT_TRUE(h.is_complete());
    EXPECT_FALSE(h.is_playing());
    h.play(); // a finished tween does not play on by itself
    run(1.0f);
    EXPECT_EQ(completions, 1);

    EXPECT_TRUE(h.restart());
    EXPECT_EQ(value, 0.0f); // back to the start at once
    run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // Half a second finishes the replay and the rest passes idle, so the restart adds exactly one
    // completion.
    run(2.0f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, OnCompleteMayRestartItsOwnTweenOrStartAnother) {
    ValueDef def = linear_value();
    // Declared before the callback, which captures it by reference, because the handle is known
    // only once create() has returned.
    TweenHandle h;
    int rounds = 0;
    def.on_complete = [&] {
        if (++rounds < 3)
            h.restart(); // kept alive although auto-kill is on
    };
    h = tweens.create(def);
    // Three rounds of one second fit exactly into 3 s, so a restart from the callback loses no
    // frame. The third round does not restart, and auto-kill then removes the tween.
    run(3.0f);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(h.is_active());

    // A chain: the next tween starts when the first ends, the frame after.
    Node* a = scene.root()->create_child("a");
    tween::move_anchored(a, {10, 0}, 0.5f).set_on_complete([a] { tween::move_anchored(a, {10, 10}, 0.5f); });
    run(0.5f);
    EXPECT_EQ(a->anchored_position(), (Vec2{10, 0}));
    // The second move is created while the frame at 0.5 s runs, and that frame does not count for
    // it. It therefore needs the next 8 frames and ends at 1.0 s.
    run(0.5f);
    EXPECT_EQ(a->anchored_position(), (Vec2{10, 10}));
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    struct Case {
        const char* name;
        bool complete;
        float expected;
        int completions;
    };
    for (Case c : {Case{"kill", false, 0.5f, 0}, Case{"kill and complete", true, 1.0f, 1}}) {
        SCOPED_TRACE(c.name);
        completions = 0;
        ValueDef def = linear_value();
        // An endless tween has no last loop, so completing it on kill means taking the end value 1
        // and calling on_complete once.
        def.loops = -1; // even a tween that never ends on its own
        TweenHandle h = tweens.create(def);
        run(0.5f);
        h.kill(c.complete);
        EXPECT_FALSE(h.is_active());
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(completions, c.completions);
        // More frames after the kill show that the setter is no longer called.
        run(1.0f);
        EXPECT_FLOAT_EQ(value, c.expected);
        h.kill(true); // a dead handle does nothing
        h.restart();
        EXPECT_EQ(completions, c.completions);
    }

    // A kept tween that already completed does not complete again when killed.
    completions = 0;
    ValueDef def = linear_value();
    def.auto_kill = false;
    TweenHandle kept = tweens.create(def);
    run(1.0f);
    kept.kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.live_count(), 0u);
}

TEST_F(TweenTest, KillAllOfOneTargetLeavesTheOthers) {
    Node* other = scene.root()->create_child("other");
    tween::move_anchored(box, {10, 0}, 1.0f);
    tween::scale_to(box, {2, 2, 1}, 1.0f);
    TweenHandle keep = tween::move_anchored(other, {10, 0}, 1.0f);
    // The flag completes the tweens as they are killed, so box is at its end position without
    // another step. The result is the number of tweens killed.
    EXPECT_EQ(tweens.kill_all_of(box, true), 2u);
    EXPECT_EQ(box->anchored_position(), (Vec2{10, 0}));
    EXPECT_TRUE(keep.is_playing());
    // A null target matches nothing, and the call reports 0.
    EXPECT_EQ(tweens.kill_all_of(nullptr), 0u);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    TweenHandle h = tweens.create(linear_value());
    run(0.25f);
    h.pause();
    EXPECT_FALSE(h.is_playing());
    run(1.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    h.play();
    run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);

    ValueDef def = linear_value();
    def.paused = true;
    // Set before kill_all, so the later check for -1 also shows that killing without completing
    // writes nothing. The kill is needed because the first tween is still running at 0.75.
    value = -1.0f;
    tweens.kill_all();
    TweenHandle later = tweens.create(def);
    run(1.0f);
    EXPECT_EQ(value, -1.0f);
    later.play();
    run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, ScaledTimeFollowsTheTimeScaleAndUnscaledDoesNot) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    ValueDef a = linear_value();
    a.setter = [&](float v) { scaled = v; };
    // Copied from a, then given its own setter, so the two tweens differ only in where they write
    // and which clock they follow.
    ValueDef b = a;
    b.setter = [&](float v) { unscaled = v; };
    b.unscaled_time = true;
    tweens.create(a);
    tweens.create(b);

    // The time scale is global to the process; the fixture's destructor puts it back to 1 for the
    // tests that follow. At 0.5, half a second of frames gives the scaled tween 0.25 s.
    Time::instance().set_time_scale(0.5f);
    run(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    Time::instance().set_time_scale(0.0f); // a paused game: the unscaled one finishes anyway
    run(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, ADestroyedTargetKillsItsTweensWithoutTouchingThem) {
    Node* parent = scene.root()->create_child("parent");
    Node* child = parent->create_child("child");
    Node* lone = scene.root()->create_child("lone");
    TweenHandle on_child = tween::shake_anchored_position(child, 1.0f, 10.0f).set_auto_kill(false);
    TweenHandle on_lone = tween::move_world(lone, {100, 0, 0}, 1.0f).set_on_complete([this] { ++completions; });
    TweenHandle on_group = tween::fade(group, 0.0f, 1.0f);
    ValueDef owned = linear_value();
    // A value tween has no target node, so the owner ties its life to one: when lone is freed,
    // this tween must go too.
    owned.owner = lone;
    TweenHandle on_owner = tweens.create(owned);
    run(0.25f);

    parent->destroy(); // the child goes with it
    lone->destroy();
    group->destroy(); // the group goes, its node stays
    run(0.25f);       // the frame's tweens still see them; they are freed at its end
    run(0.25f);       // ASan: any touch of the freed nodes fails here
    EXPECT_FALSE(on_child.is_active());
    EXPECT_FALSE(on_lone.is_active());
    EXPECT_FALSE(on_group.is_active());
    EXPECT_FALSE(on_owner.is_active());
    EXPECT_FALSE(on_child.restart());
    // Losing the target is not completion. Two of these tweens would have raised the counter had
    // they been completed.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.live_count(), 0u);

    // A whole scene cleared under running tweens.
    Node* again = scene.root()->create_child("again");
    tween::move_anchored(again, {5, 5}, 1.0f);
    // The manager is used again after the clear, so it has to outlast the nodes it was moving.
    scene.clear();
    run(0.25f);
    EXPECT_EQ(tweens.live_count(), 0u);
}

TEST_F(TweenTest, HandlesOutliveTheirScene) {
    TweenHandle h;
    {
        // Uses a scene of its own, because the fixture's scene lives until the test is over. The
        // handle is declared outside the block so that it can be asked after the scene and its
        // manager are gone.
        Scene inner;
        Node* n = inner.root()->create_child("n");
        h = tween::move_anchored(n, {1, 1}, 1.0f);
        inner.step(kFrame);
        EXPECT_TRUE(h.is_active());
    }
    EXPECT_FALSE(h.is_active());
    // Calls on a handle whose manager is gone must do nothing, rather than reach into freed
    // memory.
    h.restart();
    h.kill(true);
}

TEST_F(TweenTest, ManyTweensFinishOnTime) {
    constexpr int kCount = 2048; // a whole number of 32-frame cycles
    std::vector<float> values(kCount, -1.0f);
    int done = 0;
    for (int i = 0; i < kCount; ++i) {
        ValueDef def;
        def.from = 0.0f;
        def.to = static_cast<float>(i);
        // Durations run from 1 to 32 frames, with 2048 / 32 = 64 tweens for each. After 16 frames
        // the first 16 durations are done: 16 * 64 = 1024, half of them. Tweens thus drop out in
        // each frame while others go on, which would expose one being skipped during removal.
        def.duration = kFrame * static_cast<float>(1 + i % 32);
        // The index is captured by value, since the loop variable is gone when the setter runs.
        // The vector never changes size, so the reference to it stays good.
        def.setter = [&values, i](float v) { values[static_cast<std::size_t>(i)] = v; };
        def.on_complete = [&done] { ++done; };
        tweens.create(def);
    }
    run(kFrame * 16);
    EXPECT_EQ(done, kCount / 2);
    EXPECT_EQ(tweens.live_count(), static_cast<std::size_t>(kCount / 2));
    run(kFrame * 16);
    EXPECT_EQ(done, kCount);
    EXPECT_EQ(tweens.live_count(), 0u);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(values[static_cast<std::size_t>(i)], static_cast<float>(i)) << i;
}

TEST_F(TweenTest, BadDefinitionsAreLoggedAndGiveEmptyHandles) {
    LogCapture log;
    EXPECT_FALSE(tween::fade(nullptr, 0.0f, 1.0f).is_active());
    EXPECT_FALSE(tween::move_world(nullptr, {}, 1.0f).is_active());
    EXPECT_FALSE(tween::shake_rotation(nullptr, 1.0f, 5.0f).is_active());
    CanvasGroup loose; // not on any node
    EXPECT_FALSE(tween::fade(&loose, 0.0f, 1.0f).is_active());
    EXPECT_FALSE(tweens.create(ValueDef{}).is_active()); // no setter
    // One error for each of the five bad calls above: three null targets, a group without a node
    // and a definition without a setter.
    EXPECT_EQ(log.count(LogLevel::Error), 5u);

    // A negative duration is logged and treated as zero: done on the first frame.
    ValueDef def = linear_value();
    def.duration = -2.0f;
    tweens.create(def);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "negative"));
    scene.step(kFrame);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheOthersRunOn) {
    LogCapture log;
    ValueDef bad = linear_value();
    bad.on_complete = [] { throw std::runtime_error("boom"); };
    tweens.create(bad);
    tweens.create(linear_value());
    // Both tweens end in the same frame, so the exception from one must not stop the other from
    // completing. The throwing tween is still removed, as the live count shows.
    run(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(tweens.live_count(), 0u);
}

TEST(TweenManagerTest, OneManagerPerSceneThatGoesWithIt) {
    Scene scene;
    TweenManager& a = TweenManager::of(scene);
    EXPECT_EQ(&a, &TweenManager::of(scene));
    EXPECT_EQ(&a.scene(), &scene);
    // Created while the first scene is still alive, so the two managers cannot share an address by
    // reuse.
    Scene other;
    EXPECT_NE(&TweenManager::of(other), &a);
}

} // namespace
