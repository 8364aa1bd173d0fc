// The audio manager on a silent device that keeps real clip lengths: the music player, the pool of
// effect players (grown only while every player is busy), muting after the player's settings, and
// the three error texts.
#include "reward_layer/MG_AudioManager.h"

#include "ShellTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_SaveManager.h"

#include <gtest/gtest.h>

#include <functional>

using VevozuVuzeve::Audio::MG_AudioManager;
using VevozuVuzeve::Audio::MG_PlayAudioType;
using VevozuVuzeve::Save::MG_SaveManager;

namespace {

class AudioManagerTest : public GameFixture {
protected:
    // The base fixture goes first, since this set-up uses the scene and the resources. The old
    // resource root is remembered before it is replaced, and the device is made current before a
    // test calls boot(), because the manager looks for a device when it starts.
    void SetUp() override {
        GameFixture::SetUp();
        m_assets = engine::resources().root();
        engine::resources().set_root(PA_ASSETS_DIR);
        device.attach(scene);
        engine::set_current_audio_device(&device);
    }
    // Clearing the scene comes first, so the manager and its players go while their device is
    // still attached and current. The global device pointer is then reset, because the device is a
    // member of this fixture and dies with it. The resource root is put back for the tests that
    // follow.
    void TearDown() override {
        scene.clear();
        engine::set_current_audio_device(nullptr);
        device.detach();
        engine::resources().set_root(m_assets);
        GameFixture::TearDown();
    }

    // The manager on an object of its own, initialised with its audio root.
    MG_AudioManager* boot() {
        // The manager gets a holder node with the audio root as its child. The root is kept in a
        // member, so tests can compare it with go_root.
        engine::Node* holder = scene.root()->create_child("MG_Manager");
        audioRoot = holder->create_child("MG_AudioRoot");
        auto* audio = holder->add_component<MG_AudioManager>();
        audio->Init(audioRoot);
        return audio;
    }
    // Runs frames until the player has stopped (at most `limit` seconds).
    void until_stopped(const engine::AudioPlayer* player, double limit = 5) {
        // The default limit of 5 s allows 300 frames, so a player that never ends, such as a
        // looping one, fails the test rather than hanging it.
        for (int i = 0; i < static_cast<int>(limit * 60) && player->is_playing(); ++i)
            frames(1);
        // A fatal assertion needs a function returning void, and it leaves only this helper: the
        // calling test goes on after the failure.
        ASSERT_FALSE(player->is_playing());
    }
    // A null player or a player without a clip gives a readable text, so a comparison fails with a
    // message instead of a crash.
    static std::string clip_name(const engine::AudioPlayer* player) {
        return player && player->clip() ? player->clip()->name() : "(none)";
    }

    engine::HeadlessAudioDevice device;
    engine::Node* audioRoot = nullptr;

private:
    std::filesystem::path m_assets;
};

} // namespace

TEST_F(AudioManagerTest, InitStartsTheLoopingMusicMutedAfterTheMusicSetting) {
    for (bool musicOn : {true, false}) {
        // Stored before boot(), because the player's mute state is checked right after Init with
        // no call to SetMusicState in between.
        MG_SaveManager::set_MusicOn(musicOn);
        MG_AudioManager* audio = boot();
        EXPECT_EQ(MG_AudioManager::Instance, audio);
        EXPECT_EQ(VevozuVuzeve::Audio::MG_AudioService::Current(), audio);
        EXPECT_EQ(audio->go_root, audioRoot);
        ASSERT_NE(audio->as_bgm, nullptr);
        EXPECT_EQ(clip_name(audio->as_bgm), "MG_AC_BGM");
        EXPECT_TRUE(audio->as_bgm->loop());
        EXPECT_TRUE(audio->as_bgm->is_playing());
        EXPECT_EQ(audio->as_bgm->mute(), !musicOn) << "MusicOn " << musicOn;
        // Init already puts the music clip in the cache, so it counts in later checks of the
        // cache's size.
        EXPECT_EQ(audio->dic_type_ac.at(MG_PlayAudioType::BGM), audio->as_bgm->clip());
        EXPECT_TRUE(audio->as_all.empty()) << "the music player is not an effect player";
        // Destroying the manager must clear both global pointers. It also lets the second round,
        // with music off, boot a fresh manager in the same test.
        scene.clear();
        EXPECT_EQ(MG_AudioManager::Instance, nullptr);
        EXPECT_EQ(VevozuVuzeve::Audio::MG_AudioService::Current(), nullptr);
    }
}

