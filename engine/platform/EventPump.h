// Turns the window's events into the engine's: mouse and touch into pointer input, minimise and
// focus changes into application notifications, closing the window into quit.
#pragma once

namespace engine {

class Application;

// Handles every pending window event. False when the window was closed.
bool pump_window_events(Application& app);

} // namespace engine
