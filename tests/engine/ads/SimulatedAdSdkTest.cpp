// The simulated ad network, driven frame by frame through a scene: load delays and fill, every test
// mode, the overlay and its close button, and notifications that only ever arrive on the main thread
// inside a frame.
#include "engine/ads/SimulatedAdSdk.h"

#include "engine/ads/AdOverlay.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace engine;

namespace {

// The step of each frame. The frame counts in the tests rest on it: 60 frames are one second.
constexpr double kFrame = 1.0 / 60.0;
// Has the 86 characters the key format asks for, because a malformed key would turn ads off.
const std::string kKey = std::string(40, 'k') + "_-" + std::string(40, 'Q') + "2024";
const std::string kRewarded = "0123456789abcdef";
const std::string kInterstitial = "fedcba9876543210";

// The fixed seed makes the fill draws the same in every run of the tests.
SimulatedAdConfig config_with(double load_delay, double fill_rate) {
    SimulatedAdConfig c;
    c.rewarded_unit = kRewarded;
    c.interstitial_unit = kInterstitial;
    c.seed = 42;
    c.load_delay = load_delay;
    c.fill_rate = fill_rate;
    return c;
}

// Drives the network frame by frame and writes down each notification as a line such as "rewarded
// loaded". A test acts, runs some frames, then compares what take() returns, so both the order and
// the absence of notifications are checked.
class AdSdkTest : public ::testing::Test {
protected:
    // Starts the SDK and runs the frame that delivers its initialised notification.
    void start(SimulatedAdConfig config = config_with(1.0, 1.0), std::string key = kKey) {
        sdk = std::make_unique<SimulatedAdSdk>(scene, std::move(config));
        sdk->set_initialized_listener([this] { record("initialized"); });
        for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial}) {
            const std::string k(to_string(kind));
            // The listeners copy k, since they are called long after this loop's variable is gone.
            sdk->add_listener(kind,
                              AdListener{
                                  .on_loaded = [=, this](const std::string&) { record(k + " loaded"); },
                                  .on_load_failed =
                                      [=, this](const std::string&, const AdError& e) {
                                          record(k + " load-failed " + std::to_string(e.code));
                                      },
                                  .on_display_failed =
                                      [=, this](const std::string&, const AdError& e) {
                                          record(k + " display-failed " + std::to_string(e.code));
                                      },
                                  .on_displayed = [=, this](const std::string&) { record(k + " displayed"); },
                                  .on_clicked = [=, this](const std::string&) { record(k + " clicked"); },
                                  .on_hidden = [=, this](const std::string&) { record(k + " hidden"); },
                                  .on_received_reward = [=, this](const std::string&,
                                                                  const AdReward&) { record(k + " reward"); },
                              });
        }
        sdk->set_sdk_key(std::move(key));
        sdk->initialize();
        // initialize() may only schedule its notification; the next frame delivers it. Taking it
        // here lets each test begin with an empty list.
        EXPECT_TRUE(notes.empty()) << "initialised inside initialize()";
        frames(1);
        EXPECT_EQ(take(), (std::vector<std::string>{"initialized"}));
    }

    // Every notification must come on the main thread, inside a frame.
    void record(std::string note) {
        EXPECT_TRUE(in_frame) << note << " arrived outside Scene::step";
        EXPECT_EQ(std::this_thread::get_id(), main_thread) << note;
        notes.push_back(std::move(note));
    }

    // The flag is up only while the scene steps, which is how record() catches a notification sent
    // from inside a call to the SDK.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            in_frame = true;
            scene.step(kFrame);
            in_frame = false;
        }
    }
    // Rounds to whole frames: 2.45 seconds are 147 frames.
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

    // Returns the notes and empties the list, so each comparison covers only what arrived since
    // the previous one.
    std::vector<std::string> take() { return std::exchange(notes, {}); }

    // Loads, waits for the answer, and returns it.
    std::string load_now(AdKind kind) {
        // The list must be empty on entry, or the wait ends at once and an older note is taken for
        // the answer.
        sdk->load(kind, kind == AdKind::Rewarded ? kRewarded : kInterstitial);
        // Gives up after 600 frames, ten simulated seconds.
        for (int i = 0; i < 600 && notes.empty(); ++i)
            frames(1);
        auto got = take();
        // Anything but exactly one notification comes back as a count, which matches no expected
        // text and so fails the comparison.
        return got.size() == 1 ? got[0] : "(" + std::to_string(got.size()) + " notifications)";
    }

    // Null while no ad is on screen, which the tests also use to check that the overlay has gone.
    Node* overlay_node() { return scene.root()->find_child(AdOverlay::kNodeName); }
    Node* close_button() {
        Node* o = overlay_node();
        return o ? o->find_child("btn_Close") : nullptr;
    }
    std::string countdown() {
        Node* o = overlay_node();
        Node* t = o ? o->find_path("AdFrame/text_Countdown") : nullptr;
        return t ? t->get_component<Text>()->text() : "(none)";
    }

    // The time scale belongs to the one shared Time instance, so a test that stops it would
    // otherwise stop the clock for the tests after it.
    void TearDown() override { Time::instance().set_time_scale(1); }

    Scene scene;
    std::unique_ptr<SimulatedAdSdk> sdk; // after the scene: it unhooks from it first
    std::vector<std::string> notes;
    bool in_frame = false;
    std::thread::id main_thread = std::this_thread::get_id();
};

