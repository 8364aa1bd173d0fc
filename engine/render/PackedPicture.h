// A sprite's pictures in packed atlas pages: made at build time at the sizes the layouts draw the
// sprite (and at smaller scales for smaller screens), so a device loads pages instead of
// rasterising vector files while the player waits.
#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct PackedRegion {
    std::filesystem::path page; // the page's PNG file
    float scale = 1;            // page pixels per canvas unit
    int x = 0, y = 0;           // the picture's top-left pixel on the page
    int width = 0, height = 0;  // its size in page pixels
    Vec2 size;                  // the size in canvas units it was made for
    float border = 0;           // sliced drawing: the corner size in page pixels (0: none)
    bool opaque = false;        // every pixel fully opaque: copied without blending
    bool page_opaque = false;   // every picture on its page is opaque (a page holding a background)
    std::optional<Color> fill;  // one colour throughout: drawn as a filled rectangle
};

struct PackedPicture {
    std::filesystem::path source; // the SVG or PNG the pages were made from
    Vec2 natural_size;
    std::vector<PackedRegion> regions; // every size at every scale
    bool empty() const { return regions.empty(); }
};

} // namespace engine
