/*
 * Wraps SDL_OpenURL, where zero means success; error is written only on failure.
 */
#include "engine/platform/SdlOpenUrl.h"

#include <SDL.h>

namespace engine::platform {

bool sdl_open_url(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0)
        return true;
    error = SDL_GetError();
    return false;
}

} // namespace engine::platform
