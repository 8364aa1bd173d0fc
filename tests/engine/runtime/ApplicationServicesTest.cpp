// The services the application owns beside the scene: the sound output, the analytics client the
// runner's events come from, and one simulated ad SDK per boot with the modes the runner sets.
#include "engine/runtime/Application.h"

#include "engine/ads/SimulatedAdSdk.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/AdScriptCommands.h"
#include "engine/runtime/EngineServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own with at most one application, held in `app` so that a
// test can destroy it early. make() only starts it; tests call boot() themselves, because several
// checks are about the state between the two.
class ApplicationServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run side by side out of each other's data.
        dir = fs::temp_directory_path() / ("pa-app-services-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The application ends before the settings are reloaded and its data folder is deleted. A
        // test that has already reset it leaves null here, which reset() accepts.
        app.reset();
        // The next test (and the rest of the program) sees the shipped settings again.
        (void)settings().load(fs::path(PA_ASSETS_DIR) / "settings.json");
        // Passing an error code keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // The returned reference is to the object held in `app`, so it dangles after app.reset() or
    // another make().
    Application& make(fs::path settings_file = {}) {
        ApplicationDef def;
        def.data_dir = dir / "data";
        def.settings_file = std::move(settings_file);
        def.seed = 7;
        def.headless = true;
        def.boot = [](Scene&) { return true; };
        app = std::make_unique<Application>(def);
        // EXPECT rather than ASSERT, which returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(app->start());
        return *app;
    }

    fs::path dir;
    std::unique_ptr<Application> app;
};

} // namespace

TEST_F(ApplicationServicesTest, StartMakesTheSoundOutputAndTheAnalyticsClientCurrent) {
    Application& a = make();
    ASSERT_NE(a.audio_device(), nullptr);
    EXPECT_EQ(current_audio_device(), a.audio_device());
    EXPECT_EQ(a.audio_device()->backend(), AudioBackend::Headless) << "headless runs make no sound";
    ASSERT_NE(a.analytics_client(), nullptr);
    EXPECT_EQ(current_analytics_client(), a.analytics_client());

    // Sent through the global accessor and read back through the application, so both must lead to
    // the same client. The int 1 comes back as long long; std::get with another type would throw.
    current_analytics_client()->send("ad", {{"id", "wheel unlock"}, {"type", 1}});
    const auto events = a.events();
    ASSERT_EQ(events.size(), 1u) << "the runner's events are the client's";
    EXPECT_EQ(events[0].name, "ad");
    ASSERT_EQ(events[0].params.size(), 2u);
    EXPECT_EQ(events[0].params[0].first, "id");
    EXPECT_EQ(std::get<std::string>(events[0].params[0].second), "wheel unlock");
    EXPECT_EQ(std::get<long long>(events[0].params[1].second), 1);
    EXPECT_TRUE(fs::exists(dir / "data" / "analytics.jsonl"));

    // Both globals must be cleared along with the application, or later callers would get pointers
    // to destroyed objects.
    app.reset();
    EXPECT_EQ(current_audio_device(), nullptr);
    EXPECT_EQ(current_analytics_client(), nullptr);
}

TEST_F(ApplicationServicesTest, EachBootHasItsOwnAdSdkMadeBeforeTheGameAndGoneBeforeTheScene) {
    Application& a = make();
    // start() alone makes no ad SDK; boot() does.
    EXPECT_EQ(a.ad_sdk(), nullptr);
    ASSERT_TRUE(a.boot());
    // This pointer is good only until shutdown() below, so its last use comes before that call.
    SimulatedAdSdk* first = a.ad_sdk();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(current_ad_sdk(), first);
    EXPECT_EQ(first->mode(AdKind::Rewarded).mode, AdMode::Fill) << "headless runs start in fill";
    EXPECT_EQ(first->mode(AdKind::Interstitial).mode, AdMode::Fill);

    // The mode has to reach the running SDK at once and also be remembered by the application,
    // which applies it to the SDK of the second boot.
    a.set_ad_mode(AdKind::Rewarded, {AdMode::NoFill, 0});
    EXPECT_EQ(first->mode(AdKind::Rewarded).mode, AdMode::NoFill);
    a.shutdown();
    EXPECT_EQ(current_ad_sdk(), nullptr);
    EXPECT_EQ(a.ad_sdk(), nullptr);

    ASSERT_TRUE(a.boot());
    ASSERT_NE(a.ad_sdk(), nullptr);
    EXPECT_EQ(a.ad_sdk()->mode(AdKind::Rewarded).mode, AdMode::NoFill) << "a lasting mode outlives the boot";
    EXPECT_EQ(a.ad_sdk()->mode(AdKind::Interstitial).mode, AdMode::Fill);
}

TEST_F(ApplicationServicesTest, AOneOffModeSetBeforeBootWaitsForTheNextSdk) {
    Application& a = make();
    // No SDK exists yet, so the mode must be held until boot() makes one. The 3 is the delay in
    // seconds.
    a.set_ad_mode(AdKind::Interstitial, {AdMode::Late, 3});
    ASSERT_TRUE(a.boot());
    SimulatedAdSdk* sdk = a.ad_sdk();
    sdk->set_sdk_key(settings().get_string("ads_sdk_key"));
    sdk->initialize();
    a.step_frame(1.0 / 60);
    sdk->load(AdKind::Interstitial, settings().get_string("ads_interstitial_unit"));
    // Three frames of 1/60 s make 0.05 s, far short of the 3 second delay, so the load must still
    // be pending.
    for (int i = 0; i < 3; ++i)
        a.step_frame(1.0 / 60);
    EXPECT_TRUE(sdk->is_loading(AdKind::Interstitial)) << "fill would have answered in the next frame";
    // mode() gives the lasting mode, so it says Fill even while the late load is still pending.
    EXPECT_EQ(sdk->mode(AdKind::Interstitial).mode, AdMode::Fill) << "late applies once";
}

