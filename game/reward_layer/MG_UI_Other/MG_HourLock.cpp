/*
 * Works out whether a play total locks the game and for how long, and runs the visible countdown.
 * CheckPlayLock takes the time left from Remaining; Countdown formats each second through
 * UnlockText. Nothing is stored here, so the caller has to save a lock that has just started.
 */
#include "reward_layer/MG_UI_Other/MG_HourLock.h"

#include "engine/ui/Text.h"
#include "reward_layer/MG_UI_Other/MG_TextFormat.h"

#include <algorithm>

namespace VevozuVuzeve::UI {

std::int64_t MG_HourLock::Remaining(const std::optional<engine::DateTime>& lockDate, const engine::DateTime& now,
                                    std::int64_t duration) {
    if (!lockDate)
        return 0;
    const std::int64_t elapsed = std::max<std::int64_t>(0, now.to_seconds() - lockDate->to_seconds());
    return std::max<std::int64_t>(0, duration - elapsed);
}

MG_HourLock::PlayLock MG_HourLock::CheckPlayLock(int totalPlays, int lockIndex,
                                                 const std::optional<engine::DateTime>& lockDate,
                                                 const engine::DateTime& now, int every, std::int64_t duration) {
    PlayLock lock;
    if (every <= 0 || totalPlays <= 0 || totalPlays % every != 0)
        return lock;
    // With every = 5, a total of 10 and a stored index of 5 start a full lock. Once the caller has
    // stored 10, the next check takes the branch below: 3000 s later 600 s remain.
    if (lockIndex < totalPlays) {
        lock.locked = true;
        lock.started = true;
        lock.remaining = duration;
    } else if (lockIndex == totalPlays) {
        lock.remaining = Remaining(lockDate, now, duration);
        lock.locked = lock.remaining > 0;
    }
    return lock;
}

std::string MG_HourLock::UnlockText(std::int64_t seconds) { return "Unlock after " + Format_HHMMSS(seconds); }

engine::Routine MG_HourLock::Countdown(engine::Text* text, std::int64_t remaining, std::function<void()> onEnd) {
    // At least one pass, so onEnd always comes after a wait.
    std::int64_t left = std::max<std::int64_t>(remaining, 1);
    while (left > 0) {
        if (text)
            text->set_text(UnlockText(left - 1));
        co_await engine::wait_realtime(1);
        --left;
    }
    if (onEnd)
        onEnd();
}

} // namespace VevozuVuzeve::UI
