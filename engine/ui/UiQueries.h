// Questions game code, the script runner and tests ask about the UI tree.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Node;
class Scene;
class Text;

// The node's own Text, or else the first Text among its descendants (depth-first, in sibling
// order, inactive ones included). The runner's `expect text` reads exactly this.
Text* find_text(const Node* node);

// The product of the alphas of the enabled canvas groups on the node and its ancestors. Graphic
// colours are not part of it. The runner's `expect shown` is active_in_hierarchy && this > 0.
float effective_alpha(const Node* node);

// False when an enabled canvas group on the node or an ancestor is not interactable. A control's
// own interactable flag is not part of it.
bool is_interactable_in_hierarchy(const Node* node);

// False when an enabled canvas group on the node or an ancestor lets touches through.
bool blocks_raycasts_in_hierarchy(const Node* node);

// The node a touch at this canvas point lands on: the topmost (drawn last) raycast-target
// graphic whose rectangle holds the point, on an active node, under groups that block raycasts,
// and inside the rectangles of the rect masks above it.
// None when the touch hits nothing.
Node* hit_test(Scene& scene, Vec2 canvas_point);
Node* hit_test(Node* root, Vec2 canvas_point);

} // namespace engine
