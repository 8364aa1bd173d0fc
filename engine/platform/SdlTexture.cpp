/*
 * Holds the source of one picture (SVG text, a decoded surface or a set of packed parts) and makes
 * renderer pictures of it at the sizes it is drawn at. A draw goes through raster(), which looks
 * for a kept raster and otherwise has make() rasterise or nine-slice the source and store the
 * result. An editable picture drawn without borders uses a single raster at its own size instead,
 * which update() changes in place. The frame numbers passed in stamp the rasters for eviction and
 * trimming, and also reveal when a size is changing from frame to frame.
 */
#include "engine/platform/SdlTexture.h"

#include "engine/core/Log.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// More sizes than a picture is ever shown at on one screen; beyond it the oldest goes.
constexpr std::size_t kMaxRastersPerTexture = 16;

// Rounds up to a multiple of a step that grows with the size, so a resizing picture passes through
// few sizes: 60 gives 64, 70 gives 80 and 1030 gives 1088.
int round_up(int v) {
    int step = v <= 64 ? 8 : v <= 256 ? 16 : v <= 1024 ? 32 : 64;
    return (v + step - 1) / step * step;
}

} // namespace

// Nothing is parsed here, so a bad SVG shows up only when it is first rasterised. Both sides of
// natural_size must be above zero, since rasterise() divides by them.
std::unique_ptr<SdlTexture> SdlTexture::from_svg(std::string source, std::string svg_text, Vec2 natural_size,
                                                 const void* owner) {
    std::unique_ptr<SdlTexture> t(new SdlTexture());
    t->m_source = std::move(source);
    t->m_svg = std::move(svg_text);
    t->m_natural = natural_size;
    t->m_owner = owner;
    return t;
}

std::unique_ptr<SdlTexture> SdlTexture::from_png(std::string source, SurfacePtr picture, const void* owner) {
    std::unique_ptr<SdlTexture> t(new SdlTexture());
    t->m_source = std::move(source);
    // The size has to be read before the surface is moved away; picture must not be null.
    t->m_natural = {static_cast<float>(picture->w), static_cast<float>(picture->h)};
    t->m_png = std::move(picture);
    t->m_owner = owner;
    return t;
}

std::unique_ptr<SdlTexture> SdlTexture::from_pixels(std::string source, int width, int height, const void* owner) {
    SurfacePtr picture = make_picture(width, height);
    if (!picture)
        return nullptr;
    std::unique_ptr<SdlTexture> t = from_png(std::move(source), std::move(picture), owner);
    t->m_editable = true;
    return t;
}

std::unique_ptr<SdlTexture> SdlTexture::from_packed(std::string source, Vec2 natural_size, std::vector<PackedPart> parts,
                                                    const void* owner) {
    std::unique_ptr<SdlTexture> t(new SdlTexture());
    t->m_source = std::move(source);
    t->m_natural = natural_size;
    t->m_parts = std::move(parts);
    t->m_owner = owner;
    return t;
}

// An exact size wins at once, then the smallest part that covers both sides, then the largest
// there is; without parts the result is null. With squares of 32, 64 and 128, a request for 50 x
// 50 gets 64 and one for 200 x 200 gets 128.
const PackedPart* SdlTexture::part_for(int width, int height) const {
    const PackedPart* larger = nullptr;
    const PackedPart* largest = nullptr;
    auto area = [](const PackedPart& p) { return static_cast<long long>(p.rect.w) * p.rect.h; };
    for (const PackedPart& p : m_parts) {
        if (p.rect.w == width && p.rect.h == height)
            return &p;
        if (p.rect.w >= width && p.rect.h >= height && (!larger || area(p) < area(*larger)))
            larger = &p;
        if (!largest || area(p) > area(*largest))
            largest = &p;
    }
    return larger ? larger : largest;
}

// pitch counts pixels, not bytes, unlike the surface's own pitch. A region that reaches outside
// the picture is refused whole rather than clipped.
bool SdlTexture::update(const SDL_Rect& region, const std::uint32_t* pixels, int pitch) {
    if (!m_editable || !m_png || region.w <= 0 || region.h <= 0 || region.x < 0 || region.y < 0 ||
        region.x + region.w > m_png->w || region.y + region.h > m_png->h || !pixels || pitch < region.w)
        return false;
    for (int row = 0; row < region.h; ++row) {
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(m_png->pixels) + (region.y + row) * m_png->pitch) +
                    region.x;
        std::copy_n(pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch), region.w, dst);
    }
    if (m_native && !m_native->update(m_png.get(), region))
        m_native.reset(); // made again from the pixels when next drawn
    // These were made from the old pixels, so they are dropped and made again on demand. Raster
    // pointers handed out earlier for them end here.
    m_rasters.clear();
    return true;
}

