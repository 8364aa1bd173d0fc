// Holds a texture made from pixels at run time and gives it back to its device when it goes.
// A holder made through the current device notices when that device has been replaced (its
// textures went with it) and then gives nothing back.
#pragma once

#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <string>

namespace engine {

class PixelTexture {
public:
    PixelTexture() = default;
    // Through the current render device; empty headless without one (game logic still runs).
    static PixelTexture create(const std::string& name, int width, int height);
    // Through a given device, which must outlive the holder (benchmarks, device tests).
    static PixelTexture create(RenderDevice& device, const std::string& name, int width, int height);

    ~PixelTexture() { reset(); }
    PixelTexture(PixelTexture&& other) noexcept { *this = std::move(other); }
    PixelTexture& operator=(PixelTexture&& other) noexcept;
    PixelTexture(const PixelTexture&) = delete;
    PixelTexture& operator=(const PixelTexture&) = delete;

    // None when empty or when the device it came from has been replaced.
    const Texture* texture() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    explicit operator bool() const { return texture() != nullptr; }

    // Copies new pixels into a region (see RenderDevice::update_texture); false when empty.
    bool upload(const PixelRect& region, const std::uint32_t* pixels, int pitch);
    void reset();

private:
    bool device_alive() const;

    RenderDevice* m_device = nullptr;
    const Texture* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_tracks_current = false;       // made through the current device
    std::uint64_t m_generation = 0;      // that device's generation
};

} // namespace engine
