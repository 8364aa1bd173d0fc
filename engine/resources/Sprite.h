// A sprite: one picture of a sprite atlas, addressed by the atlas path and its name.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/PackedPicture.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Texture;

struct Sprite {
    std::string atlas;          // e.g. "MG_SpriteAltas/MG_MenuPanel"
    std::string name;           // e.g. "MG_Sprite_Reward_Gold"
    std::filesystem::path file; // the SVG or PNG behind it
    Vec2 size;                  // natural size in canvas units
    float border = 0;           // corner size for sliced drawing (0: not sliceable)
    PackedPicture packed;       // its pictures in the atlas's packed pages; empty: drawn from the file

    // The device texture, loaded on first use through the current render device (from the packed
    // pages where the atlas has them, otherwise from the file); none headless without a device or
    // when the file is bad (logged once). A new device loads it again.
    const Texture* texture() const;

private:
    mutable const Texture* m_texture = nullptr;
    mutable bool m_tried = false;
    mutable std::uint64_t m_device_generation = 0; // the device the texture came from
};

} // namespace engine
