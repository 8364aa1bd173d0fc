// The ad service's requests: a rewarded video pays exactly when its reward was granted and it has
// closed, a video that is still loading is waited for behind the "Loading." notice, and an
// interstitial's callback always runs.
#include "AdsTestSupport.h"

#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"

#include <gtest/gtest.h>

using engine::AdKind;
using VevozuVuzeve::Ads;
using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::UI::MG_PopPanelType;
using Lines = std::vector<std::string>;

namespace {
// These match FakeAdSdk's own wording, which appends the placement straight after the unit. A
// service that passed a placement would therefore produce a different string and fail the
// comparison.
const std::string kShowRewarded = "show rewarded " + ads_test::kRewardedUnit;
const std::string kShowInterstitial = "show interstitial " + ads_test::kInterstitialUnit;
const std::string kLoadRewarded = "load rewarded " + ads_test::kRewardedUnit;
const std::string kLoadInterstitial = "load interstitial " + ads_test::kInterstitialUnit;
} // namespace

class AdsStartUpTest : public AdsFixture {
protected:
    // Set in the constructor because SetUp() reads the flag. With it false, SetUp() stops before
    // the first frame, leaving the SDK unstarted and its call list untouched.
    AdsStartUpTest() { start_sdk = false; }
};

TEST_F(AdsStartUpTest, TheFirstFrameStartsTheSdkAndItsInitialisationLoadsOneAdOfEachKind) {
    EXPECT_EQ(Ads::_instance, ads);
    EXPECT_EQ(&VevozuVuzeve::MG_AdService::Current(), ads) << "ShowRV and ShowIV reach this service";
    EXPECT_FALSE(notice->active_self());
    EXPECT_TRUE(sdk.calls.empty()) << "nothing before the first frame";

    frames(1);
    // The order matters here: the key has to be given before initialize() is called, and no ad is
    // requested until initialisation is reported as finished.
    EXPECT_EQ(sdk.calls, (Lines{"key " + ads_test::kKey, "initialize"}));
    sdk.calls.clear();
    sdk.finish_initialization();
    EXPECT_EQ(sdk.calls, (Lines{kLoadRewarded, kLoadInterstitial}));
    EXPECT_EQ(adsNode->get_component<VevozuVuzeve::RewardedAds>()->_adUnitId, ads_test::kRewardedUnit);
    EXPECT_EQ(adsNode->get_component<VevozuVuzeve::InterstitialAds>()->_adUnitId,
              ads_test::kInterstitialUnit);
    EXPECT_EQ(sdk.listener_count(), 2u);
}

TEST_F(AdsStartUpTest, DestroyedBeforeTheSdkItUnhooksItsListeners) {
    frames(1);
    sdk.finish_initialization();
    ASSERT_EQ(sdk.listener_count(), 2u);
    adsNode->destroy();
    // A frame is run before checking, so the test doesn't depend on destroy() taking effect at
    // once.
    frames(1);
    EXPECT_EQ(sdk.listener_count(), 0u);
    EXPECT_EQ(Ads::_instance, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Rewarded videos

TEST_F(AdsFixture, AReadyVideoReturnsTrueWithNoNoticeAndPaysOnlyAfterRewardAndClose) {
    // Index 0 is the rewarded kind and 1 the interstitial. The fake clears the flag on show, so
    // each further show needs it set again.
    sdk.ready[0] = true;
    int paid = 0;
    EXPECT_TRUE(MG_Manager::ShowRV([&] { ++paid; }, 1, "save cash"));
    EXPECT_EQ(sdk.calls, (Lines{kShowRewarded})) << "no placement is passed to the SDK";
    EXPECT_FALSE(notice->active_self());
    EXPECT_EQ(ads->adDes, "save cash");

    sdk.displayed(AdKind::Rewarded);
    sdk.clicked(AdKind::Rewarded);
    sdk.received_reward();
    EXPECT_EQ(paid, 0) << "never before the video closes";
    EXPECT_TRUE(ads->canGetReward);
    // The "ad" event is already out before the video closes, whereas the payment waits for the
    // close. In its parameters, index 3 is the placement and index 4 the type, 1 for a rewarded
    // video and 0 for an interstitial.
    EXPECT_EQ(event_names(), (Lines{"ad"}));
    EXPECT_EQ(analytics.Events()[0].params[3], engine::AnalyticsParam("id", "save cash"));
    EXPECT_EQ(analytics.Events()[0].params[4], engine::AnalyticsParam("type", 1));

    sdk.hidden(AdKind::Rewarded);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ads->canGetReward);
    EXPECT_EQ(sdk.calls, (Lines{kShowRewarded, kLoadRewarded})) << "the next video loads as this one closes";

    // A repeated close finds canGetReward already cleared by the first one, so the callback
    // doesn't run again.
    sdk.hidden(AdKind::Rewarded);
    EXPECT_EQ(paid, 1) << "a reward is paid once";
}

TEST_F(AdsFixture, AVideoClosedBeforeItsRewardOrFailingToDisplayPaysNothing) {
    int paid = 0;
    sdk.ready[0] = true;
    ASSERT_TRUE(ads->ShowRewardVideo([&] { ++paid; }, 1, "quit early"));
    sdk.hidden(AdKind::Rewarded);
    EXPECT_EQ(paid, 0);
    // Closing early sends neither "ad" nor "noads"; the display failure below is what produces the
    // single "noads".
    EXPECT_TRUE(event_names().empty());

    sdk.ready[0] = true;
    ASSERT_TRUE(ads->ShowRewardVideo([&] { ++paid; }, 1, "broken video"));
    sdk.display_failed(AdKind::Rewarded);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(event_names(), (Lines{"noads"}));
    EXPECT_EQ(analytics.Events()[0].params[3], engine::AnalyticsParam("id", "broken video"));
    EXPECT_EQ(sdk.count_calls(kLoadRewarded), 2u) << "a close and a display failure both load again";
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "OnRewardedAdFailedToDisplayEvent(" + ads_test::kRewardedUnit + ", -5605)"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "OnRewardedAdFailedToDisplayEvent(the ad could not be displayed)"));
}

