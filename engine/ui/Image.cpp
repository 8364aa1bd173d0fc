/*
 * Turns an image's settings into a single ImageDraw record and hands it to the render device. draw
 * picks the texture, takes the rectangle from drawn_rect and copies the fill and uv settings.
 * natural_size supplies the proportions for drawn_rect and the target for set_native_size, and
 * like draw it puts the run-time texture before the sprite. load_fields fills the same members
 * from a layout, with their present values as fallbacks.
 */
#include "engine/ui/Image.h"

#include "engine/core/Node.h"
#include "engine/render/CurrentDevice.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Sprite.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace engine {

namespace {
// The names load_fields accepts for "mode". Its error message spells them out by hand, so a new
// mode needs an entry here, a larger array size and a change to that text.
constexpr std::array<std::pair<std::string_view, ImageDrawMode>, 5> kModes{{
    {"simple", ImageDrawMode::Simple},
    {"sliced", ImageDrawMode::Sliced},
    {"filled_horizontal", ImageDrawMode::FilledHorizontal},
    {"filled_vertical", ImageDrawMode::FilledVertical},
    {"filled_radial", ImageDrawMode::FilledRadial},
}};
} // namespace

void Image::set_fill_amount(float amount) { m_fill_amount = std::clamp(amount, 0.0f, 1.0f); }

Vec2 Image::natural_size() const {
    if (m_texture)
        return m_texture->natural_size();
    return m_sprite ? m_sprite->size : Vec2{};
}

void Image::set_native_size() {
    if (!m_sprite && !m_texture)
        return;
    // The part of the size that comes from stretched anchors stays; size_delta makes up the rest.
    Vec2 from_anchors = node()->rect_size() - node()->size_delta();
    // With a rectangle 300 wide and a size_delta of -20, the anchors give 320. A picture 100 wide
    // then needs a size_delta of -220, since 320 - 220 = 100.
    node()->set_size_delta(natural_size() - from_anchors);
}

Rect Image::drawn_rect() const {
    Rect r = node()->local_rect();
    bool keeps_shape = m_mode != ImageDrawMode::Sliced;
    Vec2 size = natural_size();
    // Both aspects below are quotients, so a zero width or height on either side has to leave
    // here. That includes an image with neither texture nor sprite, whose natural size is 0 x 0.
    if (!m_preserve_aspect || !keeps_shape || size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    float sprite_aspect = size.x / size.y;
    Vec2 pivot = node()->rect_transform().pivot;
    // The side with room to spare shrinks, and the pivot shares out the gap. A square sprite in a
    // 200 x 100 rectangle gets w = 100, and a pivot.x of 0.5 moves x by 50; a pivot.x of 0 would
    // keep the left edge in place.
    if (r.width / r.height > sprite_aspect) {
        float w = r.height * sprite_aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / sprite_aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::draw(RenderDevice& device, const Affine& canvas_transform, float inherited_alpha) {
    ImageDraw d;
    d.color = draw_color(inherited_alpha);
    // Leaves before the texture lookup, so an invisible image does not make the device load its
    // file.
    if (d.color.a <= 0.0f)
        return;
    if (m_texture) {
        d.texture = m_texture;
    } else if (m_sprite) {
        // Sprites cache their texture from the current device; drawing through another device
        // (a second window, a test) asks that device, which caches by file.
        d.texture = current_render_device() == &device ? m_sprite->texture() : device.load_texture(m_sprite->file);
        // A sprite whose picture is missing draws nothing rather than a white box; the bad file
        // has been logged when it failed to load.
        if (!d.texture)
            return;
    }
    d.world = canvas_transform;
    d.local_rect = drawn_rect();
    d.mode = m_mode;
    // Only a sprite has a border, so a run-time texture in Sliced mode ends up as Simple here.
    // drawn_rect looks at m_mode instead, so such an image still fills the whole rectangle even
    // with preserve_aspect on.
    if (m_mode == ImageDrawMode::Sliced) {
        d.slice_border = m_sprite && !m_texture ? m_sprite->border : 0.0f;
        if (d.slice_border <= 0.0f) // a sprite without corners stretches as a whole
            d.mode = ImageDrawMode::Simple;
    }
    d.fill_amount = m_fill_amount;
    d.fill_origin_start = m_fill_origin_start;
    d.uv_offset = m_uv_offset;
    d.uv_scale = m_uv_scale;
    device.draw_image(d);
}

void Image::load_fields(FieldReader& fields) {
    Graphic::load_fields(fields);
    if (fields.has("sprite"))
        m_sprite = fields.get_sprite("sprite");
    if (fields.has("mode")) {
        std::string mode = fields.get_string("mode", "simple");
        auto it = std::find_if(kModes.begin(), kModes.end(), [&](const auto& m) { return m.first == mode; });
        if (it != kModes.end())
            m_mode = it->second;
        else
            fields.report("mode", "'" + mode + "' is not a draw mode (simple, sliced, filled_horizontal, "
                                  "filled_vertical, filled_radial); drawing simple");
    }
    if (fields.has("fill_amount")) {
        // The range is checked on the raw number because set_fill_amount clamps silently: 1.5 is
        // reported, then stored as 1.
        float amount = fields.get_float("fill_amount", m_fill_amount);
        if (amount < 0.0f || amount > 1.0f)
            fields.report("fill_amount", "must lie in 0..1; clamped");
        set_fill_amount(amount);
    }
    m_fill_origin_start = fields.get_bool("fill_origin_start", m_fill_origin_start);
    m_uv_offset = fields.get_vec2("uv_offset", m_uv_offset);
    m_uv_scale = fields.get_vec2("uv_scale", m_uv_scale);
    m_preserve_aspect = fields.get_bool("preserve_aspect", m_preserve_aspect);
}

} // namespace engine
