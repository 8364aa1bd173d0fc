/*
 * Fills the engine's component registry with the game's classes and then lets the start scene be
 * built from its layout. The two functions share no variable, only the registry:
 * register_components has to run first, because building the layout looks up components by the
 * names given here. Neither function checks that the other was called.
 */
#include "game/GameMain.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "plinko/RegisterPlinkoComponents.h"
#include "reward_layer/MG_ADS/AdjustEventLogger.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_ADS/AdsDebugControl.h"
#include "reward_layer/MG_ADS/InterstitialAds.h"
#include "reward_layer/MG_ADS/RewardedAds.h"
#include "reward_layer/MG_AudioManager.h"
#include "reward_layer/MG_AudioService.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PanelTable.h"
#include "reward_layer/MG_ParticleBurst.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Other/MG_GamePanel_DiceAnimation.h"
#include "reward_layer/MG_UI_Other/MG_Slots_ButtonAnimation.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/FlyCash.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/LightIndicatorController.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MoneySphere.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Scratch_Mask.h"
#include "reward_layer/MG_UI_Panel/MG_LoadingPanel.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelTrigger.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop_Item.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Sign_Day.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Tips.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

namespace game {

// Each call ties a C++ type to the text that layouts use for it. The texts carry no namespace, so
// UI::MG_UIManager is found as "MG_UIManager", and two classes of the same name in different
// namespaces would claim one key. When a class is renamed, its text must stay as the layouts have
// it, or they change together. A new component that a layout names needs a line here, unless it is
// a panel of the panel table or one of the Plinko components, which the first and last calls
// register.
void register_components() {
    using engine::ComponentRegistry;
    using namespace VevozuVuzeve;
    // The panel manager's panels register from its panel table; these are the other components.
    UI::MG_RegisterPanelClasses();
    ComponentRegistry::add<MG_Manager>("MG_Manager");
    ComponentRegistry::add<MG_ParticleBurst>("MG_ParticleBurst");
    ComponentRegistry::add<Audio::MG_AudioStandIn>("MG_AudioStandIn");
    ComponentRegistry::add<Audio::MG_AudioManager>("MG_AudioManager");
    ComponentRegistry::add<Ads>("Ads");
    ComponentRegistry::add<RewardedAds>("RewardedAds");
    ComponentRegistry::add<InterstitialAds>("InterstitialAds");
    ComponentRegistry::add<AdjustEventLogger>("AdjustEventLogger");
    ComponentRegistry::add<AdsDebugControl>("AdsDebugControl");
    ComponentRegistry::add<UI::MG_UIManager>("MG_UIManager");
    ComponentRegistry::add<UI::MG_MenuPanel>("MG_MenuPanel");
    ComponentRegistry::add<UI::MG_GamePanel_Scratch_Mask>("MG_GamePanel_Scratch_Mask");
    ComponentRegistry::add<UI::LightIndicatorController>("LightIndicatorController");
    ComponentRegistry::add<UI::MoneySphere>("MoneySphere");
    ComponentRegistry::add<UI::FlyCash>("FlyCash");
    ComponentRegistry::add<UI::MG_PopPanel_Tips>("MG_PopPanel_Tips");
    ComponentRegistry::add<UI::MG_PopPanel_Sign_Day>("MG_PopPanel_Sign_Day");
    ComponentRegistry::add<UI::MG_PopPanel_Shop_Item>("MG_PopPanel_Shop_Item");
    ComponentRegistry::add<UI::MG_PopPanelTrigger>("MG_PopPanelTrigger");
    ComponentRegistry::add<UI::MG_Pop_FlyReward>("MG_Pop_FlyReward");
    ComponentRegistry::add<UI::MG_LoadingPanel>("MG_LoadingPanel");
    ComponentRegistry::add<UI::MG_GamePanel_DiceAnimation>("MG_GamePanel_DiceAnimation");
    ComponentRegistry::add<UI::MG_Slots_ButtonAnimation>("MG_Slots_ButtonAnimation");
    Plinko::RegisterPlinkoComponents();
}

// Adds the new nodes to the scene it is given and does not clear it, so a second call on the same
// scene would build the start scene twice.
bool boot_start_scene(engine::Scene& scene) {
    engine::Node* root = engine::resources().instantiate(kStartScenePath, scene.root());
    // A null root means nothing was built; the path goes to the log here because the caller gets
    // only false.
    if (!root) {
        engine::log_error("boot: the start scene '{}' could not be built", kStartScenePath);
        return false;
    }
    return true;
}

} // namespace game
