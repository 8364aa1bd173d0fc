/*
 * Pairs a token with a close flag for each opening: BeginOpening renews both, and EndOpening ends
 * the token, which silences callbacks made by WhileOpen.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"

namespace VevozuVuzeve::UI {

void MG_PopPanelBase::BeginOpening() {
    m_opening.Begin();
    m_closeRequested = false;
}

void MG_PopPanelBase::EndOpening() {
    m_opening.End();
    // Set here too, for a close the pop-up did not ask for itself.
    m_closeRequested = true;
}

bool MG_PopPanelBase::Close() {
    if (m_closeRequested)
        return false;
    // Set before the manager is called, so a nested Close returns false.
    m_closeRequested = true;
    if (MG_UIManager::Instance)
        MG_UIManager::Instance->ClosePopPanelAsync(m_popPanelType);
    return true;
}

void MG_RewardPopPanelBase::TakeRewardHandOff() {
    const MG_Manager* manager = MG_Manager::Instance;
    RewardType = manager->RewardType;
    RewardPanelType = manager->RewardPanelType;
    RewardNum = manager->RewardNum;
    RewardMutiple = manager->RewardMutiple;
}

} // namespace VevozuVuzeve::UI
