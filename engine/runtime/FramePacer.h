// Paces a window's frames to the target frame rate. Frames are due on a fixed schedule (one
// period apart) and the loop sleeps until the next one is due, so the rate holds whatever each
// frame costs. Where the driver waits for the display in its present (vsync), the schedule and
// the display tick at the same rate and the loop hardly sleeps; where it does not (a virtual
// display, a GL driver drawing in software), the sleep keeps a cheap frame from running again
// at once and keeping a core busy.
#pragma once

#include <chrono>
#include <optional>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // 0 or less: no pacing (every frame right after the last).
    void set_target_frame_rate(int fps);
    int target_frame_rate() const { return m_fps; }

    // Called when a frame has been presented, with the time it began and the time now: how long
    // to sleep before the next one begins. A frame that ran late is followed at once; one that
    // ran later than a whole period starts the schedule again from now rather than rushing the
    // missed frames through.
    Clock::duration sleep_after_frame(Clock::time_point frame_began, Clock::time_point now);

private:
    int m_fps = 0;
    std::optional<Clock::time_point> m_due; // when the last frame was due
};

} // namespace engine
