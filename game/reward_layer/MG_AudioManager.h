// The reward layer's sounds: one looping music track and short effects. Clips are loaded on first
// use and cached; effect players are pooled, a new one is made only when every pooled player is
// still busy. Music and effects are muted separately after the player's MusicOn / SoundOn.
#pragma once

#include "reward_layer/MG_AudioService.h"
#include "reward_layer/MG_PlayAudioType.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioDevice;
class AudioPlayer;
class Node;
} // namespace engine

namespace VevozuVuzeve::Audio {

class MG_AudioManager : public engine::Component, public MG_AudioService {
public:
    static MG_AudioManager* Instance;
    // Type -> resource path of its clip. Filled once, on first use.
    static std::map<MG_PlayAudioType, std::string>& dic_type_Path();

    std::map<MG_PlayAudioType, const engine::AudioClip*> dic_type_ac; // a failed load stays as none
    std::vector<engine::AudioPlayer*> as_all;                         // the effect players
    engine::AudioPlayer* as_bgm = nullptr;
    engine::Node* go_root = nullptr;

    void Init(engine::Node* asRoot) override;
    engine::AudioPlayer* PlayOneShot(MG_PlayAudioType audioType) override;
    engine::AudioPlayer* PlayLoop(MG_PlayAudioType audioType) override;
    // Both take the setting as it was before the toggle: true mutes.
    void SetMusicState(bool oldState);
    void SetSoundState(bool oldState);
    void PauseBgm(bool pause);

    MG_AudioManager();
    ~MG_AudioManager() override;
    void on_destroyed() override;

private:
    engine::AudioPlayer* AddPlayer();

    // Without an application (tests of other parts) there is no device: a silent one of our own
    // keeps the players' timing real. Declared before the players, so it outlives them.
    std::unique_ptr<engine::AudioDevice> m_ownDevice;
    engine::AudioDevice* m_device = nullptr;
    // The engine's players are not scene objects; the manager keeps the ones it put on go_root.
    std::vector<std::unique_ptr<engine::AudioPlayer>> m_players;
};

} // namespace VevozuVuzeve::Audio
