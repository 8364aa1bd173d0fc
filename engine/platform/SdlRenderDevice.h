// The render device on SDL 2: headless it draws with SDL's software renderer straight into an
// off-screen 1080 x 1920 surface; in a window it draws the same canvas into a 1080 x 1920 target
// texture and copies that, letterboxed, into the window. Both modes run the same drawing code.
#pragma once

#include "engine/platform/SdlFontCache.h"
#include "engine/platform/SdlPixels.h"
#include "engine/platform/SdlTextCache.h"
#include "engine/platform/SdlTexture.h"
#include "engine/platform/SdlUprightPictures.h"
#include "engine/render/CanvasBlend.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Counters for tests and benchmarks: what the caches had to make.
struct SdlRenderStats {
    std::uint64_t rasters_made = 0; // pictures rasterised from SVG/PNG files
    std::uint64_t texts_rendered = 0;
    std::uint64_t frames = 0;
    std::uint64_t pages_loaded = 0;   // packed atlas pages decoded and uploaded so far
    std::size_t pages_resident = 0;   // pages held now
    std::size_t picture_bytes = 0;    // pixel memory of the pages and rasters held now (texts aside)
    std::size_t text_bytes = 0;       // pixel memory of the text pictures held now
    std::uint64_t frames_reused = 0;  // frames that would have shown the last one again, not drawn
    std::uint64_t hidden_draws = 0;   // pictures and texts under an opaque picture over the canvas
};

class SdlRenderDevice final : public RenderDevice {
public:
    static constexpr int kCanvasWidth = 1080;
    static constexpr int kCanvasHeight = 1920;

    // None, with a log line, when SDL cannot start.
    static std::unique_ptr<SdlRenderDevice> create(const RenderDeviceOptions& options);
    ~SdlRenderDevice() override;

    const Texture* load_texture(const std::filesystem::path& file) override;
    const Texture* load_packed(const PackedPicture& picture) override;
    const Texture* create_texture(const std::string& name, int width, int height) override;
    bool update_texture(const Texture* texture, const PixelRect& region, const std::uint32_t* pixels,
                        int pitch) override;
    void release_texture(const Texture* texture) override;
    void begin_frame(Color clear) override;
    void push_clip(const Affine& world, const Rect& local_rect) override;
    void pop_clip() override;
    void draw_image(const ImageDraw& d) override;
    void draw_text(const TextDraw& d) override;
    void draw_line(Vec2 a, Vec2 b, Color color) override;
    void end_frame() override;
    Vec2 measure_text(const TextDraw& d) override;
    bool save_screenshot(const std::filesystem::path& png) override;
    Color read_pixel(int x, int y) override;
    Vec2 window_to_canvas(Vec2 window_pixel) const override;
    bool is_headless() const override { return m_window == nullptr; }

    // For the input layer: the window mouse events come from (none headless).
    SDL_Window* window() const { return m_window; }

    SdlRenderStats stats() const;
    // The software shortcuts of SdlRaster: drawing large pictures part by part (on with a software
    // renderer) and blitting untinted pictures straight onto the canvas (on headless). They apply
    // to pictures made from then on; the benchmark turns them off to show what they save.
    void set_opacity_plans(bool on) { m_raster_options.plan = on; }
    void set_direct_blits(bool on) { m_raster_options.direct_blit = on && m_canvas; }
    RasterOptions raster_options() const { return m_raster_options; }
    // Headless shortcuts past the software renderer's slow paths (on by default): turned, tinted
    // and faded pictures blended straight onto the canvas instead of through its triangle filler
    // and generic blitter, and plain rectangles filled there instead of blended channel by
    // channel. The tests turn them off to compare with the renderer's own pixels.
    void set_canvas_blends(bool on) { m_canvas_blends = on; }
    void set_canvas_fills(bool on) { m_canvas_fills = on; }
    bool software() const { return m_software; }
    // A frame that would show exactly what the last one showed (the same draws of pictures whose
    // pixels have not changed, the window the same size and not uncovered) is not drawn again:
    // the last one stays on screen. On in a window; headless (where the canvas keeps the last
    // frame too) the benchmarks and tests draw every frame unless they turn it on.
    void set_reuse_frames(bool on) { m_reuse_frames = on; }
    // The scale of packed pages drawn from (the one nearest this is picked per sprite): 1 headless,
    // the window's scale on the canvas otherwise. Applies to sprites loaded from then on.
    float pack_scale() const { return m_pack_scale; }
    void set_pack_scale(float scale) { m_pack_scale = scale > 0 ? scale : 1.0f; }
    // Frames a page may go undrawn before it is given back (a pop-up closed, a game left): about
    // two seconds, so a pop-up opened again at once finds its pages still there.
    static constexpr std::uint64_t kPageIdleFrames = 120;
    // Texts are given back as pages are: the menu's and the current game's are drawn every frame.
    static constexpr std::uint64_t kTextIdleFrames = kPageIdleFrames;

private:
    SdlRenderDevice() = default;
    bool start(const RenderDeviceOptions& options);

