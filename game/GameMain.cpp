#include "game/GameMain.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "reward_layer/MG_AudioService.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_ParticleBurst.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_BootStandIn.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MG_GameRedGreenLight.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Tips.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

namespace game {

void register_components() {
    using engine::ComponentRegistry;
    using namespace VevozuVuzeve;
    ComponentRegistry::add<MG_Manager>("MG_Manager");
    ComponentRegistry::add<MG_ParticleBurst>("MG_ParticleBurst");
    ComponentRegistry::add<Audio::MG_AudioStandIn>("MG_AudioStandIn");
    ComponentRegistry::add<UI::MG_UIManager>("MG_UIManager");
    ComponentRegistry::add<UI::MG_MenuPanel>("MG_MenuPanel");
    ComponentRegistry::add<UI::MG_GameRedGreenLight>("MG_GameRedGreenLight");
    ComponentRegistry::add<UI::MG_PopPanel_Tips>("MG_PopPanel_Tips");
    ComponentRegistry::add<UI::MG_Pop_FlyReward>("MG_Pop_FlyReward");
    ComponentRegistry::add<UI::MG_BootStandIn>("MG_BootStandIn");
}

bool boot_start_scene(engine::Scene& scene) {
    engine::Node* root = engine::resources().instantiate(kStartScenePath, scene.root());
    if (!root) {
        engine::log_error("boot: the start scene '{}' could not be built", kStartScenePath);
        return false;
    }
    return true;
}

} // namespace game
