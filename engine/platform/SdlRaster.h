// A picture at the exact pixel size it is drawn, uploaded to the renderer, so that drawing it is a
// plain copy with no scaling.
#pragma once

#include "engine/platform/SdlPixels.h"
#include "engine/render/OpacityPlan.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

struct Tint {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Tint&) const = default;
    bool none() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

struct RasterOptions {
    bool plan = false;        // software renderer: keep an opacity plan for large pictures
    bool direct_blit = false; // headless: keep a run-length encoded copy for direct blits
    // A software renderer: keep the texture's pixels where the canvas' own blends can read them
    // (a streaming texture, whose pixels the software renderer hands out as they are).
    bool readable = false;
};

// Where copies go: the renderer, and headless the canvas surface it draws into (for direct
// blits; none in a window).
struct RasterTarget {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* canvas = nullptr;
    const SDL_Rect* clip = nullptr; // direct blits: the clip in force (none: the whole canvas)
};

// A copy skips the picture's fully transparent margins (the space above and below the letters of
// a label, an icon's padding). Two more things make copies cheaper where the CPU blends:
// - Headless, an untinted copy is blitted straight onto the canvas surface from a run-length
//   encoded copy of the picture: SDL then skips transparent runs, copies opaque runs and blends
//   only the edges, two to four times faster than the software renderer's blend of every pixel
//   (which never run-length encodes pictures with alpha). Edge pixels may differ from the
//   renderer's blend by rounding (a few steps of 255).
// - Otherwise a large picture on a software renderer is drawn part by part after its opacity
//   plan: opaque parts copied, see-through parts blended, empty parts skipped; the pixels are the
//   same as one blend of the whole.
class SdlRaster {
public:
    // Uploads an ARGB8888 picture; none (logged by the caller) when the renderer refuses it.
    // A picture in another 32-bit order (RGBA, as PNG files load) is converted on the way.
    // spare: the picture itself, which may become the copy for direct blits (then taken), saving
    // a copy of it.
    static std::unique_ptr<SdlRaster> create(SDL_Renderer* renderer, SDL_Surface* picture, RasterOptions options,
                                             SurfacePtr* spare = nullptr);
    // A raster whose pixels change at run time: a streaming texture, always blended, with no
    // opacity plan, margins or encoded copy (they would go stale with every change).
    static std::unique_ptr<SdlRaster> create_editable(SDL_Renderer* renderer, SDL_Surface* picture);
    ~SdlRaster();
    SdlRaster(const SdlRaster&) = delete;
    SdlRaster& operator=(const SdlRaster&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t bytes() const { return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4; }
    // About what the run-length encoded copy for direct blits holds (its visible pixels); 0 without one.
    std::size_t encoded_bytes() const { return m_encoded ? m_visible_pixels * 4 : 0; }
    SDL_Texture* texture() const { return m_texture; }
    // Every pixel fully opaque (known for pictures large enough to have a plan).
    bool opaque() const { return m_opaque; }

    // Copies the part (sx, sy, sw, sh) of the picture unscaled with its top-left at (x, y) of the
    // render target.
    void copy(const RasterTarget& target, const SDL_Rect& part, int x, int y, Tint tint);
    // Copies a part whose opacity is known (a picture on a packed page): an opaque part at full
    // alpha is copied without blending, anything else as copy() does.
    void copy_part(const RasterTarget& target, const SDL_Rect& part, int x, int y, Tint tint, bool opaque);
    // Copies a part into a target rectangle of another size (a picture in the middle of a size
    // animation); no plan is used. nearest: sample the nearest pixel instead of filtering, for
    // the stretched edges of a sliced picture, which are alike along their length anyway and
    // stretch several times faster that way.
    void copy_scaled(SDL_Renderer* renderer, const SDL_Rect& part, const SDL_Rect& target, Tint tint,
                     bool nearest = false);
    // Before SDL_RenderGeometry: blended, no texture tint (the vertices carry it).
    void prepare_geometry();
    // Run-length encodes the copy for direct blits onto this canvas now rather than at its first
    // blit: until then SDL keeps it unencoded as well, and a frame that loads many pages at once
    // would hold all of those copies together. Blits one fully transparent pixel, so the canvas
    // is unchanged; a picture with no transparent margin is left to its first blit.
    void encode_for(SDL_Surface* canvas);
    // Readable rasters: the picture's pixels (straight alpha) until unlock_pixels(); none for
    // others. stride: pixels from one row to the next.
    const std::uint32_t* lock_pixels(int& stride);
    void unlock_pixels();
    bool readable() const { return m_readable; }
    // Editable rasters: uploads a part of the picture again (the picture's own pixels of `part`).
    bool update(SDL_Surface* picture, const SDL_Rect& part);
    bool editable() const { return m_editable; }

    std::uint64_t last_used = 0; // frame number, for cache trimming

private:
    SdlRaster() = default;
    void apply(Tint tint, bool blend);

    SDL_Texture* m_texture = nullptr;
    SurfacePtr m_encoded; // headless: the run-length encoded copy for direct blits
    int m_width = 0;
    int m_height = 0;
    OpacityPlan m_plan;
    bool m_use_plan = false;
    SDL_Rect m_content{0, 0, 0, 0}; // the smallest rectangle holding every visible pixel
    bool m_opaque = false;
    bool m_editable = false;
    bool m_readable = false;
    std::size_t m_visible_pixels = 0;
    // What the texture is set to now, so unchanged state costs no SDL call.
    Tint m_tint;
    bool m_blend = true;
    bool m_nearest = false;
};

} // namespace engine
