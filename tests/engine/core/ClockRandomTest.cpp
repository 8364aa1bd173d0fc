// The local clock's calendar arithmetic and the random source's bounds.
#include "engine/core/LocalClock.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

TEST(LocalClockTest, RoundTripsAndCalendarFields) {
    struct Case {
        const char* text;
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
    for (const char* bad : {"", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-01-01 24:00:00",
                            "2026-01-01T00:00:00", "2026-1-01 00:00:00", "abcd-ef-gh ij:kl:mn", "2026-01-01 00:00:0"})
        EXPECT_FALSE(DateTime::parse(bad)) << bad;
}

TEST(LocalClockTest, SetAdvanceAndTick) {
    auto& clock = LocalClock::instance();
    clock.set(*DateTime::parse("2026-01-31 23:59:30"));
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

TEST(RandomTest, RandIntExcludesTheUpperBound) {
    auto& r = Random::instance();
    r.seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(r.RandInt(3, 7));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(r.RandInt(5, 5), 5);
    EXPECT_EQ(r.RandInt(5, 2), 5);
}

TEST(RandomTest, RandFloatIncludesBothBounds) {
    auto& r = Random::instance();
    r.seed(11);
    for (int i = 0; i < 5000; ++i) {
        float v = r.RandFloat(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
    }
    EXPECT_EQ(r.RandFloat(2, 2), 2);
}

TEST(RandomTest, SameSeedSameSequenceAndPickCoversTheList) {
    auto& r = Random::instance();
    r.seed(42);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(r.RandInt(0, 1000));
    r.seed(42);
    for (int i = 0; i < 20; ++i)
        b.push_back(r.RandInt(0, 1000));
    EXPECT_EQ(a, b);
    std::vector<std::string> list{"x", "y", "z"};
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i)
        picked.insert(r.Pick(list));
    EXPECT_EQ(picked.size(), 3u);
}
