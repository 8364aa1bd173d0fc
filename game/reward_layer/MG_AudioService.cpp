/*
 * Holds the current audio service and the factory that adds one to a node. AddTo only creates the
 * component; its Init makes it current, and its on_destroyed clears the pointer if it is still the
 * current one.
 */
#include "reward_layer/MG_AudioService.h"

#include "engine/core/Node.h"
#include "reward_layer/MG_AudioManager.h"

namespace VevozuVuzeve::Audio {

namespace {

MG_AudioService* s_current = nullptr;

MG_AudioService* AddAudioManager(engine::Node& node) {
    return node.add_component<MG_AudioManager>();
}

// The local static is built on first use, so it is ready even for a call during static
// initialisation.
MG_AudioService::Factory& CurrentFactory() {
    static MG_AudioService::Factory factory = AddAudioManager;
    return factory;
}

} // namespace

MG_AudioService* MG_AudioService::Current() {
    return s_current;
}

void MG_AudioService::SetCurrent(MG_AudioService* service) {
    s_current = service;
}

MG_AudioService* MG_AudioService::AddTo(engine::Node& node) {
    return CurrentFactory()(node);
}

void MG_AudioService::SetFactory(Factory factory) {
    // An empty factory would throw when AddTo calls it, so the default takes its place.
    CurrentFactory() = factory ? std::move(factory) : Factory(AddAudioManager);
}

void MG_AudioStandIn::Init(engine::Node* asRoot) {
    go_root = asRoot;
    SetCurrent(this);
}

engine::AudioPlayer* MG_AudioStandIn::PlayOneShot(MG_PlayAudioType audioType) {
    played.push_back(audioType);
    looped.push_back(false);
    return nullptr;
}

engine::AudioPlayer* MG_AudioStandIn::PlayLoop(MG_PlayAudioType audioType) {
    played.push_back(audioType);
    looped.push_back(true);
    return nullptr;
}

void MG_AudioStandIn::on_destroyed() {
    if (Current() == this)
        SetCurrent(nullptr);
}

} // namespace VevozuVuzeve::Audio
