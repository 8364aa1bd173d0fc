/*
 * Turns a tween's linear progress into eased progress and gives each curve its printable name.
 * Both ends are cut off before the switch, so the curves only see t strictly between 0 and 1, and
 * rounding in them cannot shift the end values. A new curve needs a case in both switches: without
 * one it runs linearly and prints as "?".
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// The usual overshoot of the Back curves: about 10% past the end.
constexpr float kBack = 1.70158f;
// About 2.595: larger than kBack because each half of InOutBack is scaled down by 0.5, which
// shrinks its overshoot too.
constexpr float kBackInOut = kBack * 1.525f;

float in_pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}
float out_pow(float t, int n) { return 1.0f - in_pow(1.0f - t, n); }
// Two half-size curves meeting at 0.5. With n = 2, t = 0.25 gives 0.5 * 0.5 * 0.5 = 0.125 and t =
// 0.75 gives 1 - 0.125 = 0.875.
float in_out_pow(float t, int n) {
    return t < 0.5f ? in_pow(2.0f * t, n) * 0.5f : 1.0f - in_pow(2.0f - 2.0f * t, n) * 0.5f;
}

} // namespace

float apply_ease(Ease ease, float t) {
    if (!(t > 0.0f)) // also catches NaN
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
    case Ease::InQuad: return in_pow(t, 2);
    case Ease::OutQuad: return out_pow(t, 2);
    case Ease::InOutQuad: return in_out_pow(t, 2);
    case Ease::InCubic: return in_pow(t, 3);
    case Ease::OutCubic: return out_pow(t, 3);
    case Ease::InOutCubic: return in_out_pow(t, 3);
    case Ease::InQuart: return in_pow(t, 4);
    case Ease::OutQuart: return out_pow(t, 4);
    case Ease::InOutQuart: return in_out_pow(t, 4);
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
        // u runs from -1 to 0. At t = 0.5 the result is already about 1.088, past the end, before
        // it settles back to 1.
        float u = t - 1.0f;
        return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InOutBack: {
        float u = 2.0f * t;
        if (u < 1.0f)
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
        u -= 2.0f;
        return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
    }
    }
    return t;
}

std::string_view to_string(Ease ease) {
    switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutQuart: return "OutQuart";
    case Ease::InOutQuart: return "InOutQuart";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    }
    return "?";
}

} // namespace engine
