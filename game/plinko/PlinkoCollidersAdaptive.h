// Fits the board to its width when it is created: the first two box colliders of its own object
// become the side walls at the board's edges, every other box collider below it a small square,
// and OffsetXMax (half the board's width) clamps where balls are released.
#pragma once

#include "engine/core/Component.h"

namespace Plinko {

class PlinkoCollidersAdaptive : public engine::Component {
public:
    static inline float OffsetXMax = 0;

    void on_created() override;
};

} // namespace Plinko