TEST_F(AudioManagerTest, ThePoolGrowsWhileAClickStillPlaysAndReusesAFinishedPlayer) {
    MG_AudioManager* audio = boot();
    // No frame runs between the two calls, so the first click cannot have ended and the pool has
    // to add a second player.
    engine::AudioPlayer* first = audio->PlayOneShot(MG_PlayAudioType::Button);
    engine::AudioPlayer* second = audio->PlayOneShot(MG_PlayAudioType::Button);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "the first click still plays";
    EXPECT_EQ(audio->as_all.size(), 2u);
    EXPECT_EQ(clip_name(first), "MG_AC_Button");
    EXPECT_FALSE(first->loop());

    // A long effect on the first player, then a click on the second; once the click is over, the
    // next sound takes the second player although the first is still busy.
    until_stopped(second);
    until_stopped(first);
    // Both players are idle here, and the earlier one in the pool is taken.
    EXPECT_EQ(audio->PlayOneShot(MG_PlayAudioType::SpinDice), first);
    EXPECT_EQ(audio->PlayOneShot(MG_PlayAudioType::Button), second);
    until_stopped(second);
    // Guards the next check: the dice sound has to outlast the click. If both players were idle,
    // Fly would go to the first one and the test would no longer show a busy player being skipped.
    ASSERT_TRUE(first->is_playing());
    EXPECT_EQ(audio->PlayOneShot(MG_PlayAudioType::Fly), second);
    EXPECT_EQ(clip_name(second), "MG_AC_Fly");
    EXPECT_EQ(audio->as_all.size(), 2u);
    // The four are BGM from Init plus Button, SpinDice and Fly. Button was played three times but
    // takes one entry.
    EXPECT_EQ(audio->dic_type_ac.size(), 4u) << "each clip loaded once and cached";
}

TEST_F(AudioManagerTest, MutedEffectsStillPlayAndGrowThePoolAndSoundOnUnmutesThemAllAtOnce) {
    // Set before boot() and before any effect player exists, so the mute state has to be applied
    // to players as they are taken for a sound.
    MG_SaveManager::set_SoundOn(false);
    MG_AudioManager* audio = boot();
    engine::AudioPlayer* slots = audio->PlayLoop(MG_PlayAudioType::SpinSlots);
    engine::AudioPlayer* click = audio->PlayOneShot(MG_PlayAudioType::Button);
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(audio->as_all.size(), 2u);
    EXPECT_TRUE(slots->mute());
    EXPECT_TRUE(click->mute());
    EXPECT_TRUE(slots->is_playing()) << "a muted player still plays";
    // The click is finished and the slots loop still runs, so the switch below is tested on an
    // idle and on a playing player at once.
    until_stopped(click);

    // The settings pop-up stores the new value and passes the old one.
    MG_SaveManager::set_SoundOn(true);
    // The argument is the state before the switch, so false means the sound was off and is now on:
    // the effect players are unmuted. Passing true, as further down, mutes them.
    audio->SetSoundState(false);
    EXPECT_FALSE(slots->mute()) << "a player that is still playing is unmuted too";
    EXPECT_FALSE(click->mute());
    EXPECT_FALSE(audio->as_bgm->mute()) << "the music has its own switch";
    audio->SetSoundState(true);
    EXPECT_TRUE(slots->mute());
    EXPECT_TRUE(click->mute());
}

