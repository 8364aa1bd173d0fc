// The pixels of pictures that are blended onto the headless canvas (turned or tinted), kept per
// texture and size: the renderer's rasters hold theirs where the canvas cannot read them.
#pragma once

#include "engine/platform/SdlPixels.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class SdlTexture;

class SdlUprightPictures {
public:
    // Pictures above this many pixels stay with the renderer's triangles: their copy here would
    // cost more memory than the time it saves.
    static constexpr int kMaxPixels = 720 * 720;
    // All pictures together stay below this; the least recently drawn go first.
    static constexpr std::size_t kMaxBytes = 16u << 20;

    static bool fits(int width, int height) { return width > 0 && height > 0 && width <= kMaxPixels / height; }

    // The picture rasterised at exactly width x height, made on first use; none when it cannot be
    // (the caller falls back to the renderer).
    const SDL_Surface* find(const SdlTexture& texture, int width, int height, std::uint64_t frame);

    // Drops what was not drawn since the given frame.
    void trim(std::uint64_t unused_since);
    // Drops the pictures of a texture that is going away (its address may be reused).
    void forget(const void* texture);

    std::size_t bytes() const { return m_bytes; }
    std::size_t count() const { return m_pictures.size(); }

private:
    struct Key {
        const SdlTexture* texture;
        int width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.texture) ^ (static_cast<std::size_t>(k.width) * 40503u) ^
                   (static_cast<std::size_t>(k.height) << 20);
        }
    };
    struct Picture {
        SurfacePtr surface;
        std::uint64_t last_used = 0;
        std::size_t bytes = 0;
    };

    std::unordered_map<Key, Picture, KeyHash> m_pictures;
    std::size_t m_bytes = 0;
};

} // namespace engine
