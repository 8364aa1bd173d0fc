// Players on the headless device, advanced frame by frame through a scene the way the game runs them.
#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/TestWav.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks playback state by stepping a scene, without waiting for a real clock. The fixture writes
// a 0.2 s file, attaches the device to the scene and gives one player the loaded clip; each scene
// step then moves the player on by a sixtieth of a second. The tests count in frames: 12 frames
// are exactly the clip's length, so 11 stands for still playing and 13 for finished, which keeps
// rounding at the boundary out of the results.
constexpr double kFrame = 1.0 / 60.0;

// The order in SetUp matters: the file must exist before it is loaded, and the clip must be loaded
// before the player gets it.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::fresh_dir("audio-player");
        test::write_wav(dir / "short.wav", test::WavLayout{}); // 0.2 s
        device.attach(scene);
        clip = device.load_clip(dir / "short.wav");
        ASSERT_NE(clip, nullptr);
        player = device.create_player();
        player->set_clip(clip);
    }
    // The time scale is shared by the whole process and one test sets it to 0, so it is put back
    // even when that test fails.
    void TearDown() override { Time::instance().set_time_scale(1); }

    // Takes n separate steps, not one long one, so the end of a clip is noticed at a frame
    // boundary as in the game.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.step(kFrame);
    }

    std::filesystem::path dir;
    Scene scene;
    HeadlessAudioDevice device; // declared after the scene: it detaches from it first
    const AudioClip* clip = nullptr;
    // Declared last and so destroyed first, while the device is still there.
    std::unique_ptr<AudioPlayer> player;
};

} // namespace

TEST_F(AudioPlayerTest, PlaysForTheClipLengthThenStops) {
    // 4410 frames at 22050 per second.
    EXPECT_NEAR(clip->length(), 0.2, 1e-9);
    player->play();
    frames(11); // 0.183 s
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->time(), 11 * kFrame, 1e-5);
    frames(2); // 0.217 s
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->state(), AudioPlayerState::Stopped);
    // Ending rewinds to exactly 0; the position does not stay at the clip's length.
    EXPECT_EQ(player->time(), 0);
}

TEST_F(AudioPlayerTest, LoopingKeepsPlayingAndWraps) {
    player->set_loop(true);
    player->play();
    frames(30); // 0.5 s = two and a half passes
    EXPECT_TRUE(player->is_playing());
    // The position counts within the current pass: 0.5 - 2 * 0.2 = 0.1.
    EXPECT_NEAR(player->time(), 0.1, 1e-4);

    // Switched off mid-pass, it ends when this pass does.
    player->set_loop(false);
    frames(5); // 0.183 s into the pass
    EXPECT_TRUE(player->is_playing());
    // 0.183 + 0.033 = 0.217 s, past the end at 0.2.
    frames(2);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AudioPlayerTest, PauseHoldsThePositionAndResumeContinues) {
    player->play();
    frames(6);
    player->pause();
    EXPECT_TRUE(player->is_paused());
    EXPECT_FALSE(player->is_playing());
    // A whole second, five times the clip's length, would end it if paused time counted.
    frames(60);
    EXPECT_NEAR(player->time(), 0.1, 1e-5);

    player->resume();
    frames(5);
    EXPECT_TRUE(player->is_playing());
    // 6 frames before the pause and 5 after it.
    EXPECT_NEAR(player->time(), 11 * kFrame, 1e-5);
    frames(2);
    EXPECT_FALSE(player->is_playing());

    // Pause and resume only act where they mean something.
    player->pause();
    EXPECT_EQ(player->state(), AudioPlayerState::Stopped);
    player->resume();
    EXPECT_EQ(player->state(), AudioPlayerState::Stopped);
}