using Notes = std::vector<std::string>;

} // namespace

TEST_F(AdSdkTest, LoadsBeforeInitialisationFail) {
    // Built by hand, because start() would initialise it. The failure still waits for the next
    // frame and is not reported inside load().
    sdk = std::make_unique<SimulatedAdSdk>(scene, config_with(0, 1));
    sdk->add_listener(AdKind::Rewarded, {.on_load_failed = [this](const std::string&, const AdError& e) {
                          record("load-failed " + std::to_string(e.code));
                      }});
    sdk->load(AdKind::Rewarded, kRewarded);
    frames(1);
    EXPECT_EQ(take(), Notes{"load-failed " + std::to_string(ad_error::kNotInitialized)});
    EXPECT_FALSE(sdk->is_initialized());
}

TEST_F(AdSdkTest, NormalLoadsTakeTheConfiguredDelay) {
    start(config_with(1.0, 1.0));
    sdk->load(AdKind::Rewarded, kRewarded);
    EXPECT_TRUE(sdk->is_loading(AdKind::Rewarded));
    // One second is 60 frames. The check is made at 59 and again at 61, so a small rounding error
    // in the summed steps cannot change the result.
    frames(59);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(sdk->is_ready(AdKind::Rewarded, kRewarded));
    frames(2);
    EXPECT_EQ(take(), Notes{"rewarded loaded"});
    EXPECT_TRUE(sdk->is_ready(AdKind::Rewarded, kRewarded));
    EXPECT_FALSE(sdk->is_ready(AdKind::Interstitial, kInterstitial));

    // Asking again while loading changes nothing; while ready it reports the ad again.
    sdk->load(AdKind::Rewarded, kRewarded);
    // A single frame is enough here: an ad that is ready is reported without the one-second delay.
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded loaded"});
    sdk->load(AdKind::Interstitial, kInterstitial);
    sdk->load(AdKind::Interstitial, kInterstitial);
    // Two load calls, yet one notification: the second call joined the load already running.
    seconds(1.1);
    EXPECT_EQ(take(), Notes{"interstitial loaded"});
}

