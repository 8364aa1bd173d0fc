// Surface helpers shared by the SDL render backend. Every picture the backend keeps is ARGB8888,
// the canvas' own format, so that blits never convert pixels.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <memory>

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// Pixel memory for a large surface that lives as long as the surface. On Linux it asks for huge
// pages: the software renderer walks the 8 MB canvas row by row, and each row of a 1080-pixel
// canvas lies on a different 4 KB page.
class PixelBuffer {
public:
    explicit PixelBuffer(std::size_t bytes);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    void* data() const { return m_data; }

private:
    void* m_data = nullptr;
};

// A texture in the picture format with linear scaling: the window's canvas target
// (SDL_TEXTUREACCESS_TARGET) and textures whose pixels change at run time
// (SDL_TEXTUREACCESS_STREAMING). None (SDL's error set) when the renderer refuses.
SDL_Texture* make_texture(SDL_Renderer* renderer, SDL_TextureAccess access, int width, int height);

// A fully transparent picture; none (SDL's error set) when out of memory or the size is not positive.
SurfacePtr make_picture(int width, int height);
// The surface in the picture format: itself when it already is, otherwise a converted copy.
SurfacePtr to_picture(SurfacePtr surface);
// Copies src_rect of src into dst_rect of dst, stretching with linear filtering when the sizes
// differ; alpha is copied, not blended.
bool copy_stretched(SDL_Surface* src, const SDL_Rect& src_rect, SDL_Surface* dst, const SDL_Rect& dst_rect);
// Draws src over dst at (x, y) with straight (not premultiplied) alpha, which is what SDL's own
// blend gets wrong when the destination is transparent (it darkens edges towards black).
void composite_over(const SDL_Surface* src, SDL_Surface* dst, int x, int y);

} // namespace engine
