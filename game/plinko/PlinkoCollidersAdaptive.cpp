/*
 * All sizes come from the node's rectangle as it is when on_created runs, so a later change of
 * width moves neither the walls nor the static half width.
 */
#include "plinko/PlinkoCollidersAdaptive.h"

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"

#include <vector>

namespace Plinko {

void PlinkoCollidersAdaptive::on_created() {
    const engine::Vec2 size = node()->rect_size();
    const float w = size.x, h = size.y;
    OffsetXMax = w * 0.5f;

    std::vector<engine::BoxCollider2D*> own;
    for (auto& c : node()->components())
        if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c.get()))
            own.push_back(box);
    if (own.size() >= 2) {
        const float wall = own[0]->size().x;
        // The offsets put each wall's outer face half a width from the origin: with a width of
        // 1000 and a wall of 40 they are -480 and 480.
        own[0]->set_offset({wall * 0.5f - OffsetXMax, 0});
        own[1]->set_offset({OffsetXMax - wall * 0.5f, 0});
        own[0]->set_size({wall, h * 1.5f});
        own[1]->set_size({wall, h * 1.5f});
    }

    std::vector<engine::BoxCollider2D*> all;
    node()->get_components_in_children<engine::BoxCollider2D>(all, false);
    for (engine::BoxCollider2D* box : all) {
        // The walls must be skipped here, or the loop would shrink them to squares again.
        if (box->node() == node() && (own.size() >= 1 && box == own[0]))
            continue;
        if (box->node() == node() && own.size() >= 2 && box == own[1])
            continue;
        if (!box->enabled())
            continue;
        const float side = w * 0.16f;
        box->set_size({side, side});
        box->set_offset({-side, -side});
    }
}

} // namespace Plinko
