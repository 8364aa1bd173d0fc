/*
 * Advances a scaled and a real clock together once per frame, counting a negative step as zero so
 * neither runs backwards.
 */
#include "engine/core/Time.h"

namespace engine {

Time& Time::instance() {
    static Time t;
    return t;
}

void Time::begin_frame(double real_dt) {
    if (real_dt < 0)
        real_dt = 0;
    ++m_frame;
    m_unscaled_delta = static_cast<float>(real_dt);
    m_delta = static_cast<float>(real_dt * m_time_scale);
    m_unscaled_time += real_dt;
    m_time += real_dt * m_time_scale;
}

// Also restores scale 1, frame rate 60 and frame count 0.
void Time::reset() { *this = Time(); }

} // namespace engine
