// Frame time. The frame loop advances it once per frame; game code reads it.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static Time& instance();

    float delta_time() const { return m_delta; }                // scaled
    float unscaled_delta_time() const { return m_unscaled_delta; }
    double time() const { return m_time; }                      // scaled seconds since start-up
    double unscaled_time() const { return m_unscaled_time; }    // real seconds since start-up
    double realtime_since_startup() const { return m_unscaled_time; }
    float time_scale() const { return m_time_scale; }
    void set_time_scale(float scale) { m_time_scale = scale < 0 ? 0 : scale; }
    int target_frame_rate() const { return m_target_frame_rate; }
    void set_target_frame_rate(int fps) { m_target_frame_rate = fps; }
    std::uint64_t frame_count() const { return m_frame; }

    // Called by the frame loop at the start of each frame with the real time that passed.
    void begin_frame(double real_dt);
    void reset();

private:
    float m_delta = 0;
    float m_unscaled_delta = 0;
    double m_time = 0;
    double m_unscaled_time = 0;
    float m_time_scale = 1;
    int m_target_frame_rate = 60;
    std::uint64_t m_frame = 0;
};

inline Time& time() { return Time::instance(); }

} // namespace engine
