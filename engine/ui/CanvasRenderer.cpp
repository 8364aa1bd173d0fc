/*
 * Walks the node tree depth first and hands each enabled graphic its node-to-canvas transform and
 * the alpha gathered on the way down. Both draw() forms end in draw_node(), which multiplies in
 * one node's matrix and group alphas per level. The drawn count restarts with each draw().
 */
#include "engine/ui/CanvasRenderer.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiQueries.h"

namespace engine {

void CanvasRenderer::draw(Scene& scene, RenderDevice& device) { draw(scene.root(), device); }

void CanvasRenderer::draw(Node* root, RenderDevice& device) {
    m_drawn = 0;
    if (!root)
        return;
    Affine parent_canvas = world_to_canvas_transform();
    float alpha = 1.0f;
    // draw_node() applies matrices and alphas from the given root downwards, so those of its
    // ancestors are folded in here first.
    if (const Node* parent = root->parent()) {
        if (!parent->active_in_hierarchy())
            return;
        parent_canvas = parent_canvas * parent->world_matrix();
        alpha = effective_alpha(parent);
    }
    draw_node(root, parent_canvas, alpha, device);
}

void CanvasRenderer::render_frame(Scene& scene, RenderDevice& device, Color clear) {
    device.begin_frame(clear);
    draw(scene, device);
    if (settings().get_bool("physics_debug_draw"))
        if (auto* world = scene.root()->get_component<PhysicsWorld>())
            world->debug_draw(device);
    device.end_frame();
}

// Recursive on purpose: the call stack holds the transforms and alphas, so a frame allocates nothing.
void CanvasRenderer::draw_node(Node* node, const Affine& parent_canvas, float alpha, RenderDevice& device) {
    if (!node->active_self())
        return;
    const auto& components = node->components();
    // The alpha is this call's own copy, so siblings are unaffected; a 0.5 group inside another
    // 0.5 group draws at 0.25.
    for (auto& c : components)
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
            alpha *= group->alpha();
    // Leaving here, before push_clip, keeps pushes and pops paired.
    if (alpha <= 0.0f)
        return;
    const Affine canvas = parent_canvas * node->local_matrix();
    const bool clips = rect_mask_of(node) != nullptr;
    if (clips)
        device.push_clip(canvas, node->local_rect());
    for (auto& c : components) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) {
            g->draw(device, canvas, alpha);
            ++m_drawn;
        }
    }
    // Children are drawn before the pop, so the clip covers the whole subtree.
    for (auto& child : node->children())
        draw_node(child.get(), canvas, alpha, device);
    if (clips)
        device.pop_clip();
}

} // namespace engine
