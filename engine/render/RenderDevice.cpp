#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderDevice::draw_circle(Vec2 centre, float radius, Color color) {
    // Enough segments that a peg-sized circle looks round and a large one stays cheap.
    const int segments = std::clamp(static_cast<int>(radius * 0.5f), 12, 48);
    const float step = 2.0f * 3.14159265358979f / static_cast<float>(segments);
    Vec2 prev{centre.x + radius, centre.y};
    for (int i = 1; i <= segments; ++i) {
        Vec2 next{centre.x + radius * std::cos(step * static_cast<float>(i)),
                  centre.y + radius * std::sin(step * static_cast<float>(i))};
        draw_line(prev, next, color);
        prev = next;
    }
}

} // namespace engine