TEST_F(AdsFixture, ARewardThatArrivesAfterTheCloseStaysDueAndPaysTheNextRequest) {
    std::vector<std::string> paid;
    sdk.ready[0] = true;
    ASSERT_TRUE(ads->ShowRewardVideo([&] { paid.push_back("first"); }, 1, "first"));
    // The close comes first and finds nothing due. The late reward then sets canGetReward, and
    // with no further close to act on it, the flag stays set into the next request.
    sdk.hidden(AdKind::Rewarded);
    sdk.received_reward();
    EXPECT_TRUE(paid.empty());
    EXPECT_TRUE(ads->canGetReward);

    sdk.ready[0] = true;
    ASSERT_TRUE(ads->ShowRewardVideo([&] { paid.push_back("second"); }, 1, "second"));
    EXPECT_TRUE(paid.empty());
    // No reward is delivered for the second video. Its close pays because of the flag left over
    // from the first, and it runs the second callback since that request replaced the first one's.
    sdk.hidden(AdKind::Rewarded);
    EXPECT_EQ(paid, (Lines{"second"})) << "the slot holds only the latest request's callback";
    EXPECT_FALSE(ads->canGetReward);
}

TEST_F(AdsFixture, AVideoReadyAfterTwoAndAHalfSecondsIsShownAtTheThirdCheck) {
    int paid = 0;
    EXPECT_FALSE(ads->ShowRewardVideo([&] { ++paid; }, 1, "late video"));
    EXPECT_TRUE(notice->active_self());
    EXPECT_EQ(notice_text(), "Loading.");

    // Checks fall one second apart. The text gains a dot at 1 s and at 2 s, the ad becomes ready
    // at about 2.5 s, and the check at 3 s adds the fourth dot and shows it.
    const double start = engine::time().time();
    std::vector<std::string> textAtEachSecond;
    while (engine::time().time() - start < 3.5) {
        frames(1);
        const double t = engine::time().time() - start;
        // The show count is tested as well because showing clears the flag; without it the loop
        // would make a second video ready.
        if (!sdk.ready[0] && sdk.count_calls(kShowRewarded) == 0 && t >= 2.5)
            sdk.ready[0] = true;
        // Collects each distinct text while the service is still waiting. The four-dot text
        // appears together with the show, so it is checked separately below.
        if (sdk.count_calls(kShowRewarded) == 0 && notice->active_self() &&
            (textAtEachSecond.empty() || textAtEachSecond.back() != notice_text()))
            textAtEachSecond.push_back(notice_text());
    }
    EXPECT_EQ(textAtEachSecond, (Lines{"Loading.", "Loading..", "Loading..."}));
    EXPECT_EQ(sdk.count_calls(kShowRewarded), 1u);
    EXPECT_FALSE(notice->active_self());
    EXPECT_EQ(notice_text(), "Loading....") << "shown at the third check";
    EXPECT_TRUE(event_names().empty());
    EXPECT_EQ(paid, 0);
    // The callback given to the original request survives the wait and is paid by the usual reward
    // and close.
    sdk.received_reward();
    sdk.hidden(AdKind::Rewarded);
    EXPECT_EQ(paid, 1);
}

