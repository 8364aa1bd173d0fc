#include "engine/resources/Sprite.h"

#include "engine/render/CurrentDevice.h"
#include "engine/render/RenderDevice.h"

namespace engine {

const Texture* Sprite::texture() const {
    RenderDevice* device = current_render_device();
    if (!device)
        return nullptr;
    // A texture belongs to the device that made it; after a restart with a new device the old
    // pointer would dangle, so the generation decides whether to ask again.
    std::uint64_t generation = render_device_generation();
    if (m_tried && m_device_generation == generation)
        return m_texture;
    m_tried = true;
    m_device_generation = generation;
    m_texture = packed.empty() ? nullptr : device->load_packed(packed);
    if (!m_texture)
        m_texture = device->load_texture(file);
    return m_texture;
}

} // namespace engine
