// The game's shipped clips: every path the audio manager asks for resolves to a clip of the length
// its use needs (a click must be short, the music long enough not to wear on the player).
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(AudioGameClipsTest, EveryClipLoadsWithAFittingLength) {
    auto& res = Resources::instance();
    const auto old_root = res.root();
    res.set_root(PA_ASSETS_DIR);
    HeadlessAudioDevice device;
    struct Case {
        const char* path;
        double min_length;
        double max_length;
    } cases[] = {
        {"MG_AudioClips/MG_AC_Button", 0.04, 0.15},  {"MG_AudioClips/MG_AC_SpinDice", 0.5, 1.2},
        {"MG_AudioClips/MG_AC_SpinSlots", 0.5, 2.0}, {"MG_AudioClips/MG_AC_Fly", 0.3, 1.0},
        {"MG_AudioClips/MG_AC_BGM", 20.0, 30.0},
    };
    for (const auto& c : cases) {
        const AudioClip* clip = device.load_clip_resource(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_GE(clip->length(), c.min_length) << c.path;
        EXPECT_LE(clip->length(), c.max_length) << c.path;
    }
    res.set_root(old_root);
}
