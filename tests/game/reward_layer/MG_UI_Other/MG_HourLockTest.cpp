/*
 * Checks an hour-long play lock in two ways: as plain calculations that take the present moment as
 * an argument, and as a countdown routine that a text component runs while frames are stepped. The
 * calculations decide whether a play count starts or keeps a lock and how many seconds are left,
 * and the countdown turns such a number into text and ends with a call back. The last test feeds
 * dates from the save store into the same calculation, so a missing or unreadable date comes out
 * as no time left.
 */
#include "reward_layer/MG_UI_Other/MG_HourLock.h"

#include "support/GameFixture.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_SaveManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_HourLock;

namespace {

// One fixed moment stands for the present, so the expected seconds do not depend on the clock of
// the machine.
const engine::DateTime Now = *engine::DateTime::parse("2026-01-05 10:00:00");

// A negative argument gives a date after Now: secondsAgo(-600) is 10:10:00. The optional lets a
// row hold std::nullopt instead.
std::optional<engine::DateTime> secondsAgo(std::int64_t seconds) { return Now.add_seconds(-seconds); }

TEST(MG_HourLockTest, TheTimeLeftIsTheHourLessTheTimeSinceTheLockNeverMore) {
    struct Case {
        const char* name;
        std::optional<engine::DateTime> lockDate;
        // Stays within 0 and 3600. A date 600 seconds ahead would give 3600 + 600 = 4200 by plain
        // subtraction, and the cap brings it back to 3600.
        std::int64_t remaining;
    };
    const Case cases[] = {
        {"just locked", secondsAgo(0), 3600},
        {"one second in", secondsAgo(1), 3599},
        {"the last second", secondsAgo(3599), 1},
        {"the hour is over", secondsAgo(3600), 0},
        {"long over", secondsAgo(86400 * 3), 0},
        {"the clock set back ten minutes", secondsAgo(-600), 3600},
        {"the clock set back a year", secondsAgo(-86400 * 365), 3600},
        {"no lock date", std::nullopt, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MG_HourLock::Remaining(c.lockDate, Now), c.remaining) << c.name;
}

TEST(MG_HourLockTest, EveryFifthPlayLocksOnceAndTheRunningLockHoldsWhileTimeIsLeft) {
    struct Case {
        const char* name;
        int total;
        // The play total at which the last lock was made. Total 5 with index 5 starts no second
        // lock, while total 10 with index 5 does.
        int index;
        std::optional<engine::DateTime> lockDate;
        bool locked;
        // True just for the call that creates the lock. Reopening after 600 seconds finds it
        // locked but not started, with 3600 - 600 = 3000 seconds left.
        bool started;
        std::int64_t remaining;
    };
    // In the tenth-play row the old date is two hours past, so the full 3600 must come from the
    // new lock and not from that date.
    const Case cases[] = {
        {"no play yet", 0, 0, std::nullopt, false, false, 0},
        {"fourth play", 4, 0, std::nullopt, false, false, 0},
        {"fifth play starts a lock", 5, 0, std::nullopt, true, true, 3600},
        {"tenth play after the first lock", 10, 5, secondsAgo(7200), true, true, 3600},
        {"reopened ten minutes later", 5, 5, secondsAgo(600), true, false, 3000},
        {"the hour is over", 5, 5, secondsAgo(3600), false, false, 0},
        {"unlocked by a video", 5, 5, secondsAgo(3601), false, false, 0},
        {"a damaged lock date", 5, 5, std::nullopt, false, false, 0},
        {"the clock set back", 5, 5, secondsAgo(-1200), true, false, 3600},
        {"an index past the total", 5, 7, secondsAgo(0), false, false, 0},
    };
    for (const Case& c : cases) {
        const auto lock = MG_HourLock::CheckPlayLock(c.total, c.index, c.lockDate, Now);
        EXPECT_EQ(lock.locked, c.locked) << c.name;
        EXPECT_EQ(lock.started, c.started) << c.name;
        EXPECT_EQ(lock.remaining, c.remaining) << c.name;
    }
    // The wheel locks after every third play.
    EXPECT_TRUE(MG_HourLock::CheckPlayLock(3, -1, std::nullopt, Now, 3).started);
    // Five plays would lock at the default interval but leave 5 % 3 = 2 here, so this fails if the
    // last argument is ignored.
    EXPECT_FALSE(MG_HourLock::CheckPlayLock(5, -1, std::nullopt, Now, 3).locked);
}

TEST(MG_HourLockTest, TheTextReadsUnlockAfterAndTheSpan) {
    EXPECT_EQ(MG_HourLock::UnlockText(3599), "Unlock after 00:59:59");
    EXPECT_EQ(MG_HourLock::UnlockText(0), "Unlock after 00:00:00");
    EXPECT_EQ(MG_HourLock::UnlockText(36000 + 61), "Unlock after 10:01:01");
}

class MG_HourLockCountdownTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base set-up has to come first, as the node is added to its scene.
        text = scene.root()->create_child("text_Locktime")->add_component<engine::Text>();
    }
    engine::RoutineHandle start(std::int64_t remaining, std::function<void()> onEnd) {
        // The routine runs on the text component itself, so the returned handle can be passed to
        // text->stop_routine.
        return text->start_routine(MG_HourLock::Countdown(text, remaining, std::move(onEnd)));
    }
    engine::Text* text = nullptr;
};

