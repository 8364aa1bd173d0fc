// The game's random source by the names its rules are written in: RandInt (upper bound excluded),
// RandFloat (both bounds included) and Pick, over the engine's one generator, which the runner
// and the tests seed.
#pragma once

#include "engine/core/Random.h"

#include <vector>

namespace VevozuVuzeve {

class Random {
public:
    // An integer a <= x < b; a when b is not above a.
    static int RandInt(int a, int b) { return engine::random().rand_int(a, b); }
    // A float a <= x <= b.
    static float RandFloat(float a, float b) { return engine::random().rand_float(a, b); }
    // list[RandInt(0, count)]; the list must not be empty.
    template <typename T> static const T& Pick(const std::vector<T>& list) { return engine::random().pick(list); }
};

} // namespace VevozuVuzeve
