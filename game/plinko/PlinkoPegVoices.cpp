/*
 * Players are created on demand and idle ones are reused first. A hit dropped for the time gap or
 * for lack of a free voice leaves the last start time unchanged, so a burst cannot keep pushing
 * the next sound back.
 */
#include "plinko/PlinkoPegVoices.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Time.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_SaveManager.h"

namespace Plinko {

PlinkoPegVoices& PlinkoPegVoices::Shared() {
    static PlinkoPegVoices voices;
    return voices;
}

void PlinkoPegVoices::Reset() {
    m_players.clear();
    m_device = nullptr;
    m_clip = nullptr;
    m_lastStart = -1;
}

bool PlinkoPegVoices::Play() {
    engine::AudioDevice* device = engine::current_audio_device();
    if (!device)
        return false;
    if (device != m_device) { // a new boot brings a new device: the old players went with it
        m_players.clear();
        m_device = device;
        m_clip = device->load_clip_resource(ClipPath);
        m_lastStart = -1;
    }
    // A clip that failed to load is not tried again until the device changes or Reset is called.
    if (!m_clip)
        return false;
    const double now = engine::time().unscaled_time();
    // A negative m_lastStart means nothing has played yet. After a start at 1.00 s, a hit at 1.03
    // s is dropped and one at 1.05 s passes.
    if (m_lastStart >= 0 && now - m_lastStart < MinGapSeconds)
        return false;
    engine::AudioPlayer* voice = nullptr;
    for (auto& p : m_players)
        if (!p->is_playing()) {
            voice = p.get();
            break;
        }
    if (!voice) {
        if (static_cast<int>(m_players.size()) >= MaxVoices)
            return false;
        m_players.push_back(device->create_player());
        voice = m_players.back().get();
        voice->set_clip(m_clip);
    }
    // Set at each start, so a reused voice follows the current sound setting.
    voice->set_mute(!VevozuVuzeve::Save::MG_SaveManager::SoundOn());
    voice->play();
    m_lastStart = now;
    ++m_started;
    return true;
}

} // namespace Plinko