TEST_F(AdSdkTest, FillRateHoldsAndLeavesTheGameRandomAlone) {
    Random::instance().seed(7);
    // A copy of the generator's state. Comparing it at the end shows whether even one number was
    // drawn from the game's generator.
    const auto game_random = Random::instance().generator();
    start(config_with(0, 0.3));
    int filled = 0;
    std::string first_ten;
    for (int i = 0; i < 1000; ++i) {
        const std::string got = load_now(AdKind::Interstitial);
        ASSERT_TRUE(got == "interstitial loaded" || got == "interstitial load-failed 204") << got;
        if (got == "interstitial loaded") {
            ++filled;
            // Without this the ad would stay ready, and the next load would report it again
            // without drawing.
            sdk->set_mode(AdKind::Interstitial,
                          AdMode::NoFill); // withdraw it, so the next load is a fresh draw
            sdk->set_mode(AdKind::Interstitial, AdMode::Normal);
        }
        if (i < 10)
            first_ten += got == "interstitial loaded" ? '1' : '0';
    }
    // At a rate of 0.3 about 300 of the 1000 loads should fill, with a standard deviation near
    // 14.5, so the limits are more than three deviations away on either side.
    EXPECT_GT(filled, 250);
    EXPECT_LT(filled, 350);
    EXPECT_TRUE(Random::instance().generator() == game_random)
        << "the ads took draws from the game's random source";

    // The same seed gives the same answers.
    std::string again;
    // The old SDK must go first. Assigning in start() would build the new one while the old one
    // was still attached to the scene.
    sdk.reset();
    start(config_with(0, 0.3));
    for (int i = 0; i < 10; ++i) {
        const std::string got = load_now(AdKind::Interstitial);
        again += got == "interstitial loaded" ? '1' : '0';
        if (got == "interstitial loaded") {
            sdk->set_mode(AdKind::Interstitial, AdMode::NoFill);
            sdk->set_mode(AdKind::Interstitial, AdMode::Normal);
        }
    }
    EXPECT_EQ(again, first_ten);
}

TEST_F(AdSdkTest, NoFillFailsEveryLoadAndWithdrawsAReadyAd) {
    start(config_with(0, 1));
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    // The fill rate is 1, so only the mode can explain the failures that follow.
    sdk->set_mode(AdKind::Rewarded, AdMode::NoFill);
    EXPECT_FALSE(sdk->is_ready(AdKind::Rewarded, kRewarded));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(load_now(AdKind::Rewarded), "rewarded load-failed 204");
    EXPECT_EQ(load_now(AdKind::Interstitial), "interstitial loaded") << "modes are per kind";
}

TEST_F(AdSdkTest, LateMakesTheAdReadyAfterItsSeconds) {
    start(config_with(1.0, 1.0));
    // The lasting mode underneath "late". The check near the end expects to find it again once the
    // late ads are over.
    sdk->set_mode(AdKind::Rewarded, AdMode::Fill);

    // Set before the load: the next load is late, the one after it at once again.
    sdk->set_mode(AdKind::Rewarded, AdMode::Late, 2.5);
    sdk->load(AdKind::Rewarded, kRewarded);
    // 2.5 seconds are 150 frames, so 149 is just too early and 151 is past it.
    frames(149);
    EXPECT_TRUE(take().empty());
    frames(2);
    EXPECT_EQ(take(), Notes{"rewarded loaded"});

    // Set while an ad is ready: that ad is withdrawn and comes back after the seconds.
    sdk->set_mode(AdKind::Rewarded, AdMode::Late, 1.0);
    EXPECT_FALSE(sdk->is_ready(AdKind::Rewarded, kRewarded));
    frames(59);
    EXPECT_FALSE(sdk->is_ready(AdKind::Rewarded, kRewarded));
    frames(2);
    EXPECT_EQ(take(), Notes{"rewarded loaded"});

    // Uses up the ready ad. In fill mode the five-second video closes by itself, so 5.1 seconds
    // clear the screen for the next load.
    sdk->show(AdKind::Rewarded, kRewarded, "test");
    seconds(5.1);
    take();
    EXPECT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    EXPECT_EQ(sdk->mode(AdKind::Rewarded).mode, AdMode::Fill);

    // Late fills even when the lasting mode would not.
    sdk->set_mode(AdKind::Interstitial, AdMode::NoFill);
    sdk->set_mode(AdKind::Interstitial, AdMode::Late, 0.5);
    EXPECT_EQ(load_now(AdKind::Interstitial), "interstitial loaded");
}

