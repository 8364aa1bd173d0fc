// A sprite (or a plain rectangle when it has none) drawn in its node's rectangle: simple,
// nine-sliced, or filled part-way for bars and radial timers. Instead of a sprite it can draw a
// texture made at run time (a scratch coating), whose changed pixels show on the next frame.
#pragma once

#include "engine/render/RenderDevice.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct Sprite;

class Image : public Graphic {
public:
    Image() = default;

    const Sprite* sprite() const { return m_sprite; }
    void set_sprite(const Sprite* sprite) { m_sprite = sprite; }

    // A texture made from pixels at run time (RenderDevice::create_texture), drawn in place of
    // the sprite; none: the sprite again. The caller keeps it alive while it is set.
    const Texture* texture() const { return m_texture; }
    void set_texture(const Texture* texture) { m_texture = texture; }

    ImageDrawMode mode() const { return m_mode; }
    void set_mode(ImageDrawMode mode) { m_mode = mode; }

    // Filled modes: how much is shown, 0..1 (clamped).
    float fill_amount() const { return m_fill_amount; }
    void set_fill_amount(float amount);
    // Filled modes: fill from the left/bottom (true) or from the right/top.
    bool fill_origin_start() const { return m_fill_origin_start; }
    void set_fill_origin_start(bool start) { m_fill_origin_start = start; }

    // Scrolling strips move the texture inside a still rectangle; the offset is in texture sizes
    // and wraps.
    Vec2 texture_offset() const { return m_uv_offset; }
    void set_texture_offset(Vec2 offset) { m_uv_offset = offset; }
    Vec2 texture_scale() const { return m_uv_scale; }
    void set_texture_scale(Vec2 scale) { m_uv_scale = scale; }

    // Simple and filled modes: draw the sprite as large as fits while keeping its proportions.
    bool preserve_aspect() const { return m_preserve_aspect; }
    void set_preserve_aspect(bool on) { m_preserve_aspect = on; }

    // Resizes the node's rectangle to the sprite's (or the run-time texture's) natural size.
    // Without either nothing changes.
    void set_native_size();

    // The rectangle the sprite covers in the node's space (the node's rect, narrowed when the
    // aspect is preserved).
    Rect drawn_rect() const;

    void draw(RenderDevice& device, const Affine& canvas_transform, float inherited_alpha) override;
    void load_fields(FieldReader& fields) override;

private:
    Vec2 natural_size() const; // of what is drawn; 0 x 0 when nothing is
    const Sprite* m_sprite = nullptr;
    const Texture* m_texture = nullptr;
    ImageDrawMode m_mode = ImageDrawMode::Simple;
    float m_fill_amount = 1.0f;
    bool m_fill_origin_start = true;
    bool m_preserve_aspect = false;
    Vec2 m_uv_offset;
    Vec2 m_uv_scale{1, 1};
};

} // namespace engine