SurfacePtr SdlTexture::rasterise(int width, int height) const {
    if (width <= 0 || height <= 0)
        return nullptr;
    SurfacePtr picture;
    if (m_png) {
        picture = make_picture(width, height);
        if (picture && !copy_stretched(m_png.get(), SDL_Rect{0, 0, m_png->w, m_png->h}, picture.get(),
                                       SDL_Rect{0, 0, width, height}))
            picture.reset();
    } else {
        // The rasteriser keeps the picture's proportions, so it draws at the larger of the two
        // scales and the result is stretched to the exact size (a no-op when the shapes agree).
        float scale = std::max(width / m_natural.x, height / m_natural.y);
        // Taking off 0.01 keeps a float error from adding a pixel: 200.00002 would otherwise round
        // up to 201.
        int w = std::max(1, static_cast<int>(std::ceil(m_natural.x * scale - 0.01f)));
        int h = std::max(1, static_cast<int>(std::ceil(m_natural.y * scale - 0.01f)));
        SDL_RWops* rw = SDL_RWFromConstMem(m_svg.data(), static_cast<int>(m_svg.size()));
        SurfacePtr raw(rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr);
        if (rw)
            SDL_RWclose(rw);
        raw = to_picture(std::move(raw));
        if (raw && (raw->w != width || raw->h != height)) {
            picture = make_picture(width, height);
            if (picture && !copy_stretched(raw.get(), SDL_Rect{0, 0, raw->w, raw->h}, picture.get(),
                                           SDL_Rect{0, 0, width, height}))
                picture.reset();
        } else {
            picture = std::move(raw);
        }
    }
    return picture;
}

SurfacePtr SdlTexture::nine_slice(const RasterKey& key) const {
    // Corners copied, edges stretched along their length, the middle both ways.
    SurfacePtr base = rasterise(key.base_width, key.base_height);
    SurfacePtr out = make_picture(key.width, key.height);
    if (!base || !out)
        return nullptr;
    // Borders are measured in the base picture and may take at most half of it, so the edges below
    // never cross.
    int src_bx = std::min(key.border_x, base->w / 2), src_by = std::min(key.border_y, base->h / 2);
    // A rectangle too small for two whole corners gets smaller ones.
    int dst_bx = std::min(src_bx, key.width / 2), dst_by = std::min(src_by, key.height / 2);
    // With a base 40 wide, a border of 10 and a target of 100, the source edges are 0, 10, 30, 40
    // and the target edges 0, 10, 90, 100: the middle 20 pixels stretch to 80.
    const int sx[4] = {0, src_bx, base->w - src_bx, base->w};
    const int sy[4] = {0, src_by, base->h - src_by, base->h};
    const int dx[4] = {0, dst_bx, key.width - dst_bx, key.width};
    const int dy[4] = {0, dst_by, key.height - dst_by, key.height};
    // The source span of a slice; a picture whose borders meet in the middle (a pill whose border
    // is half its height) has no middle to stretch, so a target taller or wider than its two
    // borders stretches the one row or column where they meet. Left empty, that band stayed
    // transparent and showed the background through the picture as a line.
    auto span = [](const int (&edges)[4], int index, int size) {
        // For a base 20 high with a border of 10 the edges are 0, 10, 10, 20; the empty middle
        // becomes the single row 9.
        int from = edges[index], length = edges[index + 1] - edges[index];
        if (index == 1 && length <= 0) {
            from = std::clamp(edges[1] - 1, 0, std::max(0, size - 1));
            length = size > 0 ? 1 : 0;
        }
        return std::pair{from, length};
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            auto [x, w] = span(sx, i, base->w);
            auto [y, h] = span(sy, j, base->h);
            // Empty bands, such as the corner columns when border_x is 0, are passed on as well,
            // so copy_stretched must accept them or the whole picture fails.
            if (!copy_stretched(base.get(), SDL_Rect{x, y, w, h}, out.get(),
                                SDL_Rect{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}))
                return nullptr;
        }
    }
    return out;
}

SdlRaster* SdlTexture::find(const RasterKey& key, std::uint64_t frame) {
    for (Entry& e : m_rasters) {
        if (e.key == key) {
            e.raster->last_used = frame;
            return e.raster.get();
        }
    }
    return nullptr;
}

