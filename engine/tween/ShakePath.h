// The offsets a shake visits: vibrato x duration hops between random points around the start,
// each hop turning roughly back on the previous one (180 degrees, varied by up to `randomness`),
// the strength fading towards the end when fade_out is on, and the last hop landing exactly on
// the start. The path is worked out once from a seed with the shake's own generator, so a shake
// replays the same way on every restart and never draws from the game's random source.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <vector>

namespace engine {

struct ShakeSettings {
    float duration = 1.0f;
    Vec2 strength{1.0f, 1.0f}; // the largest offset along each axis
    int vibrato = 10;          // hops per second
    float randomness = 90.0f;  // degrees, 0..180
    bool fade_out = true;
    std::uint64_t seed = 1;
};

class ShakePath {
public:
    explicit ShakePath(const ShakeSettings& settings);

    // The offset from the start at progress 0..1 through the whole shake; each hop is eased on
    // its own. Exactly zero at 0 and at 1.
    Vec2 offset_at(float progress, Ease ease) const;

    const std::vector<Vec2>& points() const { return m_points; } // the last one is zero
    std::size_t hops() const { return m_points.size(); }

private:
    std::vector<Vec2> m_points;
};

} // namespace engine
