/*
 * Erases a byte-per-pixel cover with a soft round brush and applies what is left to a picture's
 * alpha. Each stamp lowers coverage, keeps the count of cleared pixels in step and grows one dirty
 * box. A caller can take that box, which also empties it, and pass it to compose() to refresh just
 * the changed area.
 */
#include "engine/render/PixelMask.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kRim = 2.0f;              // the soft edge of the brush, in pixels
constexpr std::uint8_t kClearedBelow = 128;
} // namespace

PixelMask::PixelMask(int width, int height) : m_width(std::max(0, width)), m_height(std::max(0, height)) {
    reset();
}

void PixelMask::reset() {
    m_coverage.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 255);
    m_cleared = 0;
    m_dirty = {0, 0, m_width, m_height};
}

std::uint8_t PixelMask::coverage(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

float PixelMask::cleared_fraction() const {
    if (m_coverage.empty())
        return 1.0f;
    return static_cast<float>(m_cleared) / static_cast<float>(m_coverage.size());
}

void PixelMask::mark_dirty(int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1)
        return;
    // An empty box must be replaced, not joined: its zero origin would otherwise stretch the union
    // to the top-left corner.
    if (m_dirty.empty()) {
        m_dirty = {x0, y0, x1 - x0, y1 - y0};
        return;
    }
    int dx0 = std::min(m_dirty.x, x0), dy0 = std::min(m_dirty.y, y0);
    int dx1 = std::max(m_dirty.x + m_dirty.width, x1), dy1 = std::max(m_dirty.y + m_dirty.height, y1);
    m_dirty = {dx0, dy0, dx1 - dx0, dy1 - dy0};
}

PixelRect PixelMask::take_dirty() {
    PixelRect r = m_dirty;
    m_dirty = {};
    return r;
}

void PixelMask::stamp_segment(Vec2 a, Vec2 b, float radius) {
    // Written as !(radius > 0) so that a NaN radius is rejected along with zero and negative ones.
    if (m_coverage.empty() || !(radius > 0.0f) || !std::isfinite(a.x) || !std::isfinite(a.y) ||
        !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    // Coverage rises from 0 at radius - rim/2 to 255 at radius + rim/2.
    const float inner = std::max(0.0f, radius - kRim * 0.5f);
    const float outer = radius + kRim * 0.5f;
    const float reach = outer;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
    // The end is exclusive, hence the extra 1; clamping to the mask keeps the row writes below in
    // bounds.
    int x1 = std::min(m_width, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)) + 1);
    int y1 = std::min(m_height, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)) + 1);
    if (x0 >= x1 || y0 >= y1)
        return;

    // The distance from a point to the segment, measured directly: the projection onto the
    // segment clamped to its ends, so a level, an upright and a zero-length stroke all work.
    const Vec2 ab{b.x - a.x, b.y - a.y};
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // A zero-length stroke gets 0 here, which makes t 0 and the distance that to point a, with no
    // division by zero.
    const float inv_len2 = len2 > 0.0f ? 1.0f / len2 : 0.0f;
    const float outer2 = outer * outer, inner2 = inner * inner;
    // Radius 10 gives inner 9, outer 11 and scale 127.5. A pixel at distance 10 then gets 127,
    // just under the threshold of 128, so it counts as cleared.
    const float scale = 255.0f / (outer - inner);
    // The box starts inside out. If no pixel changes it stays that way and mark_dirty ignores it.
    int cx0 = x1, cy0 = y1, cx1 = x0, cy1 = y0; // what actually changed
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = m_coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        const float py = static_cast<float>(y) + 0.5f - a.y;
        for (int x = x0; x < x1; ++x) {
            std::uint8_t old = row[x];
            if (old == 0)
                continue;
            const float px = static_cast<float>(x) + 0.5f - a.x;
            const float t = std::clamp((px * ab.x + py * ab.y) * inv_len2, 0.0f, 1.0f);
            const float dx = px - t * ab.x, dy = py - t * ab.y;
            const float d2 = dx * dx + dy * dy;
            // Squared distances settle pixels beyond the rim and inside the core, leaving the
            // square root for the rim alone.
            if (d2 >= outer2)
                continue;
            std::uint8_t v = 0;
            if (d2 > inner2)
                v = static_cast<std::uint8_t>(std::min(255.0f, (std::sqrt(d2) - inner) * scale));
            // Coverage can fall but not rise here, so the faint rim of a new stroke does not
            // restore what an earlier one erased.
            if (v >= old)
                continue;
            // Counts a pixel just as it crosses the threshold, so overlapping strokes do not count
            // it twice before a reset.
            if (old >= kClearedBelow && v < kClearedBelow)
                ++m_cleared;
            row[x] = v;
            cx0 = std::min(cx0, x);
            cx1 = std::max(cx1, x);
            cy0 = std::min(cy0, y);
            cy1 = std::max(cy1, y);
        }
    }
    mark_dirty(cx0, cy0, cx1 + 1, cy1 + 1);
}

void PixelMask::compose(const PixelRect& region, const std::uint32_t* cover, std::uint32_t* out) const {
    int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
    int x1 = std::min(m_width, region.x + region.width), y1 = std::min(m_height, region.y + region.height);
    for (int y = y0; y < y1; ++y) {
        std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        const std::uint8_t* m = m_coverage.data() + base;
        const std::uint32_t* src = cover + base;
        std::uint32_t* dst = out + base;
        for (int x = x0; x < x1; ++x) {
            std::uint32_t p = src[x];
            // Adding 127 rounds to the nearest value: alpha 200 at coverage 128 gives (25600 +
            // 127) / 255 = 100. The colour bits stay as they are because the alpha is straight,
            // not premultiplied.
            std::uint32_t alpha = ((p >> 24) * m[x] + 127) / 255;
            dst[x] = (p & 0x00FFFFFFu) | (alpha << 24);
        }
    }
}

} // namespace engine
