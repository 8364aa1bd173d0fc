// The three-reel motion shared by the slot machine, the dice slot machine and Plinko's slot strip:
// each reel image scrolls its strip texture, stops after its spin time and settles on its stop.
//
// How a panel uses it (inside its spin routine):
//
//   std::array<float, 3> stops = ...;          // MG_SlotReels::PickLossStops, or three equal offsets
//   m_reels.Start({img_L, img_M, img_R}, stops, finalOffsetX);
//   co_await engine::next_frame();
//   while (!m_reels.Step(engine::time().unscaled_delta_time()))
//       co_await engine::next_frame();
//   // every reel now rests exactly on its stop
//
// Start only records where each reel stands; the first Step runs one frame later, as the reels
// always have. The spin times (2, 3, 4) run on a timer at twice real time, so the reels leave their
// scroll after 1.0, 1.5 and 2.0 s; the overshoot and return that follow are counted in frames
// (about 10 out to 0.0225 of the strip beyond the stop and 5 back), whatever the frame time.
// A missing reel image is logged once at Start; the motion and its end run all the same, so the
// spin is still paid.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {
class Image;
}

namespace VevozuVuzeve::UI {

class MG_SlotReels {
public:
    static constexpr int ReelCount = 3;
    static constexpr std::array<double, ReelCount> SpinTimes = {2.0, 3.0, 4.0};
    static constexpr double TimerRate = 2.0;   // the spin timer runs at twice real time
    static constexpr double ScrollSpeed = 2.6; // strip heights per second while spinning

    enum class Phase { Spinning, Overshoot, Return, Stopped };

    // Shows the same symbol on every reel (the picture at rest).
    static void ShowAll(const std::array<engine::Image*, ReelCount>& reels, float offsetY, float offsetX);

    // Stops of a losing spin over a symbol table in its insertion order: i and n are drawn, then j
    // (drawn again while it equals i when i and n are equal), so three equal symbols never show.
    static std::array<float, ReelCount> PickLossStops(std::span<const float> offsets);
    // Stops of a near miss: "777" on the left and middle, any other symbol of the table on the right.
    static std::array<float, ReelCount> PickNearMissStops(std::span<const float> offsets, float sevenOffset);

    // Begins a spin from where each reel stands now. `context` names the caller in the log line
    // of a missing reel image.
    void Start(const std::array<engine::Image*, ReelCount>& reels, const std::array<float, ReelCount>& stops,
               float offsetX, std::string_view context = "MG_SlotReels");

    // One frame of motion with the frame's unscaled time. Returns true once every reel rests on its
    // stop (and keeps returning true). A negative or non-finite frame time counts as 0.
    bool Step(float unscaledDeltaTime);

    bool AllStopped() const;
    bool Started() const { return m_started; }
    Phase ReelPhase(int reel) const { return m_reels[index(reel)].phase; }
    float ReelOffset(int reel) const { return m_reels[index(reel)].offset; }
    float ReelStop(int reel) const { return m_reels[index(reel)].stop; }

private:
    // The overshoot moves in whole steps of this size so that it ends on the same frame every time.
    static constexpr double BackStep = 0.0005;
    static constexpr int BackStartSpeed = 10; // 0.005 per frame
    static constexpr int OvershootSlowing = 1; // 0.0005 per frame
    static constexpr int ReturnSlowing = 4;    // 0.002 per frame

    struct Reel {
        engine::Image* image = nullptr;
        float stop = 0;
        double running = 0; // the scrolling offset
        int backSpeed = BackStartSpeed;
        int backTimer = 0;
        float offset = 0;
        Phase phase = Phase::Spinning;
    };

    static std::size_t index(int reel);
    void apply(Reel& reel, float offsetY);

    std::array<Reel, ReelCount> m_reels{};
    double m_timer = 0;
    float m_offsetX = 0;
    bool m_started = false;
};

} // namespace VevozuVuzeve::UI
