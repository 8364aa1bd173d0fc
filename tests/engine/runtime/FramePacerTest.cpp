#include "engine/runtime/FramePacer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

namespace {

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;

// A run of frames on a made-up clock: each frame costs its work, then the loop sleeps as told
// (oversleeping by a little, as a real sleep does). Returns the sleeps asked for, in microseconds.
std::vector<long> run(FramePacer& pacer, const std::vector<long>& work_us, long oversleep_us = 0) {
    std::vector<long> sleeps;
    Clock::time_point t{};
    for (long work : work_us) {
        Clock::time_point began = t;
        t += microseconds(work);
        auto sleep = std::chrono::duration_cast<microseconds>(pacer.sleep_after_frame(began, t));
        sleeps.push_back(sleep.count());
        if (sleep.count() > 0)
            t += sleep + microseconds(oversleep_us);
    }
    return sleeps;
}

struct PacingCase {
    const char* what;
    int fps;
    std::vector<long> work_us;
    long oversleep_us;
    std::vector<long> sleeps_us; // each within a microsecond
};

class FramePacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacing, SleepsToTheSchedule) {
    const PacingCase& c = GetParam();
    FramePacer pacer;
    pacer.set_target_frame_rate(c.fps);
    std::vector<long> sleeps = run(pacer, c.work_us, c.oversleep_us);
    ASSERT_EQ(sleeps.size(), c.sleeps_us.size());
    for (std::size_t i = 0; i < sleeps.size(); ++i)
        EXPECT_NEAR(sleeps[i], c.sleeps_us[i], 1) << c.what << ", frame " << i;
}

// At 60 frames a second a period is 16 667 us.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacing,
    ::testing::Values(
        // A cheap frame (the idle menu without a GPU wait) sleeps the rest of its period.
        PacingCase{"cheap frames", 60, {2000, 2000, 2000}, 0, {14667, 14667, 14667}},
        // Where present waits for the display, the frame takes its period and nothing is left.
        PacingCase{"vsync waits", 60, {16667, 16667, 16667}, 0, {0, 0, 0}},
        // A sleep that overruns is taken off the next one: the rate holds.
        PacingCase{"oversleeping", 60, {2000, 2000, 2000}, 300, {14667, 14367, 14367}},
        // A late frame is followed at once and the schedule catches up.
        PacingCase{"one late frame", 60, {2000, 20000, 2000, 2000}, 0, {14667, 0, 11333, 14667}},
        // Later than a whole period: the schedule starts again, no burst of frames to catch up.
        PacingCase{"a stall", 60, {2000, 50000, 2000, 2000}, 0, {14667, 0, 14667, 14667}},
        PacingCase{"30 a second", 30, {5000, 5000}, 0, {28333, 28333}},
        // No target: every frame right after the last.
        PacingCase{"unpaced", 0, {2000, 2000}, 0, {0, 0}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(FramePacer, ANewRateStartsANewSchedule) {
    FramePacer pacer;
    pacer.set_target_frame_rate(60);
    Clock::time_point t{};
    auto first = std::chrono::duration_cast<microseconds>(pacer.sleep_after_frame(t, t + microseconds(1000)));
    EXPECT_NEAR(first.count(), 15667, 1);
    pacer.set_target_frame_rate(30);
    // The frame that began 40 ms later is not measured against the old 60-a-second schedule.
    Clock::time_point began = t + microseconds(40000);
    auto sleep = std::chrono::duration_cast<microseconds>(pacer.sleep_after_frame(began, began + microseconds(1000)));
    EXPECT_NEAR(sleep.count(), 32333, 1);
}

} // namespace
