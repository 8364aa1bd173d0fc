// The render device the game draws with, reachable from code that only holds a sprite. Headless
// tests without a device leave it empty: sprites then have no texture and game logic still runs.
#pragma once

#include <cstdint>

namespace engine {

class RenderDevice;

// None when no device has been set (or it has been cleared).
RenderDevice* current_render_device();
// The device stays owned by the caller; clear it (nullptr) before destroying the device.
void set_current_render_device(RenderDevice* device);
// Changes every time the current device is set, so holders of textures know theirs are stale.
std::uint64_t render_device_generation();

} // namespace engine