// Does not check for an existing raster, so callers try find() first. A failure is logged once per
// texture, as a broken picture would otherwise log on every draw. The returned pointer lasts until
// the raster is evicted, trimmed or dropped by update().
SdlRaster* SdlTexture::make(SDL_Renderer* renderer, const RasterKey& key, std::uint64_t frame,
                            RasterOptions options, RasterStats& stats) {
    SurfacePtr picture = key.border_x > 0 || key.border_y > 0 ? nine_slice(key) : rasterise(key.width, key.height);
    if (!picture) {
        if (!m_logged_failure) {
            m_logged_failure = true;
            log_warning("texture '{}': cannot rasterise it at {} x {} pixels ({}); drawing nothing in its place",
                        m_source, key.width, key.height, SDL_GetError());
        }
        return nullptr;
    }
    std::unique_ptr<SdlRaster> raster = SdlRaster::create(renderer, picture.get(), options);
    if (!raster) {
        if (!m_logged_failure) {
            m_logged_failure = true;
            log_warning("texture '{}': the renderer refused a {} x {} picture ({}); drawing nothing in its place",
                        m_source, key.width, key.height, SDL_GetError());
        }
        return nullptr;
    }
    ++stats.made;
    raster->last_used = frame;
    if (m_rasters.size() >= kMaxRastersPerTexture) {
        auto oldest = std::min_element(m_rasters.begin(), m_rasters.end(), [](const Entry& a, const Entry& b) {
            return a.raster->last_used < b.raster->last_used;
        });
        m_rasters.erase(oldest);
    }
    m_rasters.push_back({key, std::move(raster)});
    return m_rasters.back().raster.get();
}

// The second value of the result tells whether the raster has exactly the size asked for; when it
// is false the caller has to scale it.
SdlTexture::Found SdlTexture::raster(SDL_Renderer* renderer, const RasterKey& key, std::uint64_t frame,
                                     RasterOptions options, RasterStats& stats) {
    if (m_editable && key.border_x == 0 && key.border_y == 0) {
        if (!m_native) {
            m_native = SdlRaster::create_editable(renderer, m_png.get());
            if (!m_native) {
                if (!m_logged_failure) {
                    m_logged_failure = true;
                    log_warning("texture '{}': the renderer refused a {} x {} picture ({}); drawing nothing in its place",
                                m_source, m_png->w, m_png->h, SDL_GetError());
                }
                return {};
            }
            ++stats.made;
        }
        m_native->last_used = frame;
        return {m_native.get(), key.width == m_png->w && key.height == m_png->h};
    }
    if (SdlRaster* r = find(key, frame))
        return {r, true};
    // The first miss of a new frame turns the last list into the previous one, but only if that
    // list is from the frame just before; older misses say nothing about movement.
    if (m_miss_frame != frame) {
        if (m_miss_frame + 1 == frame)
            m_previous_misses.swap(m_misses);
        else
            m_previous_misses.clear();
        m_misses.clear();
        m_miss_frame = frame;
    }
    // A size counts as moving when the frame before had misses but not this one. If the width goes
    // 100, 103, 103 over three frames, the first is made exactly, the second is served by a raster
    // 112 wide, and the third finds itself among the previous misses and is made exactly.
    bool moving = !m_previous_misses.empty() &&
                  std::find(m_previous_misses.begin(), m_previous_misses.end(), key) == m_previous_misses.end();
    m_misses.push_back(key);
    if (moving) {
        RasterKey near = key;
        near.width = round_up(key.width);
        near.height = round_up(key.height);
        if (SdlRaster* r = find(near, frame))
            return {r, near == key};
        if (SdlRaster* r = make(renderer, near, frame, options, stats))
            return {r, near == key};
        return {};
    }
    return {make(renderer, key, frame, options, stats), true};
}

// Drops only the renderer's pictures; the source stays, so a later draw can make them again.
void SdlTexture::trim(std::uint64_t unused_since) {
    if (m_native && m_native->last_used < unused_since)
        m_native.reset();
    std::erase_if(m_rasters, [&](const Entry& e) { return e.raster->last_used < unused_since; });
}

std::size_t SdlTexture::bytes() const {
    std::size_t total = m_native ? m_native->bytes() : 0;
    for (const Entry& e : m_rasters)
        total += e.raster->bytes() + e.raster->encoded_bytes();
    return total;
}

} // namespace engine
