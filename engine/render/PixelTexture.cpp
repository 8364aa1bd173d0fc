/*
 * Owns one device texture and releases it through the device that made it. Holders made through
 * the current device also remember its generation, and device_alive() checks that before the
 * texture is handed out, updated or released. Holders made through an explicit device skip the
 * check.
 */
#include "engine/render/PixelTexture.h"

#include "engine/render/CurrentDevice.h"

namespace engine {

PixelTexture PixelTexture::create(const std::string& name, int width, int height) {
    RenderDevice* device = current_render_device();
    if (!device)
        return {};
    PixelTexture t = create(*device, name, width, height);
    t.m_tracks_current = true;
    t.m_generation = render_device_generation();
    return t;
}

PixelTexture PixelTexture::create(RenderDevice& device, const std::string& name, int width, int height) {
    PixelTexture t;
    t.m_texture = device.create_texture(name, width, height);
    if (t.m_texture) {
        t.m_device = &device;
        t.m_width = width;
        t.m_height = height;
    }
    return t;
}

PixelTexture& PixelTexture::operator=(PixelTexture&& other) noexcept {
    if (this != &other) {
        // Gives back the texture held so far before its pointers are overwritten.
        reset();
        m_device = other.m_device;
        m_texture = other.m_texture;
        m_width = other.m_width;
        m_height = other.m_height;
        m_tracks_current = other.m_tracks_current;
        m_generation = other.m_generation;
        // Emptying the source leaves one owner, so its destructor does not release the texture
        // again.
        other.m_device = nullptr;
        other.m_texture = nullptr;
    }
    return *this;
}

bool PixelTexture::device_alive() const {
    // The generation is compared as well as the pointer, because a new device may sit at the old
    // one's address.
    return m_device && (!m_tracks_current ||
                        (current_render_device() == m_device && render_device_generation() == m_generation));
}

const Texture* PixelTexture::texture() const { return device_alive() ? m_texture : nullptr; }

bool PixelTexture::upload(const PixelRect& region, const std::uint32_t* pixels, int pitch) {
    if (!device_alive() || !m_texture)
        return false;
    return m_device->update_texture(m_texture, region, pixels, pitch);
}

void PixelTexture::reset() {
    // A replaced device is not called, as the pointer may no longer be valid; the fields are
    // cleared either way, so a second reset does nothing.
    if (m_texture && device_alive())
        m_device->release_texture(m_texture);
    m_device = nullptr;
    m_texture = nullptr;
    m_width = m_height = 0;
}

} // namespace engine
