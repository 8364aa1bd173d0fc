// A packed atlas page as the SDL backend keeps it: the PNG decoded and uploaded as one raster when a
// picture on it is first drawn, and given back when none has been drawn for a while (the pop-up
// that used it closed, the game it belonged to was left). The next draw loads it again.
#pragma once

#include "engine/platform/SdlRaster.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class SdlPage {
public:
    // opaque: every picture on the page is opaque, so no copy is kept for blending.
    SdlPage(std::string file, bool opaque) : m_file(std::move(file)), m_opaque(opaque) {}

    // The page's raster, loaded on first use; none when the file is missing or broken (logged
    // once: the caller then draws the pictures from their source files).
    // canvas: the surface direct blits go to (none in a window).
    SdlRaster* raster(SDL_Renderer* renderer, SDL_Surface* canvas, RasterOptions options,
                      std::uint64_t frame);
    bool failed() const { return m_failed; }
    bool resident() const { return m_raster != nullptr; }
    std::uint64_t last_used() const { return m_last_used; }
    // Pixel memory held for it (the texture and any copy for direct blits).
    std::size_t bytes() const { return m_raster ? m_bytes : 0; }
    std::uint64_t loads() const { return m_loads; }
    const std::string& file() const { return m_file; }

    void release() { m_raster.reset(); }

private:
    std::string m_file;
    bool m_opaque = false;
    bool m_failed = false;
    std::unique_ptr<SdlRaster> m_raster;
    std::size_t m_bytes = 0;
    std::uint64_t m_last_used = 0;
    std::uint64_t m_loads = 0;
};

} // namespace engine