TEST_F(AdSdkTest, FillModeVideoPaysThenClosesItself) {
    start();
    sdk->set_mode(AdKind::Rewarded, AdMode::Fill);
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    Time::instance().set_time_scale(0); // videos play on real time, not on the game's clock

    sdk->show(AdKind::Rewarded, kRewarded, "wheel unlock");
    EXPECT_FALSE(sdk->is_ready(AdKind::Rewarded, kRewarded)) << "a shown ad is used up";
    ASSERT_NE(overlay_node(), nullptr);
    // The overlay has to be the last child of the root to lie over everything else.
    EXPECT_EQ(scene.root()->children().back().get(), overlay_node());
    EXPECT_EQ(countdown(), "5");
    EXPECT_FALSE(close_button()->active_self());
    EXPECT_EQ(overlay_node()->find_path("AdFrame/text_Placement")->get_component<Text>()->text(),
              "wheel unlock");
    EXPECT_TRUE(take().empty()) << "nothing is reported inside show()";

    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded displayed"});

    // A pop-up the game opens during the video still goes below it.
    scene.root()->create_child("PopUp");
    // With the frame before, 151 frames or about 2.52 seconds have passed. The 2.48 left are shown
    // as 3, so the countdown rounds up.
    seconds(2.5);
    EXPECT_EQ(scene.root()->children().back().get(), overlay_node());
    EXPECT_EQ(countdown(), "3");

    // 147 more frames make 298 of the video's 300, so neither the reward nor the close may have
    // come yet.
    seconds(2.45); // 4.97 s in
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(sdk->is_showing());
    frames(3);
    // Both arrive in this order, the reward before the ad is reported hidden.
    EXPECT_EQ(take(), (Notes{"rewarded reward", "rewarded hidden"}));
    EXPECT_FALSE(sdk->is_showing());
    EXPECT_EQ(overlay_node(), nullptr);
}

TEST_F(AdSdkTest, NormalModeWaitsForTheCloseButton) {
    start(config_with(0, 1));
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    sdk->show(AdKind::Rewarded, kRewarded, "save cash");
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded displayed"});

    EXPECT_FALSE(sdk->close_ad()) << "no closing before the reward";
    // 303 more frames take the video just past its five seconds. The reward comes alone, since
    // this mode leaves the closing to the player.
    seconds(5.05);
    EXPECT_EQ(take(), Notes{"rewarded reward"});
    ASSERT_TRUE(close_button()->active_self());
    EXPECT_EQ(countdown(), "Reward earned");

    seconds(10); // the player takes their time
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(sdk->is_showing());

    // The click itself reports nothing; the next frame delivers the notification.
    close_button()->get_component<Button>()->click();
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded hidden"});
    EXPECT_EQ(overlay_node(), nullptr);
}

TEST_F(AdSdkTest, QuitEarlyClosesTheVideoWithoutItsReward) {
    start(config_with(0, 1));
    sdk->set_mode(AdKind::Rewarded, AdMode::QuitEarly);
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    // Longer than the whole video, so the missing reward cannot be put down to too short a wait.
    seconds(6);
    EXPECT_EQ(take(), (Notes{"rewarded displayed", "rewarded hidden"}));
    EXPECT_EQ(overlay_node(), nullptr);

    // Once only: the next video pays.
    sdk->set_mode(AdKind::Rewarded, AdMode::Fill);
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    seconds(5.1);
    EXPECT_EQ(take(), (Notes{"rewarded displayed", "rewarded reward", "rewarded hidden"}));
}

