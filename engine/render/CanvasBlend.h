// Drawing straight into a 32-bit canvas (ARGB words, alpha in the top byte) where the software
// renderer's own paths are slow: a turned picture, which its triangle filler samples and blends
// one pixel at a time through a generic routine; a tinted or faded picture, which it blends
// through a generic routine too; and a translucent fill, which it blends channel by channel.
// Each gives the software renderer's own blend, to the same rounding.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

struct CanvasPixels {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels from one row to the next
};

struct PicturePixels {
    const std::uint32_t* pixels = nullptr; // straight (not premultiplied) alpha
    int width = 0;
    int height = 0;
    int stride = 0;
};

// A rectangle of canvas pixels, x0/y0 inclusive, x1/y1 exclusive.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct BlendTint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Where a picture lands: its top-left corner on the canvas (pixels, y down) and the canvas step
// of one picture pixel along its rows (ex) and down its columns (ey). Any affine placement.
struct PicturePlacement {
    Vec2 origin;
    Vec2 ex{1, 0};
    Vec2 ey{0, 1};
};

// Blends the part (sx, sy, sw, sh) of the picture, placed as given, over the canvas inside
// `clip`: every canvas pixel whose centre falls on the part takes the picture pixel under that
// centre (nearest, as a triangle filler samples), tinted, alpha-blended. A placement that
// squashes the picture to a line draws nothing.
void blend_turned(const PicturePixels& picture, int sx, int sy, int sw, int sh, const PicturePlacement& at,
                  const CanvasPixels& canvas, PixelBox clip, BlendTint tint);

// Blends the part (sx, sy, sw, sh) of the picture, tinted, over the canvas with its top-left at
// (x, y), unscaled, inside `clip`.
void blend_copy(const PicturePixels& picture, int sx, int sy, int sw, int sh, int x, int y,
                const CanvasPixels& canvas, PixelBox clip, BlendTint tint);

// Blends one colour (straight alpha 1..254) over the box; a fully opaque colour is a plain fill.
void blend_fill(const CanvasPixels& canvas, PixelBox box, BlendTint colour);

} // namespace engine