TEST_F(MG_HourLockCountdownTest, ANewHourLockShowsFiftyNineMinutesAndCountsDownEachRealSecond) {
    int ends = 0;
    start(3600, [&] { ++ends; });
    // The first second is taken off at once, before a frame has run: 3600 shows as 3599.
    EXPECT_EQ(text->text(), "Unlock after 00:59:59");
    frames(61); // a little over one second
    EXPECT_EQ(text->text(), "Unlock after 00:59:58");
    // 59 more seconds: 3598 - 59 = 3539, which reads 00:58:59. The extra frame run before keeps
    // the check just past the tick.
    frames(60 * 59);
    EXPECT_EQ(text->text(), "Unlock after 00:58:59");
    EXPECT_EQ(ends, 0);
}

TEST_F(MG_HourLockCountdownTest, TheLastSecondsEndWithOneCallBackAfterZeroHasShown) {
    int ends = 0;
    start(2, [&] { ++ends; });
    EXPECT_EQ(text->text(), "Unlock after 00:00:01");
    frames(61);
    EXPECT_EQ(text->text(), "Unlock after 00:00:00");
    EXPECT_EQ(ends, 0);
    // Zero stays on show for a full second before the call back, which therefore comes after two
    // seconds for a start value of 2.
    frames(60);
    EXPECT_EQ(ends, 1);
    frames(300);
    EXPECT_EQ(ends, 1);
}

TEST_F(MG_HourLockCountdownTest, AZeroLengthCountdownWaitsASecondBeforeItsCheck) {
    for (std::int64_t remaining : {0, -5}) {
        int ends = 0;
        // The call back holds a reference to this pass's counter, so the pass must run on until
        // the routine has ended.
        start(remaining, [&] { ++ends; });
        EXPECT_EQ(ends, 0) << "no call back in the frame the countdown starts";
        EXPECT_EQ(text->text(), "Unlock after 00:00:00");
        frames(30);
        EXPECT_EQ(ends, 0);
        frames(31);
        EXPECT_EQ(ends, 1) << remaining;
    }
}

TEST_F(MG_HourLockCountdownTest, ACheckThatFindsTimeLeftRestartsTheCountdownFromItsCallBack) {
    // The check at the end finds the lock still on for the next two checks (a stored date read in
    // whole seconds), restarting the countdown from inside the one that ends, and then lets go.
    engine::RoutineHandle running;
    int checks = 0;
    // The function passes a copy of itself to each new countdown. The copies refer to the
    // variables of this test, which outlive them all.
    std::function<void()> check = [&] {
        ++checks;
        // Must come before the restart: here the handle still names the countdown that is just
        // calling back, and afterwards it would name the new one.
        text->stop_routine(running);
        if (checks < 3)
            running = start(1, check);
    };
    // The call back comes about a second later, so the handle is set before the first check uses
    // it.
    running = start(1, check);
    frames(60 * 5);
    EXPECT_EQ(checks, 3);
    EXPECT_FALSE(running.is_running());
}

TEST_F(MG_HourLockCountdownTest, AStoredLockDateReadsAsMissingWhenAbsentOrDamaged) {
    const char* key = MG_SaveManager::Save_SlotsLockDate_Key;
    EXPECT_FALSE(MG_SaveManager::StoredDate(key));
    store().set_string(key, "yesterday at noon");
    EXPECT_FALSE(MG_SaveManager::StoredDate(key));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "stored date 'yesterday at noon' is damaged"));
    EXPECT_EQ(MG_HourLock::Remaining(MG_SaveManager::StoredDate(key), Now), 0) << "a damaged date is a lock long over";
    // Writes through the setter and reads back through the key, so both must mean the same entry:
    // 3600 - 60 = 3540.
    MG_SaveManager::set_SlotsLockDate(Now.add_seconds(-60));
    EXPECT_EQ(MG_HourLock::Remaining(MG_SaveManager::StoredDate(key), Now), 3540);
}

} // namespace