TEST_F(AudioManagerTest, MusicStateMutesExactlyTheMusicPlayerAndPauseBgmRestartsIt) {
    MG_AudioManager* audio = boot();
    engine::AudioPlayer* click = audio->PlayOneShot(MG_PlayAudioType::Button);
    // As with SetSoundState, the argument is the old setting: true mutes and false unmutes.
    audio->SetMusicState(true);
    EXPECT_TRUE(audio->as_bgm->mute());
    EXPECT_FALSE(click->mute());
    audio->SetMusicState(false);
    EXPECT_FALSE(audio->as_bgm->mute());

    // Moves the music off its start. Otherwise a time of 0.0 after the pause could not tell a
    // restart from a resume.
    frames(30);
    audio->PauseBgm(true);
    EXPECT_TRUE(audio->as_bgm->is_paused());
    audio->PauseBgm(false);
    EXPECT_TRUE(audio->as_bgm->is_playing());
    // Exact equality holds because no frame runs between PauseBgm(false) and this check.
    EXPECT_EQ(audio->as_bgm->time(), 0.0) << "(re)started from its beginning";
}

TEST_F(AudioManagerTest, BgmThroughPlayOneShotUsesTheCachedMusicClipOnAnEffectPlayer) {
    MG_AudioManager* audio = boot();
    frames(30);
    // No frame runs between this reading and the last check, so the music's time must be exactly
    // equal if nothing touched its player.
    const double musicTime = audio->as_bgm->time();
    engine::AudioPlayer* player = audio->PlayOneShot(MG_PlayAudioType::BGM);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player, audio->as_bgm);
    // Compares the pointers, not the names: the effect player shares the cached clip, and no
    // second copy is loaded.
    EXPECT_EQ(player->clip(), audio->as_bgm->clip());
    EXPECT_FALSE(player->loop());
    EXPECT_EQ(audio->as_all.size(), 1u);
    EXPECT_EQ(audio->as_bgm->time(), musicTime) << "the music player is not involved";
}

TEST_F(AudioManagerTest, ALoopKeepsItsPlayerUntilTheCallerStopsIt) {
    MG_AudioManager* audio = boot();
    engine::AudioPlayer* loop = audio->PlayLoop(MG_PlayAudioType::SpinSlots);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop());
    // At 60 frames a second this is 1.5 s.
    frames(90); // longer than the clip
    EXPECT_TRUE(loop->is_playing());
    // The loop still holds its player, so the click needs another one and the pool grows to two.
    EXPECT_NE(audio->PlayOneShot(MG_PlayAudioType::Button), loop);
    // A looping player does not end by itself, so stop() is what gives it back to the pool. The
    // caller therefore has to keep the pointer that PlayLoop returned.
    loop->stop();
    engine::AudioPlayer* reused = audio->PlayOneShot(MG_PlayAudioType::Fly);
    EXPECT_EQ(reused, loop);
    // The player was last used with looping on, so the flag has to be set again for each sound, or
    // Fly would repeat without end.
    EXPECT_FALSE(reused->loop()) << "a reused player plays once";
}

// The three faults of PlayOneShot: none is returned, no player is added, and the text is logged.
struct AudioErrorCase {
    const char* name;
    std::function<MG_PlayAudioType()> arrange; // the type to play, after changing the path table
    const char* error;
};

void PrintTo(const AudioErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioErrorTest : public AudioManagerTest, public ::testing::WithParamInterface<AudioErrorCase> {
protected:
    void SetUp() override {
        AudioManagerTest::SetUp();
        // The path table is static and outlives the manager, and the cases write to it. A full
        // copy is taken here and put back in TearDown, so a changed path does not reach other
        // tests.
        m_paths = MG_AudioManager::dic_type_Path();
    }
    void TearDown() override {
        MG_AudioManager::dic_type_Path() = m_paths;
        AudioManagerTest::TearDown();
    }

private:
    std::map<MG_PlayAudioType, std::string> m_paths;
};

TEST_P(AudioErrorTest, LogsItsTextAndPlaysNothing) {
    const auto& c = GetParam();
    MG_AudioManager* audio = boot();
    // Runs after boot(), so the music has loaded with the intact table, and before any effect is
    // played, so no cached Fly clip can hide the changed path.
    const MG_PlayAudioType type = c.arrange();
    // The second round shows that a failed attempt leaves nothing behind that changes the outcome,
    // such as a cache entry for the missing clip. The log is cleared each time, so the text has to
    // be written again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        log.clear();
        EXPECT_EQ(audio->PlayOneShot(type), nullptr);
        EXPECT_EQ(audio->PlayLoop(type), nullptr);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.error)) << "attempt " << attempt;
    }
    // Four failed calls have been made by now, and none may have taken or added an effect player.
    EXPECT_TRUE(audio->as_all.empty());
}

