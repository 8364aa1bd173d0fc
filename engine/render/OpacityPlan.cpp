/*
 * Sorts a picture's tiles by their alpha and merges equal neighbours into rectangles, then
 * estimates whether drawing those costs less than one blend. build() works down one row of tiles
 * at a time, remembering just the runs of the row above, and keeps the result in the plan it
 * returns.
 */
#include "engine/render/OpacityPlan.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

enum class TileKind : std::uint8_t { Empty, Mixed, Opaque };

TileKind classify(const std::uint32_t* pixels, int stride, int x0, int y0, int x1, int y1) {
    bool any_visible = false;
    bool all_opaque = true;
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = x0; x < x1; ++x) {
            std::uint32_t a = row[x] >> 24;
            any_visible |= a != 0;
            all_opaque &= a == 0xFF;
        }
        // Once a tile has both a visible pixel and one that is not opaque, later rows cannot
        // change the answer, so the scan stops early.
        if (any_visible && !all_opaque)
            return TileKind::Mixed;
    }
    if (all_opaque)
        return TileKind::Opaque;
    return any_visible ? TileKind::Mixed : TileKind::Empty;
}

// Measured on the SDL 2.26 software renderer (x86-64): a blended pixel about 1.5 ns whatever its
// alpha, a copied one about 0.7 ns, each copy call about 250 ns.
constexpr double kBlendNs = 1.5;
constexpr double kCopyNs = 0.7;
constexpr double kCallNs = 250;

} // namespace

OpacityPlan OpacityPlan::build(const std::uint32_t* pixels, int width, int height, int stride, int tile) {
    assert(tile > 0 && "OpacityPlan: the tile size must be positive");
    assert(stride >= width && "OpacityPlan: the stride is shorter than a row");
    OpacityPlan plan;
    plan.m_width = width;
    plan.m_height = height;
    if (width <= 0 || height <= 0 || !pixels)
        return plan;

    // Rounded up so a partial tile at the edge is counted: width 20 with tile 8 gives (20 + 7) / 8
    // = 3 tiles, the last clamped to 4 pixels.
    int tiles_x = (width + tile - 1) / tile;
    int tiles_y = (height + tile - 1) / tile;

    struct Run {
        int x0, x1; // tiles, end exclusive
        TileKind kind;
        std::size_t rect; // the rectangle this run grows
    };
    std::vector<Run> previous, current;
    std::vector<TileKind> row(static_cast<std::size_t>(tiles_x));

    for (int ty = 0; ty < tiles_y; ++ty) {
        int y0 = ty * tile, y1 = std::min(height, y0 + tile);
        for (int tx = 0; tx < tiles_x; ++tx)
            row[static_cast<std::size_t>(tx)] =
                classify(pixels, stride, tx * tile, y0, std::min(width, (tx + 1) * tile), y1);
        current.clear();
        for (int tx = 0; tx < tiles_x;) {
            TileKind kind = row[static_cast<std::size_t>(tx)];
            int end = tx + 1;
            while (end < tiles_x && row[static_cast<std::size_t>(end)] == kind)
                ++end;
            if (kind != TileKind::Empty) {
                // A run extends a rectangle from the row above only when both ends and the kind
                // match exactly. A run that is wider, narrower or of another kind starts a new
                // rectangle, so the rectangles never overlap.
                auto same = std::find_if(previous.begin(), previous.end(), [&](const Run& r) {
                    return r.x0 == tx && r.x1 == end && r.kind == kind;
                });
                std::size_t index;
                if (same != previous.end()) {
                    index = same->rect;
                    plan.m_rects[index].height = y1 - plan.m_rects[index].y;
                } else {
                    index = plan.m_rects.size();
                    int x0 = tx * tile;
                    plan.m_rects.push_back({x0, y0, std::min(width, end * tile) - x0, y1 - y0, kind == TileKind::Opaque});
                }
                current.push_back({tx, end, kind, index});
            }
            tx = end;
        }
        // This row's runs become the ones to match next. Since empty runs are not stored, a gap of
        // one tile row ends a rectangle.
        std::swap(previous, current);
    }

    // An opaque 100 x 100 picture costs 15250 whole and 7250 as one copied part, under the limit
    // of 12962.5, so it pays off. At 8 x 8 the call cost dominates: 294.8 against a limit of
    // 294.1, so it does not. A wholly transparent picture has no parts and costs 0, which also
    // pays off.
    double whole = kBlendNs * width * height + kCallNs;
    double parts = 0;
    for (const PlanRect& r : plan.m_rects)
        parts += (r.opaque ? kCopyNs : kBlendNs) * r.width * r.height + kCallNs;
    plan.m_pays_off = parts < whole * 0.85;
    return plan;
}

bool OpacityPlan::fully_opaque() const {
    // Merging turns a wholly opaque picture into exactly one rectangle, so this test is enough. An
    // empty plan gives false.
    return m_rects.size() == 1 && m_rects[0].opaque && m_rects[0].width == m_width && m_rects[0].height == m_height;
}

} // namespace engine
