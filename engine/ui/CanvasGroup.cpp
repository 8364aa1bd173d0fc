/*
 * Clamps a group's alpha and reads its settings from fields, passing the current values as
 * fallbacks.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/resources/FieldReader.h"

#include <algorithm>

namespace engine {

void CanvasGroup::set_alpha(float alpha) { m_alpha = std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::load_fields(FieldReader& fields) {
    if (fields.has("alpha")) {
        float alpha = fields.get_float("alpha", m_alpha);
        if (alpha < 0.0f || alpha > 1.0f)
            fields.report("alpha", "must lie in 0..1; clamped");
        // An alpha of 1.5 is reported and then stored as 1, so loading carries on.
        set_alpha(alpha);
    }
    m_interactable = fields.get_bool("interactable", m_interactable);
    m_blocks_raycasts = fields.get_bool("blocks_raycasts", m_blocks_raycasts);
}

} // namespace engine
