// The UI canvas and its two coordinate systems, in one place.
//
//   canvas: reference units, 1080 x 1920, origin at the bottom-left corner, y up. Input arrives in
//           it (window pump, script runner) and the render device draws in it.
//   world:  the scene's coordinates. The scene root is a 1080 x 1920 rectangle with a centre pivot
//           at the origin, so world (0, 0) is the centre of the canvas; x right, y up.
//
// Converting is a plain shift by half the canvas: canvas = world + (540, 960).
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Node;

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
inline constexpr Vec2 kCanvasHalfSize{kCanvasWidth * 0.5f, kCanvasHeight * 0.5f};

constexpr Vec2 canvas_to_world(Vec2 canvas_point) { return canvas_point - kCanvasHalfSize; }
constexpr Vec2 world_to_canvas(Vec2 world_point) { return world_point + kCanvasHalfSize; }

// The transform that takes world points to canvas points; put in front of a world matrix it gives
// what the render device wants.
constexpr Affine world_to_canvas_transform() { return {1, 0, 0, 1, kCanvasHalfSize.x, kCanvasHalfSize.y}; }

// A canvas point in the node's own space (the space of its local_rect, pivot at the origin).
// A node scaled to zero has no inverse: the result is then the origin.
Vec2 screen_point_to_local(const Node* node, Vec2 canvas_point);
// The centre of the node's rectangle in canvas units (where a tap on the node lands).
Vec2 canvas_center(const Node* node);

// The device screen (or window) in pixels, for layouts that react to the screen's shape: the
// canvas itself is always 1080 x 1920 and letterboxed. The application sets it at start-up from
// its window; until then it is the canvas size. Tests set other shapes.
Vec2 screen_size();
void set_screen_size(Vec2 pixels);

} // namespace engine
