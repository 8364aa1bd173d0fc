/*
 * Answers questions about the UI tree by walking it in two directions. Alpha, interactability and
 * raycast blocking are gathered upward from a node through its ancestors, counting enabled canvas
 * groups only. A hit test goes downward: hit_test checks what the ancestors of its root impose and
 * converts the point to world space, then raycast searches the subtree, carrying the world matrix
 * along.
 */
#include "engine/ui/UiQueries.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Reverse draw order: later siblings and children are drawn over their parent, so they are
// asked first and the first hit is the topmost one.
Node* raycast(Node* node, const Affine& parent_world, Vec2 world_point) {
    if (!node->active_self())
        return nullptr;
    // Returning here drops the descendants too, so a child's own group cannot bring touches back.
    for (auto& c : node->components())
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->enabled() && !group->blocks_raycasts())
            return nullptr;
    const Affine world = parent_world * node->local_matrix();
    // What a mask clips away is not there to touch.
    if (rect_mask_of(node) &&
        (world.determinant() == 0.0f || !node->local_rect().contains(world.inverse().apply(world_point))))
        return nullptr;
    const auto& children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Node* hit = raycast(it->get(), world, world_point))
            return hit;
    // A handler's plain rectangle counts only when the node has no Graphic at all. Even a disabled
    // one, or one that takes no touches, rules it out, so the decision waits until the node's
    // components have all been seen.
    bool has_graphic = false;
    bool rect_target = false;
    for (auto& c : node->components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            has_graphic = true;
            if (g->enabled() && g->raycast_target() && g->raycast(world_point, world))
                return node;
        } else if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
            rect_target = rect_target || (h->enabled() && h->hit_by_rect());
        }
    }
    // A zero scale flattens the matrix, which then has no inverse to bring the point into local
    // space.
    if (rect_target && !has_graphic && world.determinant() != 0.0f &&
        node->local_rect().contains(world.inverse().apply(world_point)))
        return node;
    return nullptr;
}

} // namespace

Text* find_text(const Node* node) { return node ? node->get_component_in_children<Text>(true) : nullptr; }

// Nested groups multiply: 0.5 inside 0.5 gives 0.25. A null node gives 1.
float effective_alpha(const Node* node) {
    float alpha = 1.0f;
    for (const Node* n = node; n; n = n->parent())
        for (auto& c : n->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
                alpha *= group->alpha();
    return alpha;
}

bool is_interactable_in_hierarchy(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        for (auto& c : n->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get());
                group && group->enabled() && !group->interactable())
                return false;
    return true;
}

bool blocks_raycasts_in_hierarchy(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        for (auto& c : n->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get());
                group && group->enabled() && !group->blocks_raycasts())
                return false;
    return true;
}

Node* hit_test(Node* root, Vec2 canvas_point) {
    if (!root)
        return nullptr;
    // A subtree keeps the place, the activity and the groups its ancestors give it.
    const Node* parent = root->parent();
    // Starts at the parent because raycast tests the root's own activity and groups itself.
    if (parent && (!parent->active_in_hierarchy() || !blocks_raycasts_in_hierarchy(parent)))
        return nullptr;
    return raycast(root, parent ? parent->world_matrix() : Affine{}, canvas_to_world(canvas_point));
}

Node* hit_test(Scene& scene, Vec2 canvas_point) { return hit_test(scene.root(), canvas_point); }

} // namespace engine
