/*
 * Holds one shared device pointer and a counter that moves on every set, even when the same
 * pointer is set again.
 */
#include "engine/render/CurrentDevice.h"

namespace engine {

namespace {
RenderDevice* g_device = nullptr;
std::uint64_t g_generation = 0;
} // namespace

RenderDevice* current_render_device() { return g_device; }

void set_current_render_device(RenderDevice* device) {
    g_device = device;
    ++g_generation;
}

std::uint64_t render_device_generation() { return g_generation; }

} // namespace engine
