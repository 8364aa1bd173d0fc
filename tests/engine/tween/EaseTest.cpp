// The easing curves: exact ends, the known midpoints and the overshoot of the Back curves.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Samples apply_ease at its ends, at points worked out by hand and along a grid of progress
// values. The array lists the curves the first and last tests loop over, so a curve missing from
// it gets no check of its ends or range. The middle test keeps its own table of expected values.
constexpr Ease kAll[] = {Ease::Linear,    Ease::InSine,   Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
                         Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,  Ease::InOutCubic,
                         Ease::InQuart,   Ease::OutQuart, Ease::InOutQuart, Ease::InBack,    Ease::OutBack,
                         Ease::InOutBack};

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(to_string(e)));
        // Compared without tolerance: the tween tests expect a finished tween to sit on its end
        // value exactly.
        EXPECT_EQ(apply_ease(e, 0.0f), 0.0f);
        EXPECT_EQ(apply_ease(e, 1.0f), 1.0f);
        // Outside 0..1 the progress is clamped, so a late frame never overshoots the end value.
        EXPECT_EQ(apply_ease(e, -0.5f), 0.0f);
        EXPECT_EQ(apply_ease(e, 1.5f), 1.0f);
        // NaN fails every comparison, so a plain min/max clamp can let it through; it has to come
        // out as 0.
        EXPECT_EQ(apply_ease(e, std::nanf("")), 0.0f);
    }
}

TEST(TweenEase, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked by hand: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InOutQuad at 0.75 is 1 - 2
    // * 0.25 * 0.25 = 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},  {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},  {Ease::InOutQuart, 0.5f, 0.5f},   {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(to_string(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(apply_ease(c.ease, c.t), c.expected, 1e-6f);
    }
}

TEST(TweenEase, BackCurvesOvershootAndOthersStayInside) {
    float out_back_peak = 0.0f;
    float in_back_low = 0.0f;
    // Steps of 0.01 may miss the true peak slightly, hence the 0.01 tolerance below.
    for (int i = 1; i < 100; ++i) {
        float t = static_cast<float>(i) / 100.0f;
        out_back_peak = std::max(out_back_peak, apply_ease(Ease::OutBack, t));
        in_back_low = std::min(in_back_low, apply_ease(Ease::InBack, t));
        for (Ease e : kAll) {
            if (e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack)
                continue;
            float v = apply_ease(e, t);
            EXPECT_GE(v, 0.0f) << to_string(e);
            EXPECT_LE(v, 1.0f) << to_string(e);
        }
    }
    EXPECT_NEAR(out_back_peak, 1.1f, 0.01f); // about 10% past the end
    EXPECT_NEAR(in_back_low, -0.1f, 0.01f);
}

} // namespace
