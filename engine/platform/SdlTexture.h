// A picture file as the SDL backend keeps it: the SVG text (rasterised again for each size it is
// drawn at) or the decoded PNG, and the rasters made from it, cached per pixel size; or, for a
// sprite of a packed atlas, where its pictures lie on the pages (drawn as parts of the page).
#pragma once

#include "engine/platform/SdlPage.h"
#include "engine/platform/SdlPixels.h"
#include "engine/platform/SdlRaster.h"
#include "engine/render/RenderDevice.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a raster shows: the picture stretched to width x height, or nine-sliced to it. A sliced
// raster cuts the picture rasterised at base_width x base_height, whose corners are
// border_x x border_y pixels there and stay that size on screen.
struct RasterKey {
    int width = 0;
    int height = 0;
    int border_x = 0; // both 0: not sliced
    int border_y = 0;
    int base_width = 0;
    int base_height = 0;
    bool operator==(const RasterKey&) const = default;
};

struct RasterStats {
    std::uint64_t made = 0; // rasterisations so far (every one costs real time)
};

// One picture of a sprite on a packed page.
struct PackedPart {
    SdlPage* page = nullptr;
    SDL_Rect rect{0, 0, 0, 0}; // on the page
    int border = 0;            // sliced: corner size in page pixels
    bool opaque = false;
    std::optional<Tint> fill;  // one colour throughout
};

class SdlTexture final : public Texture {
public:
    static std::unique_ptr<SdlTexture> from_svg(std::string source, std::string svg_text, Vec2 natural_size,
                                                const void* owner);
    static std::unique_ptr<SdlTexture> from_png(std::string source, SurfacePtr picture, const void* owner);
    // A picture made at run time, transparent at first; its pixels change through update().
    // None when the size is not positive or memory runs out.
    static std::unique_ptr<SdlTexture> from_pixels(std::string source, int width, int height, const void* owner);
    // A sprite of a packed atlas: its pictures on the pages (at least one), all of one scale.
    static std::unique_ptr<SdlTexture> from_packed(std::string source, Vec2 natural_size, std::vector<PackedPart> parts,
                                                   const void* owner);

    bool packed() const { return !m_parts.empty(); }
    // The picture to draw at width x height pixels: the one of exactly that size, else the
    // smallest larger one (scaled down), else the largest.
    const PackedPart* part_for(int width, int height) const;

    bool editable() const { return m_editable; }
    // Editable pictures: new pixels for a region. The raster at the picture's own size takes the
    // changed part; rasters made from it at other sizes (nine-sliced) are dropped and made again
    // when next drawn. False when the region lies outside the picture.
    bool update(const SDL_Rect& region, const std::uint32_t* pixels, int pitch);

    Vec2 natural_size() const override { return m_natural; }
    const std::string& source() const override { return m_source; }
    const void* owner() const { return m_owner; }

    struct Found {
        SdlRaster* raster = nullptr;
        bool exact = false; // false: a nearby size, to be drawn scaled
    };
    // The raster for a key, made on first use. A picture whose size changes every frame (a pulse,
    // a pop-in) is not rasterised every frame: while the size keeps moving it is drawn from a
    // raster of a rounded-up size, and rasterised exactly once the size holds for two frames.
    Found raster(SDL_Renderer* renderer, const RasterKey& key, std::uint64_t frame, RasterOptions options,
                 RasterStats& stats);

    // Drops rasters not drawn since the given frame.
    void trim(std::uint64_t unused_since);
    // Pixel memory of the rasters held now.
    std::size_t bytes() const;

    // Rasterises the picture (not nine-sliced) at exactly this size; none (SDL's error set, nothing
    // logged) when that fails.
    SurfacePtr rasterise(int width, int height) const;

private:
    SdlTexture() = default;
    SdlRaster* find(const RasterKey& key, std::uint64_t frame);
    SdlRaster* make(SDL_Renderer* renderer, const RasterKey& key, std::uint64_t frame, RasterOptions options,
                    RasterStats& stats);
    SurfacePtr nine_slice(const RasterKey& key) const;

    std::string m_source;
    Vec2 m_natural;
    const void* m_owner = nullptr;
    std::string m_svg;  // SVG pictures
    SurfacePtr m_png;   // PNG pictures, and the pixels of pictures made at run time
    bool m_editable = false;
    // Editable pictures are drawn from one raster at their own size, scaled by the renderer when
    // drawn at another, so a change uploads only the changed part.
    std::unique_ptr<SdlRaster> m_native;
    struct Entry {
        RasterKey key;
        std::unique_ptr<SdlRaster> raster;
    };
    std::vector<Entry> m_rasters;
    std::vector<PackedPart> m_parts;
    // Sizes asked for but not cached, in this frame and the one before: the sign of a size animation.
    std::uint64_t m_miss_frame = 0;
    std::vector<RasterKey> m_misses;
    std::vector<RasterKey> m_previous_misses;
    bool m_logged_failure = false;
};

} // namespace engine
