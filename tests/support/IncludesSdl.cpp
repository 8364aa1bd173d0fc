// Compiled by the build test that checks the SDL fence: both spellings must stop there.
#include <SDL2/SDL.h>
#include <SDL_mixer.h>