TEST_F(AdSdkTest, ShowsThatCannotDisplayReportItNextFrame) {
    start(config_with(0, 1));
    // Nothing was loaded. The refusal follows the same rule as the other notifications and waits
    // for the next frame.
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded display-failed " + std::to_string(ad_error::kNotReady)});

    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    // Set after the load: the ad stays ready, and the failure comes when it is shown.
    sdk->set_mode(AdKind::Rewarded, AdMode::DisplayFail);
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded display-failed " + std::to_string(ad_error::kDisplayFailed)});
    EXPECT_EQ(overlay_node(), nullptr);
    EXPECT_FALSE(sdk->is_ready(AdKind::Rewarded, kRewarded)) << "the failed ad is used up";

    // Once only; and a second ad cannot go over one on screen.
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    ASSERT_EQ(load_now(AdKind::Interstitial), "interstitial loaded");
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    // Called in the same frame as the first show, which already holds the screen although it has
    // not been reported as displayed.
    sdk->show(AdKind::Interstitial, kInterstitial, "y");
    frames(1);
    EXPECT_EQ(take(), (Notes{"rewarded displayed",
                             "interstitial display-failed " + std::to_string(ad_error::kAlreadyShowing)}));
    // An ad refused because another was showing stays ready, unlike the one lost to a display
    // failure above.
    EXPECT_TRUE(sdk->is_ready(AdKind::Interstitial, kInterstitial));
}

TEST_F(AdSdkTest, InterstitialOffersItsCloseAfterTwoSeconds) {
    start(config_with(0, 1));
    ASSERT_EQ(load_now(AdKind::Interstitial), "interstitial loaded");
    sdk->show(AdKind::Interstitial, kInterstitial, "after spin");
    // 117 frames, three short of two seconds; the five that follow bring it to 122.
    seconds(1.95);
    EXPECT_FALSE(close_button()->active_self());
    EXPECT_FALSE(sdk->close_ad());
    frames(5);
    ASSERT_TRUE(close_button()->active_self());
    // Succeeds as soon as the close button is there. The same call was refused before it appeared.
    EXPECT_TRUE(sdk->close_ad());
    frames(1);
    EXPECT_EQ(take(), (Notes{"interstitial displayed", "interstitial hidden"}));

    // In fill mode it goes by itself when the close would appear.
    sdk->set_mode(AdKind::Interstitial, AdMode::Fill);
    ASSERT_EQ(load_now(AdKind::Interstitial), "interstitial loaded");
    sdk->show(AdKind::Interstitial, kInterstitial, "after spin");
    // No close is asked for here: 2.1 seconds are enough for the ad to appear and leave on its
    // own.
    seconds(2.1);
    EXPECT_EQ(take(), (Notes{"interstitial displayed", "interstitial hidden"}));
}

TEST_F(AdSdkTest, OverlaySwallowsTouchesAndItsButtonsWork) {
    start(config_with(0, 1));
    // A large button of the game below the overlay gives the touch something to land on if the
    // overlay let it through.
    Node* game_button = scene.root()->create_child("btn_Game");
    game_button->set_size_delta({1080, 1920});
    game_button->add_component<Button>();
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    frames(1);
    take();

    Node* hit = hit_test(scene, {540, 1700});
    ASSERT_NE(hit, nullptr);
    // The touch may land on the overlay itself or on any node inside it; either keeps it from the
    // game.
    EXPECT_TRUE(hit == overlay_node() || hit->is_descendant_of(overlay_node())) << hit->name();

    Node* body = overlay_node()->find_path("AdFrame/btn_Ad");
    body->get_component<Button>()->click();
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded clicked"});

    // Past the five seconds the close button is out. Testing the touch at its centre shows that no
    // other part of the overlay covers it.
    seconds(5.1);
    take();
    Node* on_close = hit_test(scene, canvas_center(close_button()));
    ASSERT_NE(on_close, nullptr);
    EXPECT_TRUE(on_close == close_button() || on_close->is_descendant_of(close_button())) << on_close->name();
}

