// Settings a node passes on to everything below it: an alpha that multiplies down the tree,
// whether the controls below take input, and whether its graphics are hit by touches at all.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha() const { return m_alpha; }
    void set_alpha(float alpha); // clamped to 0..1

    // False: controls below get no pointer events, though their graphics still stop touches.
    bool interactable() const { return m_interactable; }
    void set_interactable(bool on) { m_interactable = on; }

    // False: nothing below is hit, touches pass through to what lies underneath.
    bool blocks_raycasts() const { return m_blocks_raycasts; }
    void set_blocks_raycasts(bool on) { m_blocks_raycasts = on; }

    void load_fields(FieldReader& fields) override;

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocks_raycasts = true;
};

} // namespace engine
