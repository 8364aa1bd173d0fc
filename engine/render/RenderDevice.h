// The drawing interface the UI toolkit draws through. Two implementations share one code path:
// a window (SDL renderer in an OS window, letterboxed) and headless (an off-screen 1080 x 1920
// target), so a headless screenshot shows exactly what a player sees.
//
// Coordinates given to the device are reference canvas units (1080 x 1920, origin bottom-left,
// y up); the device maps them to pixels.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// A picture loaded from an SVG or PNG file. The device owns the pixels; SVGs are rasterised at
// the size they are drawn (cached per size), PNGs are scaled.
class Texture {
public:
    virtual ~Texture() = default;
    virtual Vec2 natural_size() const = 0; // in canvas units as authored (SVG view box or PNG pixels)
    virtual const std::string& source() const = 0;
};

enum class ImageDrawMode { Simple, Sliced, FilledHorizontal, FilledVertical, FilledRadial };

struct ImageDraw {
    const Texture* texture = nullptr; // none: a plain rectangle in the colour
    Affine world;                     // the node's world transform
    Rect local_rect;                  // the node's rectangle in its own space
    Color color;                      // alpha already multiplied down the tree
    ImageDrawMode mode = ImageDrawMode::Simple;
    float slice_border = 0;           // sliced: the corner size in canvas units
    float fill_amount = 1;            // filled modes: 0..1
    bool fill_origin_start = true;    // filled: from the left/bottom (true) or right/top
    Vec2 uv_offset;                   // scrolling strips: texture offset in texture sizes (wraps)
    Vec2 uv_scale{1, 1};
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

struct TextDraw {
    std::string text; // may hold <color=#RRGGBB>..</color> and <size=N>..</size>
    std::string font; // a font file path; empty: the default font
    float font_size = 40;
    bool bold = false;
    Affine world;
    Rect local_rect;
    Color color;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;
    float line_spacing = 1.0f;
    float outline = 0; // outline width in canvas units (0: none)
    Color outline_color{0, 0, 0, 1};
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Loads (once) and returns a texture; none, with a log line, when the file is missing or bad.
    virtual const Texture* load_texture(const std::filesystem::path& file) = 0;

    virtual void begin_frame(Color clear) = 0;
    virtual void draw_image(const ImageDraw& d) = 0;
    virtual void draw_text(const TextDraw& d) = 0;
    // Debug overlays: a one-pixel line and a circle outline in canvas units. Devices that cannot
    // draw them leave them out.
    virtual void draw_line(Vec2 a, Vec2 b, Color color) { (void)a, (void)b, (void)color; }
    virtual void draw_circle(Vec2 centre, float radius, Color color);
    virtual void end_frame() = 0; // presents in a window; nothing to do headless

    // Measures a text as it would be drawn (canvas units) without drawing it.
    virtual Vec2 measure_text(const TextDraw& d) = 0;

    // The last finished frame.
    virtual bool save_screenshot(const std::filesystem::path& png) = 0;
    virtual Color read_pixel(int x, int y) = 0; // reference pixels, (0, 0) top-left as in an image

    // Window only: maps a window pixel to canvas units (headless: identity with the y flip).
    virtual Vec2 window_to_canvas(Vec2 window_pixel) const = 0;
    virtual bool is_headless() const = 0;
};

struct RenderDeviceOptions {
    bool headless = true;
    int window_width = 540;
    int window_height = 960;
    std::string title = "Prize Arcade";
    std::filesystem::path default_font;      // regular
    std::filesystem::path default_bold_font; // bold
};

// Creates the device; none (with a log line) when SDL cannot start.
std::unique_ptr<RenderDevice> create_render_device(const RenderDeviceOptions& options);

} // namespace engine