TEST_F(AdSdkTest, MalformedSettingsTurnAdsOffAndSaySo) {
    const std::string good_key = kKey;
    struct Case {
        std::string key;
        std::string rewarded;
        std::string interstitial;
        const char* line;
    } cases[] = {
        {good_key.substr(0, 85), kRewarded, kInterstitial, "ads: the SDK key is malformed; ads stay off"},
        {"", kRewarded, kInterstitial, "ads: the SDK key is malformed; ads stay off"},
        {good_key, "E1986336385C3E29", kInterstitial, "ads: the rewarded unit id is malformed; ads stay off"},
        {good_key, kRewarded, "", "ads: the interstitial unit id is malformed; ads stay off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Must exist before start(), as the lines it looks for are logged while the SDK is set up.
        LogCapture log;
        auto config = config_with(0, 1);
        config.rewarded_unit = c.rewarded;
        config.interstitial_unit = c.interstitial;
        sdk.reset();
        start(config, c.key);
        EXPECT_TRUE(log.contains(LogLevel::Error, c.line));
        // One line, however many later calls fail because of the setting.
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        if (!c.key.empty()) {
            EXPECT_FALSE(log.contains(c.key)) << "the key went into the log";
        }
        EXPECT_FALSE(sdk->ads_enabled());
        // With ads off the SDK still reports itself initialised and answers each request with an
        // error, so a game waiting for a callback gets one. Loads fail as switched off, shows as
        // not ready.
        EXPECT_TRUE(sdk->is_initialized());
        for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial})
            EXPECT_EQ(load_now(kind),
                      std::string(to_string(kind)) + " load-failed " + std::to_string(ad_error::kAdsOff));
        sdk->show(AdKind::Rewarded, c.rewarded, "x");
        frames(1);
        EXPECT_EQ(take(), Notes{"rewarded display-failed " + std::to_string(ad_error::kNotReady)});
    }
}

TEST_F(AdSdkTest, UnknownUnitsAndThrowingListeners) {
    start(config_with(0, 1));
    sdk->load(AdKind::Rewarded, kInterstitial); // the other kind's unit
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded load-failed " + std::to_string(ad_error::kUnknownUnit)});

    // Registered between the fixture's own listener and the counting one below, so the counter
    // runs only if the exception is held back from the loop over listeners.
    const auto id = sdk->add_listener(
        AdKind::Rewarded, {.on_loaded = [](const std::string&) { throw std::runtime_error("oops"); }});
    int after = 0;
    sdk->add_listener(AdKind::Rewarded, {.on_loaded = [&](const std::string&) { ++after; }});
    LogCapture log;
    EXPECT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    EXPECT_EQ(after, 1) << "a throwing listener must not starve the others";
    EXPECT_TRUE(log.contains(LogLevel::Error, "oops"));

    sdk->remove_listener(id);
    // The ad is still ready, so this load reports it again. The counter reaches 2 while the log
    // stays at one error, which shows that the removed listener was not called.
    sdk->load(AdKind::Rewarded, kRewarded);
    frames(1);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(AdSdkTest, ClearedSceneEndsTheAdUnpaid) {
    start(config_with(0, 1));
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    frames(1);
    take();
    // Clearing the scene takes the overlay away in the middle of the video. The ad stops showing
    // at once, but its notification waits for a frame.
    scene.clear();
    EXPECT_FALSE(sdk->is_showing());
    seconds(6);
    // Six seconds would have covered the whole video, yet no reward comes. The hidden notification
    // still does, so the game learns that the ad is over.
    EXPECT_EQ(take(), Notes{"rewarded hidden"});
    EXPECT_EQ(load_now(AdKind::Rewarded), "rewarded loaded") << "the SDK goes on working";
}

TEST_F(AdSdkTest, OutOfRangeConfigurationIsClamped) {
    // Created before the SDK so that it catches the warnings given during set-up.
    LogCapture log;
    auto config = config_with(-3, 7);
    start(config);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "fill rate is 7"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "load delay is -3"));
    // A fill rate above 1 behaves as a certain fill, so the load succeeds.
    EXPECT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
}