    // One picture part in the canvas: pixels (sx, sy, sw, sh) of the raster, placed at (dx, dy)
    // inside a w x h picture of the whole image; the image maps onto its local rectangle.
    struct Piece {
        int sx, sy, sw, sh;
        int dx, dy;
    };
    struct Placement; // where an image's local rectangle lands on the canvas
    void draw_pieces(const Placement& at, SdlRaster* raster, bool exact, int src_w, int src_h, const Piece* pieces,
                     std::size_t count, Tint tint);
    void draw_plain(const Placement& at, const ImageDraw& d, Tint tint);
    // Draws an image of a packed sprite from its page; false when this draw needs the source
    // file's path instead (its page is broken, or a shape the pages do not draw).
    bool draw_packed(const Placement& at, const ImageDraw& d, const SdlTexture& texture, Tint tint);
    void draw_packed_sliced(const Placement& at, const ImageDraw& d, SdlRaster* page, const PackedPart& part,
                            Tint tint);
    void draw_packed_tiled(const Placement& at, const ImageDraw& d, SdlRaster* page, const PackedPart& part,
                           Tint tint);
    // A part of a page copied unscaled to (dx, dy) of the picture: tinted or faded parts are
    // blended onto the headless canvas, the rest copied as the page raster copies.
    void copy_page_part(const Placement& at, const SdlPage* file, SdlRaster* page, const SDL_Rect& from, int dx,
                        int dy, Tint tint, bool opaque);
    // A part of a page, unscaled, upright or turned, blended straight onto the headless canvas;
    // false when it cannot go that way (a window, or a page the canvas cannot read).
    bool blend_page_part(const Placement& at, SdlRaster* page, const SDL_Rect& from, int dx, int dy, Tint tint);
    // A part of a page stretched to `to` (canvas pixels): headless, from a copy at the drawn size
    // kept while it is drawn, blended onto the canvas as the renderer would blend its own scaled
    // copy; elsewhere, or where the clip cuts the copy, the renderer's scaled copy.
    void stretch_page_part(const SdlPage* file, SdlRaster* page, const SDL_Rect& from, const SDL_Rect& to, Tint tint,
                           bool nearest);
    struct Stretched;
    const Stretched* stretched(const SdlPage* file, SdlRaster* page, const SDL_Rect& from, int w, int h,
                               bool nearest);
    void trim_pictures();
    // The frame's draws are kept in m_list and drawn at its end, from the last opaque picture
    // over the whole canvas on (what lies under it is never seen).
    void draw_list();
    bool opaque_cover(const ImageDraw& d);
    void draw_image_now(const ImageDraw& d);
    void draw_text_now(const TextDraw& d);
    void push_clip_now(const Affine& world, const Rect& local_rect);
    void pop_clip_now();
    void draw_line_now(Vec2 a, Vec2 b, Color color);
    // Window events after which the last frame is no longer on screen as drawn (uncovered,
    // resized, the renderer's targets lost); SDL may call it from another thread.
    static int watch_window(void* device, SDL_Event* event);
    void draw_radial(const Placement& at, SdlRaster* raster, const ImageDraw& d, Tint tint);
    // Turned or tinted pieces of a picture blended onto the headless canvas; false when this
    // picture cannot go that way (the caller draws it through the renderer).
    bool draw_on_canvas(const Placement& at, const SdlTexture& texture, const RasterKey& key, const Piece* pieces,
                     std::size_t count, Tint tint);
    PixelBox clip_box() const; // the clip in force as canvas pixels
    void geometry(SDL_Texture* texture); // draws m_vertices / m_indices
    void ensure_cleared();
    RasterTarget target() const {
        return {m_renderer, m_raster_options.direct_blit ? m_canvas.get() : nullptr, m_clips.empty() ? nullptr : &m_clips.back()};
    }
    void apply_clip();
    bool visible(const Placement& at) const; // any of it on the canvas and inside the clip
    // The last finished frame as a surface: the canvas itself headless, a read-back in a window.
    SDL_Surface* snapshot();
    void warn_once(const std::string& what, const std::string& text);