// How giving up depends on the caller's press count.
struct GiveUpCase {
    int clickAdTime;
    bool visible; // closes the top pop-up and shows the tip
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// output.
void PrintTo(const GiveUpCase& c, std::ostream* os) {
    *os << "clickAdTime " << c.clickAdTime;
}

class AdsGiveUpTest : public AdsFixture, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(AdsGiveUpTest, AfterSixChecksTheServiceSendsNoadsAndSpeaksUpFromTheSecondPressOn) {
    const GiveUpCase& c = GetParam();
    // Opens a pop-up for the give-up path to close. The panel arrives asynchronously, hence the
    // frames before the stack is checked.
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(10);
    ASSERT_EQ(ui->Panel_Stack.size(), 1u);
    // Tips and trace are emptied so that whatever is found afterwards comes from giving up and not
    // from opening the panel.
    manager->str_Tips.clear();
    clear_trace();

    int paid = 0;
    EXPECT_FALSE(ads->ShowRewardVideo([&] { ++paid; }, c.clickAdTime, "wheel unlock"));
    // Stops just short of the sixth check at 6 s; the 0.2 s further down carries the time to 6.1
    // s, past it.
    run_seconds(5.9);
    EXPECT_TRUE(notice->active_self()) << "still waiting before the sixth check";
    EXPECT_TRUE(event_names().empty());

    run_seconds(0.2);
    EXPECT_FALSE(notice->active_self());
    EXPECT_EQ(notice_text(), "Loading.......") << "\"Loading.\" and six more dots";
    ASSERT_EQ(event_names(), (Lines{"noads"}));
    EXPECT_EQ(analytics.Events()[0].params[3], engine::AnalyticsParam("id", "wheel unlock"));
    // The type stays 1 for press counts 0, 2 and 5 as well, so it marks a rewarded video and isn't
    // the press count.
    EXPECT_EQ(analytics.Events()[0].params[4], engine::AnalyticsParam("type", 1));
    EXPECT_EQ(sdk.count_calls(kShowRewarded), 0u);

    // Leaves time for the pop-up to close and for a stray callback to show itself.
    frames(10);
    EXPECT_EQ(paid, 0) << "the callback never runs when the service gives up";
    if (c.visible) {
        EXPECT_EQ(ui->Panel_Stack.size(), 0u);
        EXPECT_NE(std::find(trace().begin(), trace().end(), "exit Wheel"), trace().end());
        EXPECT_EQ(manager->str_Tips, Ads::text);
        EXPECT_EQ(manager->time_Tips, 1.0f);
    } else {
        EXPECT_EQ(ui->Panel_Stack.size(), 1u);
        EXPECT_TRUE(manager->str_Tips.empty());
    }
}

// Presses 0 and 1 give up silently, 2 is the first that closes the pop-up and shows the tip, and 5
// confirms that higher counts do the same.
INSTANTIATE_TEST_SUITE_P(PressCounts, AdsGiveUpTest,
                         ::testing::Values(GiveUpCase{0, false}, GiveUpCase{1, false}, GiveUpCase{2, true},
                                           GiveUpCase{5, true}),
                         [](const auto& info) { return "Press" + std::to_string(info.param.clickAdTime); });

TEST_F(AdsFixture, WithoutAnSdkEveryVideoIsWaitedForAndGivenUpAndEveryInterstitialCallsBack) {
    // The scene is cleared while the fake is still the current SDK, so the old service can unhook
    // from it. That also removes the shell, which is why both layouts are built again; the
    // fixture's node and component pointers must not be used after this.
    scene.clear();
    engine::set_current_ad_sdk(nullptr);
    analytics.Clear();
    ASSERT_NE(engine::resources().instantiate_layout(shell_test::shell_layout(), scene.root(), "test shell"),
              nullptr);
    engine::Node* node = engine::resources().instantiate_layout(ads_test::ads_layout(), scene.root(), "ads");
    ASSERT_NE(node, nullptr);
    frames(1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "no ad SDK"));

    int paid = 0, closed = 0;
    EXPECT_FALSE(MG_Manager::ShowRV([&] { ++paid; }, 1, "no sdk"));
    MG_Manager::ShowIV([&] { ++closed; }, "no sdk iv");
    EXPECT_EQ(closed, 1);
    run_seconds(6.1);
    EXPECT_EQ(paid, 0);
    // One "noads" comes from the interstitial during its request, the other from the video when
    // its sixth check fails.
    EXPECT_EQ(event_names(), (Lines{"noads", "noads"}));
}

// ---------------------------------------------------------------------------------------------
// Interstitials

