/*
 * Looks through a node's components for its first enabled RectMask, passing over disabled ones;
 * the node must not be null.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Node.h"

namespace engine {

const RectMask* rect_mask_of(const Node* node) {
    for (auto& c : node->components())
        if (auto* mask = dynamic_cast<const RectMask*>(c.get()); mask && mask->enabled())
            return mask;
    return nullptr;
}

} // namespace engine
