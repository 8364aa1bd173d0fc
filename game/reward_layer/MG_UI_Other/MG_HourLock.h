// The hour lock of the scratch cards, the slot machine and the wheel: after every Nth play the
// game locks for an hour (a video lifts it early) and a text counts down "Unlock after HH:MM:SS".
//
// How a panel uses it (`CheckIsLock` and the lock countdown):
//
//   auto lock = MG_HourLock::CheckPlayLock(total, lockIndex,
//                   Save::MG_SaveManager::StoredDate(Save_SlotsLockDate_Key), now);
//   if (lock.started) { store total as the lock index and now as the lock date; }
//   stop_routine(m_countdown);
//   if (lock.locked)
//       m_countdown = start_routine(MG_HourLock::Countdown(text_Locktime, lock.remaining,
//                                                          [this] { CheckIsLock(); }));
//
// The seconds left are the duration less the time since the lock date, that time never taken as
// negative: a clock set back can't make a lock last longer than its hour. A missing or unreadable
// lock date counts as a lock long over. The countdown shows one second less than what is left (a
// new hour lock reads 00:59:59), waits a real second per step and calls back only after its last
// second, never in the frame it started, so a re-check that finds a few seconds left simply runs
// another countdown.
#pragma once

#include "engine/core/LocalClock.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Text;
}

namespace VevozuVuzeve::UI {

class MG_HourLock {
public:
    static constexpr std::int64_t LockSeconds = 3600;

    // Seconds of the lock still to run; 0 when it is over or there is no readable lock date.
    static std::int64_t Remaining(const std::optional<engine::DateTime>& lockDate, const engine::DateTime& now,
                                  std::int64_t duration = LockSeconds);

    struct PlayLock {
        bool locked = false;
        bool started = false;       // this check begins a new lock: store the index and the date
        std::int64_t remaining = 0; // seconds left while locked
    };

    // The lock after every `every`th play: a total of 0 or one that is no multiple of `every` is
    // unlocked; a lock index below the total begins a new lock; an index equal to the total is the
    // running lock, held while time is left. An index above the total (a damaged store) unlocks.
    static PlayLock CheckPlayLock(int totalPlays, int lockIndex, const std::optional<engine::DateTime>& lockDate,
                                  const engine::DateTime& now, int every = 5, std::int64_t duration = LockSeconds);

    // "Unlock after " and the span as HH:MM:SS.
    static std::string UnlockText(std::int64_t seconds);

    // Shows UnlockText(remaining - 1) in `text` (when there is one), then once per real second
    // one less; one second after showing 00:00:00 it calls `onEnd` (the panel's lock check) and
    // ends. A remaining of 0 or less still waits one second before calling back.
    static engine::Routine Countdown(engine::Text* text, std::int64_t remaining, std::function<void()> onEnd);
};

} // namespace VevozuVuzeve::UI
