// Clips everything drawn under its node (the node's own graphics and its whole subtree) to the
// node's rectangle: reel windows, lists, a banner's pages. Touches outside the rectangle miss
// whatever lies under it as well, so a hidden part of a list cannot be tapped. On a turned node it
// clips to the rectangle's bounding box on the canvas. No layout fields besides "enabled".
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

// The enabled RectMask on the node, if any.
const RectMask* rect_mask_of(const class Node* node);

} // namespace engine