// Recording and replay: the network reports each decision as it takes it; replaying, it takes
// none itself and follows the outcomes it is handed, frame by frame.
TEST_F(AdSdkTest, EveryDecisionIsReportedAsItIsTaken) {
    start(config_with(0, 1));
    std::vector<std::string> decided;
    // Collected directly and not through record(), because a decision may be reported outside a
    // frame, as the show below is.
    sdk->on_outcome = [&](AdKind kind, AdOutcome o) {
        decided.push_back(std::string(to_string(kind)) + " " + std::string(to_string(o)));
    };
    sdk->set_mode(AdKind::Rewarded, AdMode::Fill);
    ASSERT_EQ(load_now(AdKind::Rewarded), "rewarded loaded");
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    EXPECT_EQ(decided, (Notes{"rewarded loaded", "rewarded shown"})) << "a show is decided inside show()";
    seconds(5.1);
    // The decisions have their own words: "shown" and "closed" here stand beside "displayed" and
    // "hidden" in the notifications.
    EXPECT_EQ(decided, (Notes{"rewarded loaded", "rewarded shown", "rewarded reward", "rewarded closed"}));
    EXPECT_EQ(take(), (Notes{"rewarded displayed", "rewarded reward", "rewarded hidden"}));

    decided.clear();
    sdk->set_mode(AdKind::Interstitial, AdMode::NoFill);
    EXPECT_EQ(load_now(AdKind::Interstitial), "interstitial load-failed 204");
    sdk->show(AdKind::Interstitial, kInterstitial, "x"); // nothing ready: the game's mistake, no decision
    EXPECT_EQ(decided, Notes{"interstitial no-fill"});
}

TEST_F(AdSdkTest, ReplayingFollowsTheRecordedOutcomesOnTheirFrames) {
    start(config_with(0, 1)); // on its own, every load would fill at once
    sdk->set_replaying(true);
    int reported = 0;
    sdk->on_outcome = [&](AdKind, AdOutcome) { ++reported; };

    sdk->load(AdKind::Rewarded, kRewarded);
    frames(30);
    EXPECT_TRUE(sdk->is_loading(AdKind::Rewarded)) << "the load waits for its recorded answer";
    // Handed over while the load is waiting; the answer reaches the listeners in the next frame.
    sdk->recorded_outcome(AdKind::Rewarded, AdOutcome::NoFill);
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded load-failed 204"});

    sdk->load(AdKind::Rewarded, kRewarded);
    sdk->recorded_outcome(AdKind::Rewarded, AdOutcome::Loaded);
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded loaded"});

    // Given before show(), since a show is decided inside the call and would otherwise find no
    // recorded answer.
    sdk->recorded_outcome(AdKind::Rewarded, AdOutcome::Shown);
    sdk->show(AdKind::Rewarded, kRewarded, "x");
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded displayed"});
    // Well past the five seconds after which the network would pay on its own.
    seconds(8);
    EXPECT_TRUE(take().empty()) << "no reward before the recording says so";
    EXPECT_FALSE(sdk->close_ad());
    sdk->recorded_outcome(AdKind::Rewarded, AdOutcome::Reward);
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded reward"});
    EXPECT_TRUE(sdk->close_ad()) << "the player's close works as in the recorded run";
    frames(1);
    EXPECT_EQ(take(), Notes{"rewarded hidden"});

    // A recorded display failure overrides a ready ad.
    sdk->load(AdKind::Interstitial, kInterstitial);
    sdk->recorded_outcome(AdKind::Interstitial, AdOutcome::Loaded);
    frames(1);
    sdk->recorded_outcome(AdKind::Interstitial, AdOutcome::DisplayFailed);
    sdk->show(AdKind::Interstitial, kInterstitial, "x");
    frames(1);
    EXPECT_EQ(take(), (Notes{"interstitial loaded", "interstitial display-failed " + std::to_string(ad_error::kDisplayFailed)}));
    // Six outcomes were handed in: no-fill, loaded, shown and reward for the rewarded ad, then
    // loaded and display-failed for the interstitial. The count equals that number.
    EXPECT_EQ(reported, 6) << "a replay reports its decisions too, so a replay can be recorded again";
}

