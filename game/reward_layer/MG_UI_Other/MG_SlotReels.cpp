/*
 * Moves three reel textures from a free scroll to their chosen stops. The Pick functions draw the
 * stops, Start resets the shared timer and each reel's state, and Step, called once per frame,
 * takes each reel through Spinning, Overshoot, Return and Stopped. The reels share the timer but
 * leave the scroll at their own spin times.
 */
#include "reward_layer/MG_UI_Other/MG_SlotReels.h"
#include "framework/Random.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"

#include <cassert>
#include <cmath>

namespace VevozuVuzeve::UI {

std::size_t MG_SlotReels::index(int reel) {
    assert(reel >= 0 && reel < ReelCount && "MG_SlotReels: reel index out of range");
    return static_cast<std::size_t>(reel);
}

void MG_SlotReels::ShowAll(const std::array<engine::Image*, ReelCount>& reels, float offsetY, float offsetX) {
    for (engine::Image* image : reels)
        if (image)
            image->set_texture_offset({offsetX, offsetY});
}

std::array<float, MG_SlotReels::ReelCount> MG_SlotReels::PickLossStops(std::span<const float> offsets) {
    assert(offsets.size() >= 2 && "a losing spin needs at least two symbols to choose from");
    const int count = static_cast<int>(offsets.size());
    const int i = Random::RandInt(0, count);
    const int n = Random::RandInt(0, count);
    int j = Random::RandInt(0, count);
    // Only a matching first pair can become three of a kind: with i = n = 2, a j of 2 is drawn
    // again until it differs. When i and n differ, j may equal either of them.
    if (i == n)
        while (j == i)
            j = Random::RandInt(0, count);
    return {offsets[i], offsets[n], offsets[j]};
}

std::array<float, MG_SlotReels::ReelCount> MG_SlotReels::PickNearMissStops(std::span<const float> offsets,
                                                                           float sevenOffset) {
    assert(offsets.size() >= 2 && "a near miss needs a symbol besides \"777\"");
    // Starting at the seven makes the loop draw at least once. It ends only if the table holds an
    // offset that differs from sevenOffset, which is compared as an exact float.
    float right = sevenOffset;
    while (right == sevenOffset)
        right = offsets[static_cast<std::size_t>(Random::RandInt(0, static_cast<int>(offsets.size())))];
    return {sevenOffset, sevenOffset, right};
}

void MG_SlotReels::Start(const std::array<engine::Image*, ReelCount>& reels, const std::array<float, ReelCount>& stops,
                         float offsetX, std::string_view context) {
    m_timer = 0;
    m_offsetX = offsetX;
    m_started = true;
    bool missing = false;
    for (std::size_t r = 0; r < m_reels.size(); ++r) {
        Reel& reel = m_reels[r];
        // Clears phase, speed and back timer left from the last spin, so the same object can spin
        // again.
        reel = Reel{};
        reel.image = reels[r];
        reel.stop = stops[r];
        missing = missing || !reel.image;
        // The scroll goes on from the offset the image shows now, so the picture doesn't jump; a
        // reel without an image starts at its stop.
        reel.offset = reel.image ? reel.image->texture_offset().y : stops[r];
        reel.running = reel.offset;
    }
    if (missing)
        engine::log_error("Spin {} Error : a reel image is missing, the spin runs without showing it.", context);
}

void MG_SlotReels::apply(Reel& reel, float offsetY) {
    reel.offset = offsetY;
    if (reel.image)
        reel.image->set_texture_offset({m_offsetX, offsetY});
}

bool MG_SlotReels::Step(float unscaledDeltaTime) {
    if (!m_started)
        return false;
    const double dt = std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0 ? unscaledDeltaTime : 0.0;
    m_timer += TimerRate * dt;
    for (std::size_t r = 0; r < m_reels.size(); ++r) {
        Reel& reel = m_reels[r];
        if (reel.phase == Phase::Stopped)
            continue;
        // The scroll wraps at the strip's height, which the picture does anyway; it keeps the
        // number small.
        reel.running += ScrollSpeed * dt;
        reel.running -= std::floor(reel.running);
        if (reel.phase == Phase::Spinning) {
            if (m_timer < SpinTimes[r]) {
                apply(reel, static_cast<float>(reel.running));
                continue;
            }
            // No continue here: the first overshoot step runs in the same frame, so the reel goes
            // straight from its scroll to just beyond the stop.
            reel.phase = Phase::Overshoot;
        }
        if (reel.phase == Phase::Overshoot) {
            // The speed drops before it is added: from 10 the steps are 9, 8, ... 0, which sum to
            // 45 after ten frames, or 45 * 0.0005 = 0.0225.
            reel.backSpeed -= OvershootSlowing;
            reel.backTimer += reel.backSpeed;
            apply(reel, static_cast<float>(reel.stop + reel.backTimer * BackStep));
            if (reel.backSpeed <= 0)
                reel.phase = Phase::Return;
        } else {
            // The speed enters at 0 and turns negative: the timer goes 45, 41, 33, 21, 5, then
            // -15, and the fifth frame lands on the stop.
            reel.backSpeed -= ReturnSlowing;
            reel.backTimer += reel.backSpeed;
            if (reel.backTimer <= 0) {
                // Sets the stop itself rather than a computed offset, so no overshoot remains.
                apply(reel, reel.stop);
                reel.phase = Phase::Stopped;
            } else {
                apply(reel, static_cast<float>(reel.stop + reel.backTimer * BackStep));
            }
        }
    }
    return AllStopped();
}

bool MG_SlotReels::AllStopped() const {
    // A fresh object has no finished spin to report, so a loop on Step needs Start first or it
    // never ends.
    if (!m_started)
        return false;
    for (const Reel& reel : m_reels)
        if (reel.phase != Phase::Stopped)
            return false;
    return true;
}

} // namespace VevozuVuzeve::UI
