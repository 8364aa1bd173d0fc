/*
 * Draws one string into its node's rectangle, shrinking it when best fit is on. Drawing and
 * measuring refill one TextDraw record through prepare, then hand it to the render device. With
 * best fit, fitted_size tries sizes by writing them into that same record and keeps the result in
 * m_fit for later calls. The record's font size is also the layout size that font_size() reports,
 * so code that changes it for a trial or a draw puts it back.
 */
#include "engine/ui/Text.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<std::string_view, TextAlign>, 9> kAligns{{
    {"upper_left", TextAlign::UpperLeft},
    {"upper_center", TextAlign::UpperCenter},
    {"upper_right", TextAlign::UpperRight},
    {"middle_left", TextAlign::MiddleLeft},
    {"middle_center", TextAlign::MiddleCenter},
    {"middle_right", TextAlign::MiddleRight},
    {"lower_left", TextAlign::LowerLeft},
    {"lower_center", TextAlign::LowerCenter},
    {"lower_right", TextAlign::LowerRight},
}};
} // namespace

// Leaves out untouched on an unknown name; load_fields relies on that to keep the earlier
// alignment. Names match exactly, case included.
bool Text::parse_align(std::string_view name, TextAlign& out) {
    for (const auto& [key, align] : kAligns) {
        if (key == name) {
            out = align;
            return true;
        }
    }
    return false;
}

// Must run before fitted_size, which takes its box from the local_rect filled in here.
void Text::prepare(const Affine& canvas_transform, float inherited_alpha) {
    m_draw.world = canvas_transform;
    m_draw.local_rect = node()->local_rect();
    m_draw.color = draw_color(inherited_alpha);
    // Copied afresh on each call, so the fade below never builds up: an outline alpha of 0.5 under
    // a text alpha of 0.5 gives 0.25 every time.
    m_draw.outline_color = m_outline_color;
    m_draw.outline_color.a *= m_draw.color.a; // the outline fades with the text
}

Vec2 Text::measure(RenderDevice& device) {
    prepare(world_to_canvas_transform() * node()->world_matrix(), 1.0f);
    return device.measure_text(m_draw);
}

float Text::fitted_size(RenderDevice& device) {
    const Vec2 box{m_draw.local_rect.width, m_draw.local_rect.height};
    if (m_fit.size > 0 && m_fit.text == m_draw.text && m_fit.rect_size == box && m_fit.font_size == m_draw.font_size &&
        m_fit.bold == m_draw.bold)
        return m_fit.size;
    const float full = m_draw.font_size;
    // The floor never exceeds the full size, which the clamp below needs: with font size 20 and a
    // minimum of 28 it is 20, and the text stays at 20.
    const float floor_size = std::min(full, std::max(1.0f, m_min_font_size));
    auto fits = [&](float size) {
        m_draw.font_size = size;
        Vec2 used = device.measure_text(m_draw);
        // A single line may stand taller than its box (the face's line gap); only wrapped texts
        // are held to the box's height.
        return used.x <= box.x + 0.5f && (!m_draw.wrap || used.y <= box.y + 0.5f);
    };
    float size = full;
    if (!fits(full)) {
        // Shrink in whole units from a first guess by the width ratio; a few measures at most.
        m_draw.font_size = full;
        Vec2 used = device.measure_text(m_draw);
        // A width of 130 in a box of 100 at size 40 gives floor(30.77) = 30. When only the height
        // overflows, the width ratio says nothing, so the search starts one unit down.
        float guess = used.x > box.x && used.x > 0 ? std::floor(full * box.x / used.x) : full - 1;
        size = std::clamp(guess, floor_size, full);
        // Steps are 5% of the size, at least 1: from 70 to 67, from 30 to 29. At the floor the
        // loop ends without measuring, so the text may still overflow there.
        while (size > floor_size && !fits(size))
            size = std::max(floor_size, size - std::max(1.0f, std::floor(size * 0.05f)));
    }
    m_draw.font_size = full;
    m_fit = {m_draw.text, box, full, m_draw.bold, size};
    return size;
}

Vec2 Text::measure_as_drawn(RenderDevice& device) {
    prepare(world_to_canvas_transform() * node()->world_matrix(), 1.0f);
    if (!m_best_fit)
        return device.measure_text(m_draw);
    const float full = m_draw.font_size;
    m_draw.font_size = fitted_size(device);
    Vec2 used = device.measure_text(m_draw);
    m_draw.font_size = full;
    return used;
}

void Text::draw(RenderDevice& device, const Affine& canvas_transform, float inherited_alpha) {
    if (m_draw.text.empty())
        return;
    prepare(canvas_transform, inherited_alpha);
    if (m_draw.color.a <= 0.0f)
        return;
    if (!m_best_fit) {
        device.draw_text(m_draw);
        return;
    }
    // Without putting the full size back, the next frame would take the shrunken size as the
    // layout size and the text could never grow again.
    const float full = m_draw.font_size;
    m_draw.font_size = fitted_size(device);
    device.draw_text(m_draw);
    m_draw.font_size = full;
}

void Text::load_fields(FieldReader& fields) {
    Graphic::load_fields(fields);
    if (fields.has("text"))
        m_draw.text = fields.get_string("text", m_draw.text);
    if (fields.has("font"))
        m_draw.font = fields.get_string("font", m_draw.font);
    if (fields.has("font_size")) {
        float size = fields.get_float("font_size", m_draw.font_size);
        if (size > 0.0f)
            m_draw.font_size = size;
        else
            fields.report("font_size", "must be above 0; keeping " + std::to_string(m_draw.font_size));
    }
    m_draw.bold = fields.get_bool("bold", m_draw.bold);
    if (fields.has("align")) {
        std::string name = fields.get_string("align", "middle_center");
        if (!parse_align(name, m_draw.align))
            fields.report("align", "'" + name + "' is not an alignment (upper_left .. lower_right); "
                                   "keeping the alignment it had");
    }
    m_draw.wrap = fields.get_bool("wrap", m_draw.wrap);
    m_draw.line_spacing = fields.get_float("line_spacing", m_draw.line_spacing);
    m_draw.outline = fields.get_float("outline", m_draw.outline);
    m_outline_color = fields.get_color("outline_color", m_outline_color);
    m_best_fit = fields.get_bool("best_fit", m_best_fit);
    // A minimum above font_size is accepted here; fitted_size caps it.
    if (fields.has("min_font_size")) {
        float size = fields.get_float("min_font_size", m_min_font_size);
        if (size > 0.0f)
            m_min_font_size = size;
        else
            fields.report("min_font_size", "must be above 0; keeping " + std::to_string(m_min_font_size));
    }
}

} // namespace engine
