/*
 * Caches rasterised pictures by texture address and pixel size, with m_bytes kept equal to the sum
 * of the entries' sizes. A returned surface stays the cache's own, so a later find, trim or forget
 * may drop it.
 */
#include "engine/platform/SdlUprightPictures.h"

#include "engine/platform/SdlTexture.h"

#include <algorithm>

namespace engine {

const SDL_Surface* SdlUprightPictures::find(const SdlTexture& texture, int width, int height, std::uint64_t frame) {
    Key key{&texture, width, height};
    if (auto it = m_pictures.find(key); it != m_pictures.end()) {
        it->second.last_used = frame;
        return it->second.surface.get();
    }
    SurfacePtr picture = to_picture(texture.rasterise(width, height));
    // A failure is not stored, so the next call rasterises again.
    if (!picture || picture->w != width || picture->h != height || SDL_MUSTLOCK(picture.get()))
        return nullptr;
    std::size_t bytes = static_cast<std::size_t>(picture->pitch) * static_cast<std::size_t>(picture->h);
    // Stops once the map is empty, so a picture larger than the whole limit is still kept, alone.
    while (m_bytes + bytes > kMaxBytes && !m_pictures.empty()) {
        auto oldest = std::min_element(m_pictures.begin(), m_pictures.end(), [](const auto& a, const auto& b) {
            return a.second.last_used < b.second.last_used;
        });
        // Read before the erase, which invalidates the iterator.
        m_bytes -= oldest->second.bytes;
        m_pictures.erase(oldest);
    }
    m_bytes += bytes;
    return m_pictures.emplace(key, Picture{std::move(picture), frame, bytes}).first->second.surface.get();
}

void SdlUprightPictures::forget(const void* texture) {
    std::erase_if(m_pictures, [&](const auto& e) {
        // Compares only the address, never reading the texture, and matches its every size.
        if (e.first.texture != texture)
            return false;
        m_bytes -= e.second.bytes;
        return true;
    });
}

void SdlUprightPictures::trim(std::uint64_t unused_since) {
    std::erase_if(m_pictures, [&](const auto& e) {
        // With unused_since 100, a picture last used in frame 100 stays and one from 99 goes.
        if (e.second.last_used >= unused_since)
            return false;
        m_bytes -= e.second.bytes;
        return true;
    });
}

} // namespace engine
