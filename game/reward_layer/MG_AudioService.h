// What the game asks of the audio manager: one-shot and looping effects by type. The game manager
// adds the audio manager to its object at boot through AddTo: MG_AudioManager, or a stand-in that
// only records what was asked when a test sets the factory to one.
#pragma once

#include "engine/core/Component.h"
#include "reward_layer/MG_PlayAudioType.h"

#include <functional>
#include <vector>

namespace engine {
class AudioPlayer;
class Node;
} // namespace engine

namespace VevozuVuzeve::Audio {

class MG_AudioService {
public:
    virtual ~MG_AudioService() = default;

    // Sets up on the root that carries the players; makes this the current service.
    virtual void Init(engine::Node* asRoot) = 0;
    // The player used, or none.
    virtual engine::AudioPlayer* PlayOneShot(MG_PlayAudioType audioType) = 0;
    virtual engine::AudioPlayer* PlayLoop(MG_PlayAudioType audioType) = 0;

    // The initialised service, or none before boot.
    static MG_AudioService* Current();
    static void SetCurrent(MG_AudioService* service);

    // Adds the audio manager component to node and returns it (not yet initialised).
    using Factory = std::function<MG_AudioService*(engine::Node&)>;
    static MG_AudioService* AddTo(engine::Node& node);
    // None restores MG_AudioManager.
    static void SetFactory(Factory factory);
};

// Plays nothing; remembers every request so that the order of sounds can be checked.
class MG_AudioStandIn : public engine::Component, public MG_AudioService {
public:
    void Init(engine::Node* asRoot) override;
    engine::AudioPlayer* PlayOneShot(MG_PlayAudioType audioType) override;
    engine::AudioPlayer* PlayLoop(MG_PlayAudioType audioType) override;
    void on_destroyed() override;

    engine::Node* go_root = nullptr;
    std::vector<MG_PlayAudioType> played;
    std::vector<bool> looped; // parallel to played
};

} // namespace VevozuVuzeve::Audio