    SDL_Window* m_window = nullptr;
    DrawList m_list;  // this frame's draws
    DrawList m_shown; // the last drawn frame's
    bool m_reuse_frames = false;
    bool m_shown_reusable = false; // m_shown is on screen, drawn from exact pictures
    bool m_drew_inexact = false;   // this frame used a stand-in size of a picture
    std::uint64_t m_pixels_version = 0; // counts changes to pictures' pixels
    std::uint64_t m_shown_pixels_version = 0;
    int m_shown_width = 0, m_shown_height = 0; // the window's pixels when m_shown was drawn
    std::atomic<bool> m_window_disturbed{false};
    std::uint64_t m_frames_reused = 0;
    std::uint64_t m_hidden_draws = 0;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<PixelBuffer> m_canvas_pixels;
    SurfacePtr m_canvas;              // headless: the canvas the software renderer draws into
    SDL_Texture* m_target = nullptr;  // window: the canvas as a render target
    SurfacePtr m_snapshot;            // window: the last frame read back, when someone asked
    std::uint64_t m_snapshot_frame = 0;
    bool m_video_started = false;
    bool m_ttf_started = false;
    bool m_software = true;
    RasterOptions m_raster_options;
    bool m_canvas_blends = true;
    bool m_canvas_fills = true;
    SdlUprightPictures m_upright; // pictures blended onto the canvas

    bool m_in_frame = false;
    bool m_clear_pending = false;
    Color m_clear;
    std::uint64_t m_frame = 0;         // frames drawn (a reused frame is not)
    std::uint64_t m_finished = 0;      // frames ended

    std::unique_ptr<SdlFontCache> m_fonts;
    std::unique_ptr<SdlTextCache> m_texts;
    std::unordered_map<std::string, std::unique_ptr<SdlTexture>> m_textures;
    // Pictures made from pixels at run time, kept apart from the file cache: they have no file,
    // their pixels change, and they live until released.
    std::vector<std::unique_ptr<SdlTexture>> m_pixel_textures;
    // Packed atlas pages by file, and the sprites drawn from them by source file.
    std::unordered_map<std::string, std::unique_ptr<SdlPage>> m_pages;
    std::unordered_map<std::string, std::unique_ptr<SdlTexture>> m_packed;
    float m_pack_scale = 1.0f;
    // Clip rectangles in canvas pixels, each already narrowed by those below it.
    std::vector<SDL_Rect> m_clips;
    std::set<std::string> m_bad_files;
    std::set<std::string> m_warned;
    RasterStats m_raster_stats;

    // Scratch kept between draws so that a frame allocates nothing.
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<SDL_Vertex> m_split; // large triangles cut into pieces SDL can fill
    std::vector<Piece> m_pieces;
    // Parts of pages at the sizes they were last stretched to (a sliced panel's edges and
    // middle, a picture drawn at another size), dropped once a frame is drawn without them.
    struct Stretched {
        const SdlPage* file = nullptr;
        SDL_Rect from{0, 0, 0, 0};
        bool nearest = false;
        bool opaque = false; // every pixel
        std::uint64_t last_used = 0;
        SurfacePtr pixels;
    };
    std::vector<Stretched> m_stretched;
    // Headless: see-through parts of pages cut out and run-length encoded for direct blits. A blit
    // of a part of a whole encoded page first walks the runs of every row above it.
    struct Cut {
        const SdlPage* file = nullptr;
        SDL_Rect from{0, 0, 0, 0};
        std::uint64_t last_used = 0;
        SurfacePtr pixels;
    };
    std::vector<Cut> m_cuts;
    SDL_Surface* cut(const SdlPage* file, SdlRaster* page, const SDL_Rect& from);
};

} // namespace engine
