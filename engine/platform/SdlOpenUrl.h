// Opening an address in the system's browser or store app, through SDL.
#pragma once

#include <string>

namespace engine::platform {

// True when the system accepted the address; otherwise error says why.
bool sdl_open_url(const std::string& url, std::string& error);

} // namespace engine::platform
