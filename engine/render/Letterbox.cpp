/*
 * Computes one scale and offset in fit(), which the two point mappings and pixel_rect() then
 * share. Both mappings flip y, since window rows count down and canvas units count up.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(float window_width, float window_height, float canvas_width, float canvas_height) {
    Letterbox box;
    box.canvas_width = canvas_width;
    box.canvas_height = canvas_height;
    if (window_width <= 0 || window_height <= 0 || canvas_width <= 0 || canvas_height <= 0) {
        // Scale 0 marks a box with no visible area; window_to_canvas tests it before dividing.
        box.scale = 0;
        return box;
    }
    // The tighter axis decides. A 1000 x 960 window and a 1080 x 1920 canvas give min(0.93, 0.5) =
    // 0.5, so the picture is 540 wide with bars of 230 at left and right.
    box.scale = std::min(window_width / canvas_width, window_height / canvas_height);
    box.offset_x = (window_width - canvas_width * box.scale) * 0.5f;
    box.offset_y = (window_height - canvas_height * box.scale) * 0.5f;
    return box;
}

Vec2 Letterbox::window_to_canvas(Vec2 p) const {
    if (scale <= 0) // a minimised window: nothing on screen to point at
        return {-1, -1};
    return {(p.x - offset_x) / scale, canvas_height - (p.y - offset_y) / scale};
}

Vec2 Letterbox::canvas_to_window(Vec2 c) const {
    return {offset_x + c.x * scale, offset_y + (canvas_height - c.y) * scale};
}

void Letterbox::pixel_rect(int& x, int& y, int& width, int& height) const {
    // Edges are rounded, not the size, so the picture never spills over a bar.
    int x0 = static_cast<int>(std::lround(offset_x));
    int y0 = static_cast<int>(std::lround(offset_y));
    int x1 = static_cast<int>(std::lround(offset_x + canvas_width * scale));
    int y1 = static_cast<int>(std::lround(offset_y + canvas_height * scale));
    x = x0;
    y = y0;
    width = x1 - x0;
    height = y1 - y0;
}

} // namespace engine
