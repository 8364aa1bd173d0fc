// The base of everything the canvas draws (Image, Text): a colour and whether it takes touches.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderDevice;

class Graphic : public Component {
public:
    const Color& color() const { return m_color; }
    void set_color(Color color) { m_color = color; }
    void set_alpha(float alpha) { m_color.a = alpha; }

    // Whether touches stop at this graphic. Its alpha plays no part: a fully transparent graphic
    // that is a raycast target still blocks (the invisible full-screen blockers rely on that).
    bool raycast_target() const { return m_raycast_target; }
    void set_raycast_target(bool on) { m_raycast_target = on; }

    // A colour multiplied into the drawn colour, owned by the control that drives this graphic's
    // look (a button's pressed and disabled states), so that game code setting the colour and the
    // button's look don't fight.
    const Color& tint() const { return m_tint; }
    void set_tint(Color tint) { m_tint = tint; }

    // The colour as drawn: colour x tint, alpha x the alpha inherited from the canvas groups above.
    Color draw_color(float inherited_alpha) const;

    // True when the world point hits this graphic (its node's rectangle by default).
    virtual bool raycast(Vec2 world_point, const Affine& world) const;

    // Draws with the node's transform to canvas units (see Canvas.h) and the inherited alpha.
    virtual void draw(RenderDevice& device, const Affine& canvas_transform, float inherited_alpha) = 0;

    void load_fields(FieldReader& fields) override;

protected:
    explicit Graphic(bool raycast_target = true) : m_raycast_target(raycast_target) {}

private:
    Color m_color = Color::white();
    Color m_tint = Color::white();
    bool m_raycast_target = true;
};

} // namespace engine
