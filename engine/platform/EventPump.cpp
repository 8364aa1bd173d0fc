/*
 * Drains SDL's event queue in one call and forwards each event that matters to the Application,
 * either as a pointer action in canvas coordinates or as an app event. Mouse and touch share one
 * path through to_canvas, so the application sees a single kind of pointer. Other events are
 * discarded, and a quit ends the loop at once.
 */
#include "engine/platform/EventPump.h"

#include "engine/render/RenderDevice.h"
#include "engine/runtime/Application.h"

#include <SDL.h>

namespace engine {

bool pump_window_events(Application& app) {
    RenderDevice* device = app.render_device();
    // Without a render device there is no mapping to the canvas, so every pointer event is
    // reported at (0, 0).
    auto to_canvas = [&](int x, int y) {
        return device ? device->window_to_canvas({static_cast<float>(x), static_cast<float>(y)}) : Vec2{};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // Events queued behind the quit stay unread, because the caller is expected to stop.
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. They are
            // skipped here and below because the finger cases already report the touch; otherwise
            // one tap would press twice.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                app.pointer(RunnerPointer::Down, to_canvas(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                app.pointer(RunnerPointer::Up, to_canvas(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                app.pointer(RunnerPointer::Move, to_canvas(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touch coordinates are 0..1 of the window.
            int w = 0, h = 0;
            if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID))
                SDL_GetWindowSize(win, &w, &h);
            // In a 1080 x 1920 window a touch at (0.5, 0.25) becomes window point (540, 480), then
            // goes through the same mapping as the mouse. If the window is not found, w and h stay
            // 0 and the point is the window's origin.
            Vec2 p = to_canvas(static_cast<int>(e.tfinger.x * static_cast<float>(w)),
                               static_cast<int>(e.tfinger.y * static_cast<float>(h)));
            app.pointer(e.type == SDL_FINGERDOWN ? RunnerPointer::Down
                        : e.type == SDL_FINGERUP ? RunnerPointer::Up
                                                 : RunnerPointer::Move,
                        p);
            break;
        }
        // Repeats are ignored, so holding the key down gives one Back.
        case SDL_KEYDOWN:
            // Android's back button arrives as AC_BACK; Escape stands for it on a desktop.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE))
                app.app_event(RunnerAppEvent::Back);
            break;
        // Going to the background and minimising both send Pause, and their opposites both send
        // Resume. Nothing here pairs them or filters repeats.
        case SDL_APP_WILLENTERBACKGROUND:
            app.app_event(RunnerAppEvent::Pause);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            app.app_event(RunnerAppEvent::Resume);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                app.app_event(RunnerAppEvent::FocusLost);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                app.app_event(RunnerAppEvent::FocusGained);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                app.app_event(RunnerAppEvent::Pause);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                app.app_event(RunnerAppEvent::Resume);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace engine