// The cases fail at successive steps of the lookup: the type has no entry, the entry is an empty
// path, and the path leads to no clip.
INSTANTIATE_TEST_SUITE_P(
    Faults, AudioErrorTest,
    ::testing::Values(AudioErrorCase{"NoPath", [] { return static_cast<MG_PlayAudioType>(9); },
                                     "Play MG_ShotAudio Error : audioPathDic not has this audio. type : 9"},
                      AudioErrorCase{"EmptyPath",
                                     [] {
                                         MG_AudioManager::dic_type_Path()[MG_PlayAudioType::Fly] = "";
                                         return MG_PlayAudioType::Fly;
                                     },
                                     "Play MG_ShotAudio Error : audioPathDic has key , but content is null."},
                      AudioErrorCase{"MissingClip",
                                     [] {
                                         MG_AudioManager::dic_type_Path()[MG_PlayAudioType::Fly] =
                                             "MG_AudioClips/MG_AC_Gone";
                                         return MG_PlayAudioType::Fly;
                                     },
                                     "Play MG_ShotAudio Error : loadedDic has key , but content is null."}),
    [](const auto& info) { return std::string(info.param.name); });

// The game manager's sound entry points, through the manager it adds to its own object at boot.
TEST_F(AudioManagerTest, ThePlayOperationsOfTheGameManagerGoThroughTheAudioManager) {
    // The component types must be registered before the layout is instantiated, since the layout
    // creates its components from them. boot() is not called here: the manager has to come from
    // the shell itself.
    shell_test::register_test_components();
    engine::Node* shell =
        engine::resources().instantiate_layout(shell_test::shell_layout(), scene.root(), "shell");
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(MG_AudioManager::Instance, nullptr);
    EXPECT_EQ(MG_AudioManager::Instance->node(), shell);
    EXPECT_EQ(MG_AudioManager::Instance->go_root, shell->find_child("MG_AudioRoot"));

    using VevozuVuzeve::MG_Manager;
    struct Case {
        engine::AudioPlayer* (*play)();
        const char* clip;
        bool loop;
    } cases[] = {{MG_Manager::Play_ButtonClick, "MG_AC_Button", false},
                 {MG_Manager::Play_SpinDice, "MG_AC_SpinDice", false},
                 {MG_Manager::Play_FlyOver, "MG_AC_Fly", false},
                 {MG_Manager::Play_SpinSlots, "MG_AC_SpinSlots", true}};
    for (const auto& c : cases) {
        // No frame runs between the rounds, so each earlier sound is still playing and each new
        // one needs its own player. That gives the four players counted at the end.
        engine::AudioPlayer* player = c.play();
        ASSERT_NE(player, nullptr) << c.clip;
        EXPECT_EQ(clip_name(player), c.clip);
        EXPECT_EQ(player->loop(), c.loop) << c.clip;
        EXPECT_TRUE(player->is_playing()) << c.clip;
    }
    EXPECT_EQ(MG_AudioManager::Instance->as_all.size(), 4u);
}

TEST_F(AudioManagerTest, WithoutAnAudioDeviceTheManagerPlaysOnASilentOneOfItsOwn) {
    // Undoes part of SetUp before boot(), so the manager finds no current device when it starts.
    engine::set_current_audio_device(nullptr);
    MG_AudioManager* audio = boot();
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
    engine::AudioPlayer* click = audio->PlayOneShot(MG_PlayAudioType::Button);
    ASSERT_NE(click, nullptr);
    // The click can only end if time passes on the manager's own device, so this shows that frames
    // drive that device too.
    until_stopped(click);
    EXPECT_EQ(device.player_count(), 0u) << "the application's device is not used";
}