TEST_F(AdSdkTest, ARecordedOutcomeThatFitsNothingIsDroppedWithAWarning) {
    start(config_with(0, 1));
    sdk->set_replaying(true);
    LogCapture log;
    sdk->recorded_outcome(AdKind::Rewarded, AdOutcome::Loaded); // no load runs
    frames(1);
    EXPECT_FALSE(log.contains("found no rewarded ad")) << "a show later in the same frame may still use it";
    // The outcome may wait through one frame. After the second it is given up, with a warning that
    // names it.
    frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the recorded outcome 'loaded' found no rewarded ad to decide"));
    sdk->load(AdKind::Rewarded, kRewarded);
    // Had the outcome been kept, it would have answered this load within these frames.
    frames(5);
    EXPECT_TRUE(sdk->is_loading(AdKind::Rewarded)) << "the dropped outcome does not answer a later load";

    sdk->recorded_outcome(AdKind::Rewarded, AdOutcome::Loaded);
    frames(1);
    sdk->show(AdKind::Rewarded, kRewarded, "x"); // with no recorded outcome: the network's own answer
    // Without a recorded answer the show still goes ahead, because an ad is ready, and the log
    // says that the replay had nothing for it.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no recorded outcome for this rewarded show"));
    EXPECT_TRUE(sdk->is_showing());
}

TEST_F(AdSdkTest, AReplayThatStopsReplayingGoesOnAsTheRecordedRunDid) {
    // The network's generator is drawn while replaying as it was in the recorded run, so that
    // the loads after the replay fill as they did there.
    auto fills_after = [this](bool replay_first) {
        // Each run starts from a new SDK with the same seed, destroyed first so that two are never
        // attached to the scene together.
        sdk.reset();
        // A rate of one half makes both answers likely within the twelve loads that are compared.
        start(config_with(0, 0.5));
        // One load that draws: a filled ad is withdrawn afterwards, so the next load draws again.
        auto load_once = [this](std::optional<AdOutcome> recorded) {
            sdk->load(AdKind::Rewarded, kRewarded);
            if (recorded)
                sdk->recorded_outcome(AdKind::Rewarded, *recorded);
            frames(1);
            const bool filled = take() == Notes{"rewarded loaded"};
            sdk->set_mode(AdKind::Rewarded, AdMode::NoFill);
            sdk->set_mode(AdKind::Rewarded, AdMode::Normal);
            return filled ? 'y' : 'n';
        };
        sdk->set_replaying(replay_first);
        // The first phase differs on purpose: one run takes its own answers, the other is told "no
        // fill" six times. Only the number of draws should be the same.
        for (int i = 0; i < 6; ++i)
            load_once(replay_first ? std::optional<AdOutcome>(AdOutcome::NoFill) : std::nullopt);
        sdk->set_replaying(false);
        std::string later;
        // These twelve loads draw for themselves in both runs. If replaying had skipped its draws,
        // they would start six numbers earlier and the two strings would come from different parts
        // of the sequence.
        for (int i = 0; i < 12; ++i)
            later += load_once(std::nullopt);
        return later;
    };
    const std::string recorded = fills_after(false);
    EXPECT_EQ(fills_after(true), recorded);
    // Both answers must occur, since two strings of one repeated letter would match whatever the
    // generator did.
    EXPECT_NE(recorded.find('y'), std::string::npos);
    EXPECT_NE(recorded.find('n'), std::string::npos);
}
