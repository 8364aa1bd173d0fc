#include "engine/platform/SdlRaster.h"

#include <algorithm>

namespace engine {

namespace {

// The bounding box of the pixels with any alpha; empty when there are none. Counts them too.
SDL_Rect visible_bounds(const SDL_Surface* s, std::size_t& visible) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    visible = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x) {
            if (row[x] >> 24) {
                ++visible;
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0)
        return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Below this many pixels a picture is always one copy: the parts would cost more calls than the
// pixels they save.
constexpr int kPlanMinPixels = 40 * 40;
} // namespace

namespace {

bool software_renderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// 32-bit pictures with alpha in the top byte: ours, and what the PNG loader gives.
bool straight_32(const SDL_Surface* picture) {
    return picture->format->format == kPictureFormat || picture->format->format == SDL_PIXELFORMAT_ABGR8888;
}

// A streaming texture holding the picture, for a software renderer, which keeps a streaming
// texture's pixels as one surface and hands them out when it is locked. The picture's pixels are
// converted straight into it: no picture of our own format is made on the way.
SDL_Texture* readable_texture(SDL_Renderer* renderer, SDL_Surface* picture) {
    if (!straight_32(picture) || !software_renderer(renderer))
        return nullptr;
    SDL_Texture* texture = make_texture(renderer, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
    if (!texture)
        return nullptr;
    bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        ok = SDL_ConvertPixels(picture->w, picture->h, picture->format->format, picture->pixels, picture->pitch,
                               kPictureFormat, pixels, pitch) == 0;
        SDL_UnlockTexture(texture);
    }
    if (locked)
        SDL_UnlockSurface(picture);
    if (!ok) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

} // namespace

std::unique_ptr<SdlRaster> SdlRaster::create(SDL_Renderer* renderer, SDL_Surface* picture, RasterOptions options,
                                             SurfacePtr* spare) {
    SDL_Texture* texture = options.readable ? readable_texture(renderer, picture) : nullptr;
    bool readable = texture != nullptr;
    if (!texture && picture->format->format != kPictureFormat) {
        // The renderer would keep the picture's own channel order, which it copies more slowly.
        SurfacePtr ours(SDL_ConvertSurfaceFormat(picture, kPictureFormat, 0));
        if (ours)
            texture = SDL_CreateTextureFromSurface(renderer, ours.get());
    } else if (!texture) {
        texture = SDL_CreateTextureFromSurface(renderer, picture);
    }
    if (!texture)
        return nullptr;
    std::unique_ptr<SdlRaster> r(new SdlRaster());
    r->m_texture = texture;
    r->m_readable = readable;
    r->m_width = picture->w;
    r->m_height = picture->h;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    r->m_content = {0, 0, picture->w, picture->h};
    if (straight_32(picture)) {
        bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
        r->m_content = visible_bounds(picture, r->m_visible_pixels);
        if (locked)
            SDL_UnlockSurface(picture);
    }
    if (options.direct_blit && spare && *spare && spare->get() == picture && straight_32(picture)) {
        // SDL encodes a picture for the canvas' format whatever its own: the picture itself will do.
        r->m_encoded = std::move(*spare);
        SDL_SetSurfaceBlendMode(r->m_encoded.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(r->m_encoded.get(), 1);
    } else if (options.direct_blit) {
        r->m_encoded.reset(SDL_ConvertSurfaceFormat(picture, kPictureFormat, 0));
        if (r->m_encoded) {
            SDL_SetSurfaceBlendMode(r->m_encoded.get(), SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceRLE(r->m_encoded.get(), 1); // encoded on its first blit
        }
    }
    if (options.plan && picture->w * picture->h >= kPlanMinPixels && picture->format->format == SDL_PIXELFORMAT_ARGB8888) {
        bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
        r->m_plan = OpacityPlan::build(static_cast<const std::uint32_t*>(picture->pixels), picture->w, picture->h,
                                       picture->pitch / 4, picture->w >= 128 && picture->h >= 128 ? 16 : 8);
        if (locked)
            SDL_UnlockSurface(picture);
        r->m_opaque = r->m_plan.fully_opaque();
        r->m_use_plan = r->m_plan.pays_off() && !r->m_opaque;
    }
    return r;
}

std::unique_ptr<SdlRaster> SdlRaster::create_editable(SDL_Renderer* renderer, SDL_Surface* picture) {
    SDL_Texture* texture = make_texture(renderer, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
    if (!texture)
        return nullptr;
    std::unique_ptr<SdlRaster> r(new SdlRaster());
    r->m_texture = texture;
    r->m_width = picture->w;
    r->m_height = picture->h;
    r->m_editable = true;
    r->m_content = {0, 0, picture->w, picture->h};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (!r->update(picture, r->m_content))
        return nullptr;
    return r;
}

void SdlRaster::encode_for(SDL_Surface* canvas) {
    if (!m_encoded || !canvas || (m_content.x == 0 && m_content.y == 0))
        return;
    SDL_Rect clip;
    SDL_GetClipRect(canvas, &clip);
    SDL_SetClipRect(canvas, nullptr);
    SDL_Rect src{0, 0, 1, 1}; // above or left of every visible pixel: transparent
    SDL_Rect dst{0, 0, 1, 1};
    SDL_BlitSurface(m_encoded.get(), &src, canvas, &dst);
    SDL_SetClipRect(canvas, &clip);
}

const std::uint32_t* SdlRaster::lock_pixels(int& stride) {
    void* pixels = nullptr;
    int pitch = 0;
    if (!m_readable || SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0)
        return nullptr;
    stride = pitch / 4;
    return static_cast<const std::uint32_t*>(pixels);
}

void SdlRaster::unlock_pixels() {
    if (m_readable)
        SDL_UnlockTexture(m_texture);
}

bool SdlRaster::update(SDL_Surface* picture, const SDL_Rect& part) {
    const auto* first = static_cast<const Uint8*>(picture->pixels) + part.y * picture->pitch + part.x * 4;
    return SDL_UpdateTexture(m_texture, &part, first, picture->pitch) == 0;
}

SdlRaster::~SdlRaster() {
    if (m_texture)
        SDL_DestroyTexture(m_texture);
}

void SdlRaster::apply(Tint tint, bool blend) {
    if (tint.r != m_tint.r || tint.g != m_tint.g || tint.b != m_tint.b)
        SDL_SetTextureColorMod(m_texture, tint.r, tint.g, tint.b);
    if (tint.a != m_tint.a)
        SDL_SetTextureAlphaMod(m_texture, tint.a);
    m_tint = tint;
    if (blend != m_blend) {
        SDL_SetTextureBlendMode(m_texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        m_blend = blend;
    }
}

void SdlRaster::copy(const RasterTarget& target, const SDL_Rect& part, int x, int y, Tint tint) {
    SDL_Renderer* renderer = target.renderer;
    if (m_encoded && target.canvas && tint.none()) {
        SDL_Rect src;
        if (!SDL_IntersectRect(&part, &m_content, &src))
            return;
        SDL_Rect dst{x + src.x - part.x, y + src.y - part.y, src.w, src.h};
        // Whatever the renderer still has queued was drawn before this and must land first.
        SDL_RenderFlush(renderer);
        SDL_SetClipRect(target.canvas, target.clip);
        SDL_BlitSurface(m_encoded.get(), &src, target.canvas, &dst);
        return;
    }
    if (!m_use_plan) {
        SDL_Rect src;
        if (!SDL_IntersectRect(&part, &m_content, &src))
            return;
        // An opaque picture at full alpha is copied: the same pixels, a fraction of the work.
        apply(tint, !(m_opaque && tint.a == 255));
        SDL_Rect dst{x + src.x - part.x, y + src.y - part.y, src.w, src.h};
        SDL_RenderCopy(renderer, m_texture, &src, &dst);
        return;
    }
    // Parts never overlap, so all copies go first and all blends after: two switches of the
    // blend mode per picture instead of one per part.
    bool can_copy = tint.a == 255;
    for (int pass = 0; pass < 2; ++pass) {
        bool copying = pass == 0;
        if (copying && !can_copy)
            continue;
        bool applied = false;
        for (const PlanRect& p : m_plan.rects()) {
            if (can_copy && p.opaque != copying)
                continue;
            int x0 = std::max(p.x, part.x), y0 = std::max(p.y, part.y);
            int x1 = std::min(p.x + p.width, part.x + part.w), y1 = std::min(p.y + p.height, part.y + part.h);
            if (x0 >= x1 || y0 >= y1)
                continue;
            if (!applied) {
                apply(tint, !copying);
                applied = true;
            }
            SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
            SDL_Rect dst{x + x0 - part.x, y + y0 - part.y, src.w, src.h};
            SDL_RenderCopy(renderer, m_texture, &src, &dst);
        }
    }
}

void SdlRaster::copy_part(const RasterTarget& target, const SDL_Rect& part, int x, int y, Tint tint, bool opaque) {
    if (!opaque || tint.a != 255) {
        copy(target, part, x, y, tint);
        return;
    }
    apply(tint, false);
    SDL_Rect dst{x, y, part.w, part.h};
    SDL_RenderCopy(target.renderer, m_texture, &part, &dst);
}

void SdlRaster::copy_scaled(SDL_Renderer* renderer, const SDL_Rect& part, const SDL_Rect& target, Tint tint,
                            bool nearest) {
    apply(tint, true);
    if (nearest != m_nearest) {
        // The software renderer reads the scale mode when it runs a queued copy, not when the
        // copy was queued: what is queued must run first.
        SDL_RenderFlush(renderer);
        SDL_SetTextureScaleMode(m_texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        m_nearest = nearest;
    }
    SDL_RenderCopy(renderer, m_texture, &part, &target);
}

void SdlRaster::prepare_geometry() { apply(Tint{}, true); }

} // namespace engine
