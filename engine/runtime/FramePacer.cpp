#include "engine/runtime/FramePacer.h"

namespace engine {

void FramePacer::set_target_frame_rate(int fps) {
    if (fps != m_fps)
        m_due.reset(); // a new rate, a new schedule
    m_fps = fps;
}

FramePacer::Clock::duration FramePacer::sleep_after_frame(Clock::time_point frame_began, Clock::time_point now) {
    if (m_fps <= 0) {
        m_due.reset();
        return Clock::duration::zero();
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_fps));
    // The first frame sets the schedule; a frame that began well after it was due (a stall, a
    // frame slower than a period) restarts it from its own start.
    if (!m_due || frame_began - *m_due >= period)
        m_due = frame_began;
    Clock::time_point next = *m_due + period;
    m_due = next;
    if (now >= next)
        return Clock::duration::zero();
    return next - now;
}

} // namespace engine