TEST_F(ApplicationServicesTest, AMalformedAdSettingIsNamedAtStartUpWithoutItsValue) {
    const fs::path override_file = dir / "local.json";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // make() reads it. The rewarded unit is left out to show that only malformed settings are
    // named.
    std::ofstream(override_file)
        << R"({"ads_sdk_key": "TOPSECRET-short", "ads_interstitial_unit": "D08576C837F6C78C"})";
    LogCapture log;
    make(override_file);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'ads_sdk_key' is malformed"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "'ads_interstitial_unit' is malformed"));
    EXPECT_FALSE(log.contains("'ads_rewarded_unit' is malformed"));
    // Lines of every level are searched, not just the two errors, since the value must not appear
    // anywhere in the log.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("TOPSECRET"), std::string::npos) << line.text;
    EXPECT_NE(current_audio_device(), nullptr) << "nothing else breaks";
    EXPECT_TRUE(app->boot());
}

TEST_F(ApplicationServicesTest, TheRunnerSetsTheNetworksModesAndRefusesBadOnes) {
    Application& a = make();
    std::ostringstream out, err;
    ScriptRunner runner(a, out, err);
    add_ad_script_commands(runner, a);

    EXPECT_EQ(runner.run_text("boot\nads rewarded late 2.5\nads interstitial nofill\n"), 0) << err.str();
    EXPECT_EQ(a.ad_sdk()->mode(AdKind::Interstitial).mode, AdMode::NoFill);
    EXPECT_EQ(a.ad_sdk()->mode(AdKind::Rewarded).mode, AdMode::Fill) << "late is a one-off";

    // Each line is refused with exit code 2 and a message containing the given fragment. A missing
    // delay and a negative one count as the same mistake, and so do an unknown ad kind and a
    // missing mode.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"ads rewarded sometimes", "unknown ad mode 'sometimes'"},
        {"ads banner fill", "ads needs rewarded|interstitial MODE"},
        {"ads rewarded", "ads needs rewarded|interstitial MODE"},
        {"ads rewarded late", "ad mode 'late' wants seconds"},
        {"ads interstitial late -1", "ad mode 'late' wants seconds"},
        {"ads rewarded fill now", "ad mode 'fill' takes no value"},
        {"ads replay maybe", "ads replay needs on or off"},
        {"ads outcome rewarded paid", "unknown ad outcome 'paid'"},
        {"ads outcome banner loaded", "ads outcome needs rewarded|interstitial"},
        {"ads outcome rewarded", "ads outcome needs rewarded|interstitial"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, or a message left by an earlier line could satisfy the search.
        err.str("");
        EXPECT_EQ(runner.run_text(c.line), 2) << c.line;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.line << ": " << err.str();
    }
}

TEST(ApplicationBootSeedTest, EachBootIsAFreshRandomSourceThatASeededSessionRepeats) {
    // A restart is a new process: its draws are neither the rest of the last boot's stream nor a
    // repeat of the first boot's, and a session from the same seed repeats them all.
    auto session = [](std::uint64_t seed, bool reseed_before_third) {
        const fs::path dir = fs::temp_directory_path() / ("pa-boot-seed-" + std::to_string(std::random_device{}()));
        std::vector<int> draws;
        ApplicationDef def;
        def.data_dir = dir;
        def.seed = seed;
        // One draw per boot, so draws[i] is the first number the game would see in boot i. The
        // wide range makes an equal pair by chance very unlikely.
        def.boot = [&draws](Scene&) {
            draws.push_back(Random::instance().rand_int(0, 1 << 30));
            return true;
        };
        {
            // The inner block destroys the application before its folder is removed.
            Application app(def);
            EXPECT_TRUE(app.start());
            (void)Random::instance().rand_int(0, 10); // whatever start-up draws, the first boot starts at the seed
            EXPECT_TRUE(app.boot());
            (void)Random::instance().rand_int(0, 10);
            EXPECT_TRUE(app.boot());
            // Reseeding between the second and third boots must put the third back at the first
            // boot's number.
            if (reseed_before_third) {
                app.shutdown();
                EXPECT_TRUE(app.reseed(seed));
            }
            EXPECT_TRUE(app.boot());
            EXPECT_EQ(app.session_seed(), seed);
        }
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        return draws;
    };
    // The reference value comes straight from the generator, without an application, so a[0] is
    // checked against the seed itself and not just against another session.
    Random::instance().seed(5);
    const int first_of_seed_5 = Random::instance().rand_int(0, 1 << 30);

    const auto a = session(5, false);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], first_of_seed_5);
    EXPECT_NE(a[1], a[0]);
    EXPECT_NE(a[2], a[1]);
    EXPECT_EQ(session(5, false), a);
    // The second boot's stream must depend on the session seed too, not only on how many boots
    // came before.
    EXPECT_NE(session(6, false)[1], a[1]);
    EXPECT_EQ(session(5, true)[2], a[0]) << "a script's seed N starts the boots over";
}
