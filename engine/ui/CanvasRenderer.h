// Draws the UI tree through the render device.
//
// Order is the hierarchy: a parent before its children, children in sibling order, so later
// siblings cover earlier ones (z plays no part). Inactive nodes and subtrees whose canvas-group
// alpha comes to 0 are skipped; the groups' alphas multiply down the tree and into each graphic's
// colour. Transforms are handed over in canvas units (see Canvas.h). A node with a RectMask clips
// its graphics and subtree to its rectangle.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>

namespace engine {

class Node;
class RenderDevice;
class Scene;

class CanvasRenderer {
public:
    // Draws the scene into the frame the caller has begun.
    void draw(Scene& scene, RenderDevice& device);
    // Draws a subtree, placed and faded as its ancestors place and fade it.
    void draw(Node* root, RenderDevice& device);
    // begin_frame, draw, the physics shapes when the physics_debug_draw setting is on, end_frame.
    void render_frame(Scene& scene, RenderDevice& device, Color clear);

    // Graphics the last draw reached (enabled, on shown nodes); their own colour may still hide them.
    std::size_t drawn_count() const { return m_drawn; }

private:
    void draw_node(Node* node, const Affine& parent_canvas, float alpha, RenderDevice& device);

    std::size_t m_drawn = 0;
};

} // namespace engine
