#include "engine/platform/SdlPage.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlPixels.h"

#include <SDL2/SDL_image.h>

namespace engine {

SdlRaster* SdlPage::raster(SDL_Renderer* renderer, SDL_Surface* canvas, RasterOptions options,
                           std::uint64_t frame) {
    m_last_used = frame;
    if (m_raster || m_failed)
        return m_raster.get();
    // Through SDL, which also reaches the pages packed inside an Android app.
    SurfacePtr picture(IMG_Load(m_file.c_str()));
    // The raster converts RGBA (as PNG pages load) itself, straight into its texture.
    if (picture && picture->format->format != SDL_PIXELFORMAT_ABGR8888)
        picture = to_picture(std::move(picture));
    if (!picture) {
        m_failed = true;
        log_warning(
            "sprite page '{}' is missing or not a readable PNG ({}); its sprites are rasterised from their "
            "files",
            m_file, IMG_GetError());
        return nullptr;
    }
    // A page is far larger than any one picture on it: an opacity plan of the whole page would
    // cost more to walk than it saves, and a page of backgrounds alone is copied, never blended.
    options.plan = false;
    options.direct_blit = options.direct_blit && !m_opaque;
    SDL_Surface* decoded = picture.get();
    m_raster = SdlRaster::create(renderer, decoded, options, &picture);
    if (!m_raster) {
        m_failed = true;
        log_warning(
            "sprite page '{}': the renderer refused a {} x {} picture ({}); its sprites are rasterised "
            "from their files",
            m_file, decoded->w, decoded->h, SDL_GetError());
        return nullptr;
    }
    picture.reset();
    if (options.direct_blit)
        m_raster->encode_for(canvas);
    m_bytes = m_raster->bytes() + m_raster->encoded_bytes();
    ++m_loads;
    return m_raster.get();
}

} // namespace engine
