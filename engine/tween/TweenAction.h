// What a tween animates: the tween works out the progress, its action writes the values.
#pragma once

#include "engine/tween/Ease.h"

#include <cstdint>

namespace engine {

class TweenAction {
public:
    virtual ~TweenAction() = default;

    // False once the target is gone; the tween is then killed without touching it again.
    virtual bool target_alive() const = 0;
    // The id of the node animated (0 for a value tween without owner), for kill_all_of.
    virtual std::uint64_t target_id() const = 0;
    // Sets the target to its value at progress 0..1 of one loop: 0 gives the start values read
    // at creation, 1 the end values, exactly. Called only while target_alive().
    virtual void apply(float progress, Ease ease) = 0;
};

} // namespace engine
