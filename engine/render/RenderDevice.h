// The drawing interface the UI toolkit draws through. Two implementations share one code path:
// a window (SDL renderer in an OS window, letterboxed) and headless (an off-screen 1080 x 1920
// target), so a headless screenshot shows exactly what a player sees.
//
// Coordinates given to the device are reference canvas units (1080 x 1920, origin bottom-left,
// y up); the device maps them to pixels.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/PackedPicture.h"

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

// A rectangle of texture pixels: (x, y) is its top-left pixel, rows counted from the top.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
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
    bool operator==(const ImageDraw&) const = default;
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
    bool operator==(const TextDraw&) const = default;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Loads (once) and returns a texture; none, with a log line, when the file is missing or bad.
    virtual const Texture* load_texture(const std::filesystem::path& file) = 0;
    // A texture drawn from packed atlas pages (loaded when first drawn, given back when unused for
    // a while). None when the device does not draw from pages: the caller then loads the source.
    virtual const Texture* load_packed(const PackedPicture& /*picture*/) { return nullptr; }

    // Textures made from pixels at run time (a scratch coating): width x height pixels of
    // 0xAARRGGBB with straight alpha, all transparent at first. The device owns the texture until
    // release_texture (see PixelTexture for a holder that gives it back); none, logged, when the
    // size is not positive or the device cannot make one. A device that draws nothing makes none.
    virtual const Texture* create_texture(const std::string& /*name*/, int /*width*/, int /*height*/) {
        return nullptr;
    }
    // Replaces the pixels of `region` with `pixels` (the region's top-left pixel; `pitch` pixels
    // from one row to the next). The next frame draws them. False, logged, for a region outside the
    // texture or a texture of another device.
    virtual bool update_texture(const Texture* /*texture*/, const PixelRect& /*region*/,
                                const std::uint32_t* /*pixels*/, int /*pitch*/) {
        return false;
    }
    virtual void release_texture(const Texture* /*texture*/) {}

    virtual void begin_frame(Color clear) = 0;
    virtual void draw_image(const ImageDraw& d) = 0;
    virtual void draw_text(const TextDraw& d) = 0;
    // Debug overlays: a one-pixel line and a circle outline in canvas units. Devices that cannot
    // draw them leave them out.
    virtual void draw_line(Vec2 a, Vec2 b, Color color) { (void)a, (void)b, (void)color; }
    virtual void draw_circle(Vec2 centre, float radius, Color color);
    virtual void end_frame() = 0; // presents in a window; nothing to do headless

    // Clipping a subtree (a reel window, a list, a banner): until the matching pop_clip, drawing
    // lands only inside this rectangle (a node's local rectangle under its world transform; for a
    // turned node its bounding box on the canvas), narrowed by the clips pushed before. Pushes and
    // pops pair up within a frame.
    virtual void push_clip(const Affine& /*world*/, const Rect& /*local_rect*/) {}
    virtual void pop_clip() {}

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
    // For characters the default faces lack (box-drawing lines, symbols); empty: DejaVu Sans.
    std::filesystem::path fallback_font;
    std::filesystem::path fallback_bold_font;
    // A window nobody can see is refused: without a display SDL may fall back to a driver that
    // draws into memory, and the game would run invisible at full speed forever.
    bool require_display = false;
};

// Creates the device; none (with a log line) when SDL cannot start.
std::unique_ptr<RenderDevice> create_render_device(const RenderDeviceOptions& options);

} // namespace engine
