// Easing curves: how a tween's progress through time maps to progress through its values.
// Every curve starts exactly at 0 and ends exactly at 1; the Back curves overshoot in between.
#pragma once

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad, // the default of every tween: quick start, soft landing
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
};

// The eased value of t; t outside 0..1 is clamped first.
float apply_ease(Ease ease, float t);

std::string_view to_string(Ease ease);

} // namespace engine
