// The local clock's calendar arithmetic and the random source's bounds.
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using namespace engine;

// Checks date texts, the shared clock and the shared random source by their visible results.
// DateTime turns text into fields and seconds and back, and LocalClock moves such a time by ticks
// and jumps. LocalClock and Random are reached through instance(), so their state outlives a test:
// the clock tests end with use_system, and the random tests seed first, which makes their draws
// repeatable.
TEST(LocalClockTest, RoundTripsAndCalendarFields) {
    struct Case {
        const char* text;
        // Days count from Sunday as 0, so 1970-01-01, a Thursday, is 4.
        int dow;
    } cases[] = {{"1970-01-01 00:00:00", 4}, {"2026-12-23 04:10:55", 3}, {"2024-02-29 23:59:59", 4},
                 {"2000-03-01 00:00:00", 3}, {"1969-12-31 23:59:59", 3}};
    for (auto& c : cases) {
        auto dt = DateTime::parse(c.text);
        ASSERT_TRUE(dt) << c.text;
        EXPECT_EQ(dt->to_string(), c.text);
        EXPECT_EQ(DateTime::from_seconds(dt->to_seconds()), *dt) << c.text;
        EXPECT_EQ(dt->day_of_week(), c.dow) << c.text;
    }
}

TEST(LocalClockTest, RejectsMalformedTexts) {
    // Apart from the empty text, these break the fixed shape or a field's range: month 13, 30
    // February, hour 24, a T as separator, a one-digit month, letters, a missing last digit. None
    // may be rounded to a nearby date.
    for (const char* bad : {"", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-01-01 24:00:00",
                            "2026-01-01T00:00:00", "2026-1-01 00:00:00", "abcd-ef-gh ij:kl:mn", "2026-01-01 00:00:0"})
        EXPECT_FALSE(DateTime::parse(bad)) << bad;
}

TEST(LocalClockTest, SetAdvanceAndTick) {
    auto& clock = LocalClock::instance();
    clock.set(*DateTime::parse("2026-01-31 23:59:30"));
    // The clock keeps fractions although its text shows whole seconds: 30 + 29.5 reads as 59, and
    // the next 0.5 completes the minute and rolls over into February.
    clock.tick(29.5);
    EXPECT_EQ(clock.now().to_string(), "2026-01-31 23:59:59");
    clock.tick(0.5);
    EXPECT_EQ(clock.now().to_string(), "2026-02-01 00:00:00");
    clock.advance(-3600);
    EXPECT_EQ(clock.now().to_string(), "2026-01-31 23:00:00");
    EXPECT_FALSE(clock.now().same_day(*DateTime::parse("2026-02-01 00:00:00")));
    clock.use_system();
    EXPECT_FALSE(clock.is_set());
}

TEST(LocalClockTest, StaysInsideTheYearsItsTextCanHold) {
    // A clock run past 9999-12-31 once stored "10000-01-01 ...", which no date reader accepts.
    struct Case {
        const char* name;
        const char* start;
        std::function<void(LocalClock&)> move;
        const char* expected;
    } cases[] = {
        {"played past the last second", "9999-12-31 23:59:58", [](LocalClock& c) { c.tick(5); }, "9999-12-31 23:59:59"},
        {"moved far ahead", "2026-01-05 10:00:00", [](LocalClock& c) { c.advance(1e300); }, "9999-12-31 23:59:59"},
        {"moved far back", "2026-01-05 10:00:00", [](LocalClock& c) { c.advance(-1e300); }, "0001-01-01 00:00:00"},
        {"moved by no number", "2026-01-05 10:00:00", [](LocalClock& c) { c.advance(std::nan("")); }, "2026-01-05 10:00:00"},
        {"ahead by infinity", "2026-01-05 10:00:00", [](LocalClock& c) { c.advance(INFINITY); }, "9999-12-31 23:59:59"},
        {"back from the end", "9999-12-31 23:59:58",
         [](LocalClock& c) {
             // The tick must stop at 23:59:59 and forget the excess, so a day back gives
             // 9999-12-30 23:59:59. Had the clock kept running to 00:00:03 of the next day, the
             // result would be 9999-12-31 00:00:03.
             c.tick(5);
             c.advance(-86400);
         },
         "9999-12-30 23:59:59"},
    };
    auto& clock = LocalClock::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the warning count below covers that case's move and its
        // extra tick alone.
        LogCapture log;
        clock.set(*DateTime::parse(c.start));
        c.move(clock);
        const std::string now = clock.now().to_string();
        EXPECT_EQ(now, c.expected);
        EXPECT_TRUE(DateTime::parse(now)) << "the text reads back";
        clock.tick(1); // still inside, and warned about once only
        EXPECT_TRUE(DateTime::parse(clock.now().to_string()));
        EXPECT_LE(log.count(LogLevel::Warning), 1u);
    }
    clock.use_system();
}

TEST(RandomTest, RandIntExcludesTheUpperBound) {
    auto& r = Random::instance();
    r.seed(7);
    std::set<int> seen;
    // With 2000 draws over four values, a value that never turns up means it cannot be drawn, and
    // a 7 would show as an extra member of the set.
    for (int i = 0; i < 2000; ++i)
        seen.insert(r.rand_int(3, 7));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    // An empty or reversed range gives back the lower bound.
    EXPECT_EQ(r.rand_int(5, 5), 5);
    EXPECT_EQ(r.rand_int(5, 2), 5);
}

TEST(RandomTest, RandFloatIncludesBothBounds) {
    auto& r = Random::instance();
    r.seed(11);
    for (int i = 0; i < 5000; ++i) {
        float v = r.rand_float(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
    }
    EXPECT_EQ(r.rand_float(2, 2), 2);
}

TEST(RandomTest, SameSeedSameSequenceAndPickCoversTheList) {
    auto& r = Random::instance();
    r.seed(42);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(r.rand_int(0, 1000));
    // Seeding again rewinds the sequence; both runs must draw the same count with the same bounds
    // to be comparable.
    r.seed(42);
    for (int i = 0; i < 20; ++i)
        b.push_back(r.rand_int(0, 1000));
    EXPECT_EQ(a, b);
    std::vector<std::string> list{"x", "y", "z"};
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i)
        picked.insert(r.pick(list));
    EXPECT_EQ(picked.size(), 3u);
}
