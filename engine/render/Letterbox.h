// Fitting the fixed canvas into a window of any shape: one uniform scale, centred, with bars on
// the two sides the canvas does not fill.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
    float scale = 1;    // window pixels per canvas unit
    float offset_x = 0; // where the canvas' top-left corner lands in the window
    float offset_y = 0;
    float canvas_width = 0;
    float canvas_height = 0;

    static Letterbox fit(float window_width, float window_height, float canvas_width, float canvas_height);

    // A window pixel ((0, 0) top-left, y down) in canvas units (origin bottom-left, y up). Points
    // on the bars map outside the canvas.
    Vec2 window_to_canvas(Vec2 window_pixel) const;
    Vec2 canvas_to_window(Vec2 canvas_point) const;
    // The canvas' area in the window, in whole pixels (x, y top-left, y down).
    void pixel_rect(int& x, int& y, int& width, int& height) const;
};

} // namespace engine
