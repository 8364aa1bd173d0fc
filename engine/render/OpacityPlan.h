// How a picture splits into opaque, see-through and empty parts. A software renderer copies opaque
// pixels about twice as fast as it blends them and spends as long on a fully transparent pixel as
// on any other, so drawing a large sprite part by part skips work a single blend would waste.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct PlanRect {
    int x = 0; // picture pixels, (0, 0) at the top-left
    int y = 0;
    int width = 0;
    int height = 0;
    bool opaque = false; // every pixel fully opaque; otherwise some are see-through

    bool operator==(const PlanRect&) const = default;
};

class OpacityPlan {
public:
    OpacityPlan() = default;

    // Classifies square tiles of a 32-bit picture whose alpha sits in the top byte (ARGB8888
    // read as 32-bit words); stride is in pixels. Neighbouring tiles of one kind merge into
    // rectangles, first along a row of tiles and then down identical rows.
    static OpacityPlan build(const std::uint32_t* pixels, int width, int height, int stride, int tile = 8);

    // Every part that has something to draw; empty tiles are left out.
    const std::vector<PlanRect>& rects() const { return m_rects; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_rects.empty(); }
    bool fully_opaque() const;
    // Whether drawing part by part is clearly cheaper than one blend of the whole picture (each
    // part costs a fixed amount, so small or evenly see-through pictures stay one piece).
    bool pays_off() const { return m_pays_off; }

private:
    std::vector<PlanRect> m_rects;
    int m_width = 0;
    int m_height = 0;
    bool m_pays_off = false;
};

} // namespace engine
