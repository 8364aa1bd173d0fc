/*
 * Each call runs at most one follow-up. A flag whose branch was not reached stays set in the
 * manager, so a rate-us request that loses to a gift waits for a later call.
 */
#include "reward_layer/MG_UI_Panel/MG_AfterCloseChain.h"

#include "engine/core/Log.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

namespace VevozuVuzeve::UI {

void MG_AfterCloseChain::Run() {
    MG_Manager* manager = MG_Manager::Instance;
    MG_UIManager* ui = MG_UIManager::Instance;
    if (!manager || !ui) {
        engine::log_error("Run MG_AfterCloseChain Error : the game manager or the panel manager is missing.");
        return;
    }
    if (manager->hasGift) {
        // The flag is cleared before the reward is requested, so the run that follows that
        // pop-up's close does not find the same gift due again.
        manager->hasGift = false;
        manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
        return;
    }
    if (manager->willRateus) {
        manager->willRateus = false;
        ui->ShowPopPanelAsync(MG_PopPanelType::Rateus);
        return;
    }
    if (ui->MenuPanel)
        ui->MenuPanel->CheckGuid();
    else
        engine::log_warning("CheckGuid MG_MenuPanel Error : panel has not show.");
}

} // namespace VevozuVuzeve::UI
