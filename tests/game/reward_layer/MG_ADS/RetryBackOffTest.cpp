// Both ad controllers keep one ad loading: a failed load is retried after 2, 4, 8, 16, 32 and then
// 64 s, each failure is reported as "noads", and a successful load starts the count again.
#include "AdsTestSupport.h"

#include "reward_layer/MG_ADS/RetryDelay.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::AdKind;

namespace {

struct KindCase {
    AdKind kind;
    const char* failedLog; // the two log lines of a failed load start with this
    const char* loadedLog;
    int type; // the "type" parameter of the "noads" event
};

// GoogleTest finds this by argument-dependent lookup and shows the kind's name when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << engine::to_string(c.kind);
}

const KindCase kKinds[] = {
    {AdKind::Rewarded, "OnRewardedAdFailedEvent", "OnRewardedAdLoadedEvent", 1},
    {AdKind::Interstitial, "OnInterstitialFailedEvent", "OnInterstitialLoadedEvent", 0},
};

} // namespace

// Attempts count from 1, so attempt 6 gives 64 s. Attempts 7 and 20 hold the delay there, however
// long the row of failures gets.
TEST(AdRetryDelay, DoublesFromTwoSecondsUpToSixtyFour) {
    const int attempts[] = {1, 2, 3, 4, 5, 6, 7, 20};
    const double seconds[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (std::size_t i = 0; i < std::size(attempts); ++i)
        EXPECT_EQ(VevozuVuzeve::AdRetryDelaySeconds(attempts[i]), seconds[i]) << attempts[i];
}

class RetryBackOffTest : public AdsFixture, public ::testing::WithParamInterface<KindCase> {
protected:
    // Returned by reference, so each call to size() in the waiting loop below sees loads recorded
    // since the last frame.
    const std::vector<double>& loads() const {
        return sdk.load_times[ads_test::FakeAdSdk::index(GetParam().kind)];
    }

    // Fails the running load, then runs until the next load is asked for; the seconds between.
    double fail_and_wait_for_reload() {
        // Taken ahead of the failure, so the loop stops at the first load asked for after it.
        const std::size_t before = loads().size();
        const double failedAt = engine::time().time();
        sdk.load_failed(GetParam().kind);
        // 4200 frames are 70 s at 60 frames a second, which leaves room for the longest delay of
        // 64 s and still ends if no retry comes.
        for (int i = 0; i < 60 * 70 && loads().size() == before; ++i)
            frames(1);
        // -1 matches no expected delay, so a missing retry fails the comparison in the calling
        // test.
        if (loads().size() == before)
            return -1;
        return loads().back() - failedAt;
    }
};

TEST_P(RetryBackOffTest, FiveFailuresInARowScheduleTheNextLoadThirtyTwoSecondsLater) {
    const auto& c = GetParam();
    std::vector<long> waited;
    // The fifth pass gives the 32 s of the test's name. The sixth reaches 64 s and the seventh
    // shows that the delay stays there.
    for (int i = 0; i < 7; ++i)
        waited.push_back(std::lround(fail_and_wait_for_reload()));
    // Time moves in whole frames, so a retry can be seen slightly late; rounding to seconds
    // absorbs that.
    EXPECT_EQ(waited, (std::vector<long>{2, 4, 8, 16, 32, 64, 64}));

    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 7u) << "every failed load is reported";
    for (const auto& e : events) {
        EXPECT_EQ(e.name, "noads");
        // Parameters are compared by position, so reordering those of the event breaks this check
        // and the next.
        EXPECT_EQ(e.params[3], engine::AnalyticsParam("id", "")) << "no request yet: the placement is empty";
        EXPECT_EQ(e.params[4], engine::AnalyticsParam("type", c.type));
    }
    const std::string unit = ads_test::FakeAdSdk::unit_of(c.kind);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, std::string(c.failedLog) + "(" + unit + ", 204)"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, std::string(c.failedLog) + "(no fill)"));
}

TEST_P(RetryBackOffTest, ASuccessfulLoadStartsTheCountAgain) {
    const auto& c = GetParam();
    EXPECT_EQ(std::lround(fail_and_wait_for_reload()), 2);
    EXPECT_EQ(std::lround(fail_and_wait_for_reload()), 4);
    EXPECT_EQ(std::lround(fail_and_wait_for_reload()), 8);
    // Without this load the fourth failure in a row would wait 16 s; the 2 s expected below show
    // the restart.
    sdk.loaded(c.kind);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             std::string(c.loadedLog) + "(" + ads_test::FakeAdSdk::unit_of(c.kind) + ")"));
    EXPECT_EQ(std::lround(fail_and_wait_for_reload()), 2);
}

TEST_P(RetryBackOffTest, TheFirstRetryComesAfterTwoSecondsNotBefore) {
    sdk.load_failed(GetParam().kind);
    // Counted after the failure but before any frame runs, so an immediate retry inside
    // load_failed would not show up here. The two runs then bracket the delay: nothing at 1.9 s,
    // exactly one more load by 2.1 s.
    const std::size_t before = loads().size();
    run_seconds(1.9);
    EXPECT_EQ(loads().size(), before) << "not before two seconds";
    run_seconds(0.2);
    EXPECT_EQ(loads().size(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RetryBackOffTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(engine::to_string(info.param.kind)); });
