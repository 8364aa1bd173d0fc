// A cover erased by hand (a scratch coating): one byte per pixel, 255 where the cover is whole and
// 0 where it has been cleared, stamped away with a round brush. Coordinates are pixels with the
// origin at the top-left, as in an image; a pixel's centre is at (x + 0.5, y + 0.5).
//
// The brush has a soft rim two pixels wide, so erased edges are smooth when composed over a
// picture. A pixel counts as cleared once its coverage drops below half.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <vector>

namespace engine {

class PixelMask {
public:
    PixelMask() = default;
    PixelMask(int width, int height); // whole cover; sizes below 0 count as 0

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Whole again; everything counts as changed.
    void reset();
    // Clears a disc around a point.
    void stamp_circle(Vec2 center, float radius) { stamp_segment(center, center, radius); }
    // Clears every pixel within `radius` of the segment from a to b (a disc when a == b).
    void stamp_segment(Vec2 a, Vec2 b, float radius);

    // 255: covered, 0: cleared; outside the mask 0.
    std::uint8_t coverage(int x, int y) const;
    // The share of pixels cleared, 0..1 (an empty mask is wholly cleared).
    float cleared_fraction() const;
    std::size_t cleared_pixels() const { return m_cleared; }

    // The bounding box of the pixels changed since the last take_dirty (empty: none).
    PixelRect dirty() const { return m_dirty; }
    PixelRect take_dirty();

    // Writes the cover picture of `region` with each pixel's alpha scaled by its coverage.
    // `cover` and `out` are whole pictures of the mask's size (0xAARRGGBB, `width()` per row).
    void compose(const PixelRect& region, const std::uint32_t* cover, std::uint32_t* out) const;

private:
    void mark_dirty(int x0, int y0, int x1, int y1); // inclusive-exclusive pixel bounds

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_coverage;
    std::size_t m_cleared = 0;
    PixelRect m_dirty;
};

} // namespace engine
