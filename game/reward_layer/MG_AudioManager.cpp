/*
 * Plays sounds by resolving a type to a path, the path to a cached clip, and the clip to an idle
 * player. Init must run first: it picks the device and starts the music, and until then
 * PlayOneShot returns null. m_players owns the players, while as_bgm and as_all only point at
 * them. The music player is not in as_all, so effects never take it over and the sound setting
 * does not reach it.
 */
#include "reward_layer/MG_AudioManager.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_SaveManager.h"

namespace VevozuVuzeve::Audio {

using Save::MG_SaveManager;

MG_AudioManager* MG_AudioManager::Instance = nullptr;

// Callers get the map itself and can change it, but a type whose clip is already in dic_type_ac
// keeps that clip.
std::map<MG_PlayAudioType, std::string>& MG_AudioManager::dic_type_Path() {
    static std::map<MG_PlayAudioType, std::string> paths{
        {MG_PlayAudioType::BGM, "MG_AudioClips/MG_AC_BGM"},
        {MG_PlayAudioType::Button, "MG_AudioClips/MG_AC_Button"},
        {MG_PlayAudioType::SpinDice, "MG_AudioClips/MG_AC_SpinDice"},
        {MG_PlayAudioType::SpinSlots, "MG_AudioClips/MG_AC_SpinSlots"},
        {MG_PlayAudioType::Fly, "MG_AudioClips/MG_AC_Fly"},
    };
    return paths;
}

void MG_AudioManager::Init(engine::Node* asRoot) {
    Instance = this;
    SetCurrent(this);
    go_root = asRoot;
    m_device = engine::current_audio_device();
    if (!m_device) {
        engine::log_info("MG_AudioManager: no audio device in this run; playing on a silent one");
        m_ownDevice = std::make_unique<engine::HeadlessAudioDevice>();
        if (engine::Scene* scene = engine::Scene::current())
            m_ownDevice->attach(*scene);
        m_device = m_ownDevice.get();
    }

    as_bgm = AddPlayer();
    const engine::AudioClip* bgm = m_device->load_clip_resource(dic_type_Path()[MG_PlayAudioType::BGM]);
    dic_type_ac[MG_PlayAudioType::BGM] = bgm;
    as_bgm->set_clip(bgm);
    as_bgm->set_loop(true);
    // Muted music still plays, so switching it on later only has to lift the mute.
    as_bgm->set_mute(!MG_SaveManager::MusicOn());
    as_bgm->play();
}

// The vector may move its unique_ptrs when it grows, but the players stay where they are, so the
// raw pointers handed out remain valid.
engine::AudioPlayer* MG_AudioManager::AddPlayer() {
    m_players.push_back(m_device->create_player());
    return m_players.back().get();
}

engine::AudioPlayer* MG_AudioManager::PlayOneShot(MG_PlayAudioType audioType) {
    if (!m_device)
        return nullptr; // not initialised
    auto cached = dic_type_ac.find(audioType);
    if (cached == dic_type_ac.end()) {
        auto path = dic_type_Path().find(audioType);
        if (path == dic_type_Path().end()) {
            engine::log_error("Play MG_ShotAudio Error : audioPathDic not has this audio. type : {}",
                              ToName(audioType));
            return nullptr;
        }
        if (path->second.empty()) {
            engine::log_error("Play MG_ShotAudio Error : audioPathDic has key , but content is null.");
            return nullptr;
        }
        // A null result is cached too, so later requests for that type log the error below without
        // loading again.
        cached = dic_type_ac.emplace(audioType, m_device->load_clip_resource(path->second)).first;
    }
    if (!cached->second) {
        engine::log_error("Play MG_ShotAudio Error : loadedDic has key , but content is null.");
        return nullptr;
    }

    // Takes the first idle player. With two pooled players both busy, a third is made and joins
    // the pool, which never shrinks.
    engine::AudioPlayer* player = nullptr;
    for (engine::AudioPlayer* pooled : as_all)
        if (!pooled->is_playing()) {
            player = pooled;
            break;
        }
    if (!player) {
        player = AddPlayer();
        as_all.push_back(player);
    }
    player->set_clip(cached->second);
    // The pooled player may have served PlayLoop before, so its loop flag has to be cleared.
    player->set_loop(false);
    player->set_mute(!MG_SaveManager::SoundOn());
    player->play();
    return player;
}

// The caller needs the returned player to stop the sound: while it loops it counts as playing, and
// the pool does not reuse it.
engine::AudioPlayer* MG_AudioManager::PlayLoop(MG_PlayAudioType audioType) {
    engine::AudioPlayer* player = PlayOneShot(audioType);
    if (player)
        player->set_loop(true);
    return player;
}

void MG_AudioManager::SetMusicState(bool oldState) {
    if (as_bgm)
        as_bgm->set_mute(oldState);
}

// Reaches effects that are already sounding; PlayOneShot sets the mute afresh from SoundOn at each
// use.
void MG_AudioManager::SetSoundState(bool oldState) {
    for (engine::AudioPlayer* player : as_all)
        player->set_mute(oldState);
}

void MG_AudioManager::PauseBgm(bool pause) {
    if (!as_bgm)
        return;
    if (pause)
        as_bgm->pause();
    else
        as_bgm->play();
}

// The comparisons keep a manager destroyed late from unregistering a newer one whose Init has
// already run.
void MG_AudioManager::on_destroyed() {
    if (Instance == this)
        Instance = nullptr;
    if (Current() == this)
        SetCurrent(nullptr);
}

// Defined here because the header only forward-declares the device and player types, and
// destroying the unique_ptr members needs them complete.
MG_AudioManager::MG_AudioManager() = default;
MG_AudioManager::~MG_AudioManager() = default;

} // namespace VevozuVuzeve::Audio
