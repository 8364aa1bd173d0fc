// The SDL_mixer backend (on SDL's dummy driver): the mixer follows the players' frame-time state.
#include "engine/platform/SdlAudioDevice.h"

#include "engine/audio/HeadlessAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

class AudioSdlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = create_sdl_audio_device();
        if (!device)
            GTEST_SKIP() << "SDL audio cannot start on this machine";
        sdl = dynamic_cast<SdlAudioDevice*>(device.get());
        ASSERT_NE(sdl, nullptr);
        click = device->load_clip(std::filesystem::path(PA_ASSETS_DIR) / "MG_AudioClips/MG_AC_Button.wav");
        slots = device->load_clip(std::filesystem::path(PA_ASSETS_DIR) / "MG_AudioClips/MG_AC_SpinSlots.wav");
        ASSERT_TRUE(click && slots);
    }

    std::unique_ptr<AudioDevice> device;
    SdlAudioDevice* sdl = nullptr;
    const AudioClip* click = nullptr;
    const AudioClip* slots = nullptr;
};

} // namespace

TEST_F(AudioSdlDeviceTest, ClipLengthsMatchTheHeadlessOnes) {
    HeadlessAudioDevice headless;
    for (const AudioClip* clip : {click, slots}) {
        const AudioClip* measured = headless.load_clip(clip->path());
        ASSERT_NE(measured, nullptr);
        EXPECT_NEAR(clip->length(), measured->length(), 1e-3) << clip->name();
    }
}

TEST_F(AudioSdlDeviceTest, MixerFollowsPlayPauseAndTheEnd) {
    auto p = device->create_player();
    p->set_clip(click);
    p->play();
    EXPECT_TRUE(sdl->voice_sounding(*p));
    p->pause();
    EXPECT_FALSE(sdl->voice_sounding(*p));
    p->resume();
    EXPECT_TRUE(sdl->voice_sounding(*p));
    device->advance(click->length() + 0.01);
    EXPECT_FALSE(p->is_playing());
    EXPECT_FALSE(sdl->voice_sounding(*p));
}

TEST_F(AudioSdlDeviceTest, LoopSwitchedOnAfterPlayKeepsSounding) {
    // The way a looping effect is started: play once, then turn looping on. The mixer was told to
    // play the 80 ms click once; past the first turn it must go on by itself, also between frames.
    auto p = device->create_player();
    p->set_clip(click);
    p->play();
    p->set_loop(true);
    device->advance(click->length() + 0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the mixer plays in real time
    EXPECT_TRUE(p->is_playing());
    EXPECT_TRUE(sdl->voice_sounding(*p));
    p->stop();
    EXPECT_FALSE(sdl->voice_sounding(*p));
}

TEST_F(AudioSdlDeviceTest, ChannelsGrowWithThePool) {
    std::vector<std::unique_ptr<AudioPlayer>> pool;
    for (int i = 0; i < 40; ++i) {
        pool.push_back(device->create_player());
        pool.back()->set_clip(slots);
        pool.back()->play();
    }
    EXPECT_GE(sdl->mixer_channels(), 40);
    for (auto& p : pool)
        EXPECT_TRUE(sdl->voice_sounding(*p));
}
