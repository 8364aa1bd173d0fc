/*
 * Keeps the screen size, which equals the canvas size until set_screen_size() replaces it, and
 * converts points between canvas and node coordinates, passing through world coordinates both
 * ways.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Node.h"

#include <cassert>

namespace engine {

namespace {
Vec2 g_screen_size{kCanvasWidth, kCanvasHeight};
} // namespace

Vec2 screen_size() {
    return g_screen_size;
}

void set_screen_size(Vec2 pixels) {
    assert(pixels.x > 0 && pixels.y > 0 && "a screen has a size");
    g_screen_size = pixels;
}

Vec2 screen_point_to_local(const Node* node, Vec2 canvas_point) {
    assert(node && "screen_point_to_local needs a node");
    return node->world_to_local(canvas_to_world(canvas_point));
}

// Takes the middle of the node's rectangle, which need not be its local origin.
Vec2 canvas_center(const Node* node) {
    assert(node && "canvas_center needs a node");
    return world_to_canvas(node->local_to_world(node->local_rect().center()));
}

} // namespace engine
