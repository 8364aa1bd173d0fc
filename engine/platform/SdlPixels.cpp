/*
 * Allocates and converts the 32-bit surfaces and textures the renderer draws from, and copies
 * pixels between them, either replacing the destination's alpha or merging with it. The functions
 * share no state, and failed allocations and conversions come back as null. Compositing reads raw
 * 32-bit pixels, so both surfaces must already be in the picture format, which to_picture
 * provides.
 */
#include "engine/platform/SdlPixels.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

PixelBuffer::PixelBuffer(std::size_t bytes) {
#if defined(__linux__)
    constexpr std::size_t huge = 2u << 20;
    // Rounded up because aligned_alloc wants a multiple of the alignment: 3 MiB becomes 4 MiB.
    std::size_t rounded = (bytes + huge - 1) / huge * huge;
    m_data = std::aligned_alloc(huge, rounded);
    if (m_data)
        madvise(m_data, rounded, MADV_HUGEPAGE); // a hint: without huge pages it still works
#else
    m_data = std::malloc(bytes);
#endif
}

PixelBuffer::~PixelBuffer() { std::free(m_data); }

SDL_Texture* make_texture(SDL_Renderer* renderer, SDL_TextureAccess access, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, kPictureFormat, access, width, height);
    if (texture)
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SurfacePtr make_picture(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat));
    if (s)
        SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

SurfacePtr to_picture(SurfacePtr surface) {
    if (!surface || surface->format->format == kPictureFormat)
        return surface;
    // The surface passed in is freed on return, even when the conversion fails and gives null.
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface.get(), kPictureFormat, 0));
}

bool copy_stretched(SDL_Surface* src, const SDL_Rect& src_rect, SDL_Surface* dst, const SDL_Rect& dst_rect) {
    if (src_rect.w <= 0 || src_rect.h <= 0 || dst_rect.w <= 0 || dst_rect.h <= 0)
        return true;
    SDL_BlendMode old;
    SDL_GetSurfaceBlendMode(src, &old);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    // Copies, because SDL takes non-const rectangles and the blit writes the clipped result back
    // into the destination one.
    SDL_Rect s = src_rect, d = dst_rect;
    int rc = (s.w == d.w && s.h == d.h) ? SDL_BlitSurface(src, &s, dst, &d) : SDL_SoftStretchLinear(src, &s, dst, &d);
    SDL_SetSurfaceBlendMode(src, old);
    return rc == 0;
}

void composite_over(const SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
    for (int py = y0; py < y1; ++py) {
        // Rows step by pitch, which may exceed the width times 4.
        const Uint32* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + (py - y) * src->pitch);
        Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + py * dst->pitch);
        for (int px = x0; px < x1; ++px) {
            Uint32 sp = s[px - x];
            Uint32 sa = sp >> 24;
            if (sa == 0)
                continue;
            Uint32& dp = d[px];
            Uint32 da = dp >> 24;
            if (sa == 255 || da == 0) {
                dp = sp;
                continue;
            }
            // out_a = sa + da (1 - sa); out_c = (sc sa + dc da (1 - sa)) / out_a, in 0..255 steps.
            Uint32 dw = da * (255 - sa) / 255;
            // Between 1 and 255, since sa is at least 1 here, so the division below is never by
            // zero. Half-transparent over half-transparent: sa = da = 128 gives dw = 63 and oa =
            // 191.
            Uint32 oa = sa + dw;
            auto channel = [&](int shift) {
                Uint32 sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                // Adding oa / 2 rounds to nearest: with those alphas, 255 over 0 gives 32735 / 191
                // = 171.
                return ((sc * sa + dc * dw + oa / 2) / oa) << shift;
            };
            dp = (oa << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

} // namespace engine
