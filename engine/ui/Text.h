// A text drawn in its node's rectangle. The string may carry rich-text tags
// (<color=#RRGGBB>..</color>, <size=N>..</size>); the render device lays them out.
#pragma once

#include "engine/render/RenderDevice.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>

namespace engine {

class Text : public Graphic {
public:
    // Texts let touches through unless told otherwise: a label on a button must not stop the tap.
    Text() : Graphic(false) {}

    const std::string& text() const { return m_draw.text; }
    void set_text(std::string_view text) { m_draw.text.assign(text); }

    // A font file path; empty for the default font.
    const std::string& font() const { return m_draw.font; }
    void set_font(std::string_view path) { m_draw.font.assign(path); }
    float font_size() const { return m_draw.font_size; }
    void set_font_size(float size) { m_draw.font_size = size; }
    bool bold() const { return m_draw.bold; }
    void set_bold(bool bold) { m_draw.bold = bold; }
    TextAlign align() const { return m_draw.align; }
    void set_align(TextAlign align) { m_draw.align = align; }
    bool wrap() const { return m_draw.wrap; }
    void set_wrap(bool wrap) { m_draw.wrap = wrap; }
    float line_spacing() const { return m_draw.line_spacing; }
    void set_line_spacing(float spacing) { m_draw.line_spacing = spacing; }
    // Outline width in canvas units; 0 for none.
    float outline() const { return m_draw.outline; }
    void set_outline(float width) { m_draw.outline = width; }
    const Color& outline_color() const { return m_outline_color; }
    void set_outline_color(Color color) { m_outline_color = color; }

    // Best fit: a text too large for its rectangle is drawn smaller, down to min_font_size (it
    // never grows past font_size). Counters use it so that long numbers stay inside their pill.
    bool best_fit() const { return m_best_fit; }
    void set_best_fit(bool on) { m_best_fit = on; }
    float min_font_size() const { return m_min_font_size; }
    void set_min_font_size(float size) { m_min_font_size = size; }
    // The size the text was last drawn at: font_size, or less when best fit shrank it.
    float drawn_font_size() const { return m_fit.size > 0 ? m_fit.size : m_draw.font_size; }

    // The size the text takes when drawn in this node's rectangle, in canvas units, at its layout
    // size; measure_as_drawn uses the size best fit shrinks it to.
    Vec2 measure(RenderDevice& device);
    Vec2 measure_as_drawn(RenderDevice& device);

    void draw(RenderDevice& device, const Affine& canvas_transform, float inherited_alpha) override;
    void load_fields(FieldReader& fields) override;

    // "upper_left" .. "lower_right"; false for anything else.
    static bool parse_align(std::string_view name, TextAlign& out);

private:
    void prepare(const Affine& canvas_transform, float inherited_alpha);
    float fitted_size(RenderDevice& device);

    // Kept between frames and filled in place so that drawing a text every frame allocates nothing.
    TextDraw m_draw;
    Color m_outline_color{0, 0, 0, 1};
    bool m_best_fit = false;
    float m_min_font_size = 28;
    // What the last fit was made for, so that a text that doesn't change is measured once.
    struct Fit {
        std::string text;
        Vec2 rect_size;
        float font_size = 0;
        bool bold = false;
        float size = 0;
    } m_fit;
};

} // namespace engine
