// Shakes: the shape of their paths, their replays from the resting place, their seeds, and
// their independence from the game's random source.
#include "TweenTestSupport.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/ShakePath.h"
#include "engine/tween/Tweens.h"

#include <cmath>
#include <vector>

using namespace engine;
using namespace engine::test;

namespace {

float angle_of(Vec2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265358979f; }

// The turn from one direction to the next, folded into 0..180 degrees.
float turn(Vec2 a, Vec2 b) {
    float d = std::fmod(std::abs(angle_of(b) - angle_of(a)), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

TEST(TweenShakePath, HopsStrengthAndTurns) {
    struct Case {
        const char* name;
        ShakeSettings settings;
        std::size_t hops;
    };
    const Case cases[] = {
        {"the usual tap shake", {1.5f, {8, 8}, 10, 90.0f, true, 7}, 15},
        {"no randomness turns straight back", {1.0f, {5, 5}, 10, 0.0f, true, 3}, 10},
        {"steady strength", {0.5f, {4, 4}, 20, 45.0f, false, 11}, 10},
        {"very short still goes and returns", {0.01f, {4, 4}, 10, 90.0f, true, 5}, 2},
        {"bad vibrato and randomness are clamped", {1.0f, {4, 4}, -3, 500.0f, true, 5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShakePath path(c.settings);
        const auto& p = path.points();
        ASSERT_EQ(path.hops(), c.hops);
        EXPECT_EQ(p.back(), (Vec2{0, 0}));
        const float strength = c.settings.strength.x;
        const float randomness = std::clamp(c.settings.randomness, 0.0f, 180.0f);
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            float expected = c.settings.fade_out ? strength * (1.0f - static_cast<float>(i) / static_cast<float>(p.size() - 1))
                                                 : strength;
            EXPECT_NEAR(p[i].length(), expected, 1e-4f) << "point " << i;
            if (i > 0) { // roughly back the way it came: 180 degrees, give or take the randomness
                EXPECT_GE(turn(p[i - 1], p[i]), 180.0f - randomness - 1e-2f) << "point " << i;
            }
        }
        EXPECT_EQ(path.offset_at(0.0f, Ease::OutQuad), (Vec2{0, 0}));
        EXPECT_EQ(path.offset_at(1.0f, Ease::OutQuad), (Vec2{0, 0}));
    }
}

TEST(TweenShakePath, UnevenStrengthStaysInsideItsBox) {
    ShakePath path({2.0f, {10, 2}, 10, 90.0f, false, 42});
    for (int i = 0; i <= 400; ++i) {
        Vec2 o = path.offset_at(static_cast<float>(i) / 400.0f, Ease::OutBack);
        // OutBack overshoots each hop by about a tenth of the hop, at most twice the strength wide.
        EXPECT_LE(std::abs(o.x), 10.0f * 1.2f + 1e-3f);
        EXPECT_LE(std::abs(o.y), 2.0f * 1.2f + 1e-3f);
    }
}

TEST(TweenShakePath, TheSeedDecidesThePath) {
    ShakeSettings s{1.0f, {5, 5}, 10, 90.0f, true, 99};
    EXPECT_EQ(ShakePath(s).points(), ShakePath(s).points());
    ShakeSettings other = s;
    other.seed = 100;
    EXPECT_NE(ShakePath(s).points(), ShakePath(other).points());
}

class TweenShakeTest : public TweenFixture {
protected:
    Node* sphere = scene.root()->create_child("sphere");
    static constexpr Vec2 kRest{120, -40};

    void SetUp() override {
        sphere->set_anchored_position(kRest);
        sphere->set_local_rotation(5.0f);
    }
};

TEST_F(TweenShakeTest, AKeptShakeReplaysFromTheRestingPlaceAndNeverDrifts) {
    TweenHandle shake = tween::shake_anchored_position(sphere, 1.5f, Vec2{8, 8}).set_auto_kill(false);
    run(1.5f);
    EXPECT_EQ(sphere->anchored_position(), kRest);
    EXPECT_TRUE(shake.is_complete());

    // Taps that come mid-shake: each restart puts the sphere back to rest before shaking again.
    const float taps[] = {0.3f, 0.0625f, 1.0f, 0.5f, 0.125f, 0.75f, 1.4375f};
    for (float after : taps) {
        ASSERT_TRUE(shake.restart());
        EXPECT_EQ(sphere->anchored_position(), kRest);
        run(after);
        if (after > 0.1f) {
            EXPECT_NE(sphere->anchored_position(), kRest) << "shaking after " << after;
        }
    }
    run(1.5f);
    EXPECT_EQ(sphere->anchored_position(), kRest);
    EXPECT_TRUE(shake.is_active()); // still kept for the next tap
}

TEST_F(TweenShakeTest, RotationShakesOfManyPiecesEndOnTheirOwnRotation) {
    std::vector<Node*> pieces;
    std::vector<TweenHandle> shakes;
    for (int i = 0; i < 5; ++i) {
        Node* piece = sphere->create_child("cash" + std::to_string(i));
        piece->set_local_rotation(10.0f * static_cast<float>(i));
        pieces.push_back(piece);
        shakes.push_back(tween::shake_rotation(piece, 1.5f, 20.0f).set_auto_kill(false));
    }
    run(0.5f);
    for (int round = 0; round < 3; ++round) {
        for (auto& s : shakes)
            s.restart();
        run(0.25f);
    }
    // The pieces got different paths from the manager's seeds.
    EXPECT_NE(pieces[1]->local_rotation() - 10.0f, pieces[2]->local_rotation() - 20.0f);
    run(1.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pieces[static_cast<std::size_t>(i)]->local_rotation(), 10.0f * static_cast<float>(i));
}

TEST_F(TweenShakeTest, StrengthFadesOverTheShake) {
    tween::shake_anchored_position(sphere, 2.0f, 10.0f).set_ease(Ease::Linear);
    float early = 0.0f;
    float late = 0.0f;
    for (int frame = 0; frame < 32; ++frame) {
        scene.step(kFrame);
        float off = (sphere->anchored_position() - kRest).length();
        if (frame < 8)
            early = std::max(early, off);
        else if (frame >= 24)
            late = std::max(late, off);
    }
    EXPECT_GT(early, 7.0f);
    EXPECT_LE(early, 10.0f + 1e-3f);
    EXPECT_LT(late, 3.0f);
}

// Runs a shake with the given seed in a fresh scene and returns where it went, frame by frame.
std::vector<Vec2> trace(std::uint64_t seed) {
    Scene scene;
    Node* n = scene.root()->create_child("n");
    ShakePositionDef def;
    def.node = n;
    def.duration = 1.0f;
    def.strength = {6, 6};
    def.seed = seed;
    TweenManager::of(scene).create(def);
    std::vector<Vec2> out;
    for (int i = 0; i < 16; ++i) {
        scene.step(1.0f / 16.0f);
        out.push_back(n->anchored_position());
    }
    return out;
}

TEST(TweenShakeSeeds, SameSeedSamePathAndTheDefaultSequenceRepeatsEveryRun) {
    EXPECT_EQ(trace(1234), trace(1234));
    EXPECT_NE(trace(1234), trace(4321));
    // Seed 0: the manager's own sequence, which starts the same in every scene (and every run).
    EXPECT_EQ(trace(0), trace(0));
}

TEST(TweenShakeSeeds, ShakesNeverDrawFromTheGameRandomSource) {
    Random::instance().seed(77);
    const int expected = Random::instance().rand_int(0, 1000000);
    Random::instance().seed(77);
    trace(0);
    trace(5);
    EXPECT_EQ(Random::instance().rand_int(0, 1000000), expected);
}

} // namespace
