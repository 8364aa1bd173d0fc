// The pegs' hit sound with a limit on voices: a burst of hits (a hundred balls in the pegs) plays
// at most MaxVoices at once, and a voice is restarted only after MinGapSeconds, so the board
// ticks instead of roaring and the mixer is never flooded.
#pragma once

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioDevice;
class AudioPlayer;
} // namespace engine

namespace Plinko {

class PlinkoPegVoices {
public:
    static constexpr const char* ClipPath = "MG_AudioClips/MG_AC_PegHit";
    static constexpr int MaxVoices = 4;
    static constexpr double MinGapSeconds = 0.04;

    static PlinkoPegVoices& Shared();

    // Plays the hit on a free voice; false when every voice is busy and the hit is dropped.
    bool Play();
    // Voices started so far (for tests).
    int started() const { return m_started; }
    void Reset();

private:
    engine::AudioDevice* m_device = nullptr;
    const engine::AudioClip* m_clip = nullptr;
    std::vector<std::unique_ptr<engine::AudioPlayer>> m_players;
    double m_lastStart = -1;
    int m_started = 0;
};

} // namespace Plinko