TEST_F(AdsFixture, AnInterstitialWithNothingLoadedCallsBackInsideTheRequestThenSendsNoads) {
    // Starts at a value the event count won't reach, so the zero expected below has to come from
    // the callback itself.
    std::size_t eventsWhenCalledBack = 99;
    bool called = false;
    MG_Manager::ShowIV(
        [&] {
            called = true;
            eventsWhenCalledBack = analytics.Events().size();
        },
        "Giveup Gift , reward is Gold");
    EXPECT_TRUE(called) << "before the request returns";
    EXPECT_EQ(eventsWhenCalledBack, 0u) << "the callback runs first, then the event";
    ASSERT_EQ(event_names(), (Lines{"noads"}));
    const auto params = analytics.Events()[0].params;
    EXPECT_EQ(params[3], engine::AnalyticsParam("id", "Giveup Gift , reward is Gold"));
    EXPECT_EQ(params[4], engine::AnalyticsParam("type", 0));
    EXPECT_TRUE(sdk.calls.empty());
}

TEST_F(AdsFixture, ACallbackThatAsksForAnotherAdDoesNotChangeThePlacementReported) {
    // The outer callback runs before the outer event is sent, so the inner request, which has an
    // empty callback, completes and reports "second" first. The outer one must still report
    // "first", so its placement can't be read back from state that the inner request overwrites.
    MG_Manager::ShowIV([&] { MG_Manager::ShowIV({}, "second"); }, "first");
    ASSERT_EQ(event_names(), (Lines{"noads", "noads"}));
    EXPECT_EQ(analytics.Events()[0].params[3], engine::AnalyticsParam("id", "second"));
    EXPECT_EQ(analytics.Events()[1].params[3], engine::AnalyticsParam("id", "first"));
}

// What a shown interstitial reports when it ends, and that its callback runs either way.
struct InterstitialEndCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool displayFails;
    const char* event;
    // Info lines expected in the log; an empty list means that none are checked.
    std::vector<const char*> logs;
};

void PrintTo(const InterstitialEndCase& c, std::ostream* os) {
    *os << c.name;
}

class InterstitialEndTest : public AdsFixture, public ::testing::WithParamInterface<InterstitialEndCase> {};

TEST_P(InterstitialEndTest, TheCallbackRunsOnceTheAdIsOverAndTheNextOneLoads) {
    const auto& c = GetParam();
    // With the interstitial ready, the request shows it and holds the callback back until the ad
    // is hidden or fails to display.
    sdk.ready[1] = true;
    int called = 0;
    MG_Manager::ShowIV([&] { ++called; }, "wheel Interstitial video");
    EXPECT_EQ(sdk.calls, (Lines{kShowInterstitial}));
    EXPECT_EQ(called, 0) << "a shown interstitial calls back when it is over";
    if (c.displayFails)
        sdk.display_failed(AdKind::Interstitial);
    else
        sdk.hidden(AdKind::Interstitial);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(sdk.calls, (Lines{kShowInterstitial, kLoadInterstitial}));
    // Exactly one event is sent per ending: "ad" after a normal close, "noads" after a display
    // failure.
    ASSERT_EQ(event_names(), (Lines{c.event}));
    EXPECT_EQ(analytics.Events()[0].params[3], engine::AnalyticsParam("id", "wheel Interstitial video"));
    EXPECT_EQ(analytics.Events()[0].params[4], engine::AnalyticsParam("type", 0));
    for (const char* line : c.logs)
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, line)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, InterstitialEndTest,
    ::testing::Values(InterstitialEndCase{"Dismissed", false, "ad", {}},
                      InterstitialEndCase{
                          "DisplayFailed",
                          true,
                          "noads",
                          {"InterstitialFailedToDisplayEvent(fedcba9876543210, -5605)",
                           "InterstitialFailedToDisplayEvent(the ad could not be displayed)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, TheDebuggerAndTheUnusedOperationsDoWhatTheySay) {
    Ads::ShowAdDebugger();
    EXPECT_EQ(sdk.calls, (Lines{"debugger"}));

    int paid = 0, popped = 0;
    // The callbacks are assigned directly, without a request, so each operation can be tried on
    // its own.
    ads->rewardCallback = [&] { ++paid; };
    ads->popCallback = [&] { ++popped; };
    ads->InvokeGetRewardMethod();
    EXPECT_EQ(paid, 0) << "nothing is due";
    // The same invoke that did nothing a moment ago pays once GetReward() has been called before
    // it.
    ads->GetReward();
    ads->InvokeGetRewardMethod();
    EXPECT_EQ(paid, 1);
    ads->InvokePopAd();
    EXPECT_EQ(popped, 1);
    ads->ShowNoAdNotice();
    EXPECT_EQ(manager->str_Tips, "No Video is ready , please try again later.");
    EXPECT_EQ(manager->time_Tips, 1.0f);
}