TEST_F(AudioPlayerTest, MutedPlayersStillPlay) {
    player->set_mute(true);
    player->play();
    frames(6);
    EXPECT_TRUE(player->is_playing());
    player->set_mute(false); // unmuting mid-way keeps the position
    EXPECT_TRUE(player->mute() == false && player->is_playing());
    EXPECT_NEAR(player->time(), 0.1, 1e-5);
    // 6 muted and 7 audible frames make 13, so the muted ones counted in full.
    frames(7);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AudioPlayerTest, StopAndReplay) {
    player->play();
    frames(6);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->time(), 0);
    // Long enough to show that a stopped player is not moved on by the scene.
    frames(30);
    EXPECT_EQ(player->time(), 0);

    player->play();
    frames(6);
    player->play(); // playing again starts over
    EXPECT_EQ(player->time(), 0);
    // If the second play had kept the first 6 frames, this would be frame 17 and the clip would be
    // over.
    frames(11);
    EXPECT_TRUE(player->is_playing());

    player->set_clip(clip); // the same clip: nothing changes
    EXPECT_TRUE(player->is_playing());
    player->set_clip(nullptr); // another clip stops it
    EXPECT_FALSE(player->is_playing());
    player->play(); // without a clip there is nothing to play
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AudioPlayerTest, RunsOnUnscaledTime) {
    // With scaled time standing still, the clip can end only if the player follows the unscaled
    // step.
    Time::instance().set_time_scale(0);
    player->play();
    frames(13);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AudioPlayerTest, VolumeIsClamped) {
    // Pairs of the value set and the value expected: one inside the range 0 to 1, one below it and
    // one above.
    for (auto [in, out] : {std::pair{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}}) {
        player->set_volume(in);
        EXPECT_EQ(player->volume(), out);
    }
}

TEST_F(AudioPlayerTest, PoolsGrowAndShrink) {
    std::vector<std::unique_ptr<AudioPlayer>> pool;
    for (int i = 0; i < 200; ++i) {
        pool.push_back(device.create_player());
        pool.back()->set_clip(clip);
        pool.back()->play();
    }
    // The 200 from the pool and the fixture's own player.
    EXPECT_EQ(device.player_count(), 201u);
    // Destroying a player takes it off the device's count. The rest only have their owning
    // pointers moved, so the players themselves stay at the same address.
    pool.erase(pool.begin(), pool.begin() + 100);
    EXPECT_EQ(device.player_count(), 101u);
    frames(13);
    for (auto& p : pool)
        EXPECT_FALSE(p->is_playing());
}

TEST_F(AudioPlayerTest, PlayersOutlivingTheirDeviceAreHarmless) {
    // A second device, so that it can be destroyed while the fixture's stays alive.
    auto other = std::make_unique<HeadlessAudioDevice>();
    auto orphan = other->create_player();
    orphan->set_clip(other->load_clip(dir / "short.wav"));
    orphan->play();
    other.reset();
    // The clip came from the destroyed device, so the player must have let go of it; the calls
    // below then have to work with neither clip nor device.
    EXPECT_EQ(orphan->clip(), nullptr);
    EXPECT_FALSE(orphan->is_playing());
    orphan->play();
    orphan->set_mute(true);
    orphan->stop();
}

TEST_F(AudioPlayerTest, ClipsAreCachedAndBadFilesLoggedOnce) {
    EXPECT_EQ(device.load_clip(dir / "short.wav"), clip);
    // The same file spelled differently must give the same clip, not a second copy.
    EXPECT_EQ(device.load_clip(dir / "." / "short.wav"), clip);

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is loaded.
    std::ofstream(dir / "broken.wav") << "not a sound";
    struct Case {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {{dir / "missing.wav", "no such file"}, {dir / "broken.wav", "not a WAV file"}};
    for (const auto& c : cases) {
        // A new capture for each file, so that each count starts at zero.
        LogCapture log;
        EXPECT_EQ(device.load_clip(c.file), nullptr);
        // The second attempt must fail again without adding a second error.
        EXPECT_EQ(device.load_clip(c.file), nullptr);
        ASSERT_EQ(log.count(LogLevel::Error), 1u) << c.file;
        EXPECT_TRUE(log.contains(c.file.string())) << c.file;
        EXPECT_TRUE(log.contains(c.reason)) << c.file;
    }
}

TEST_F(AudioPlayerTest, ClipsByResourcePath) {
    auto& res = Resources::instance();
    // Resources is shared by the whole process, so its root is kept and put back at the end.
    const auto old_root = res.root();
    test::write_wav(dir / "MG_AudioClips" / "Tap.wav", test::WavLayout{});
    res.set_root(dir);
    // The resource path leaves out the .wav extension and is resolved below the root just set.
    const AudioClip* tap = device.load_clip_resource("MG_AudioClips/Tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->name(), "Tap");
    {
        LogCapture log;
        EXPECT_EQ(device.load_clip_resource("MG_AudioClips/Nothing"), nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
    }
    res.set_root(old_root);
}
