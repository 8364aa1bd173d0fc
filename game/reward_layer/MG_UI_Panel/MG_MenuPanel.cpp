#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include "engine/resources/FieldReader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

#include <string>

namespace VevozuVuzeve::UI {

void MG_MenuPanel::load_fields(engine::FieldReader& fields) {
    text_Gold = fields.get_component<engine::Text>("text_Gold");
    text_Cash = fields.get_component<engine::Text>("text_Cash");
    text_ScratchTicketNum = fields.get_component<engine::Text>("text_ScratchTicketNum");
}

// The menu appears and disappears in one frame, like a game panel.
engine::Routine MG_MenuPanel::OnEnter() {
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    UpdateAllContent();
    co_return;
}

engine::Routine MG_MenuPanel::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    co_return;
}

void MG_MenuPanel::UpdateAllContent() {
    UpdateGoldText();
    UpdateCashText();
    UpdateScratchTicketText();
    UpdateSpecialTokenText();
    UpdateWheelRP();
    UpdateSignRP();
}

void MG_MenuPanel::UpdateGoldText() {
    if (text_Gold && MG_Manager::Instance)
        text_Gold->set_text(std::to_string(MG_Manager::Instance->Get_Save_Gold()));
}

void MG_MenuPanel::UpdateCashText() {
    if (text_Cash && MG_Manager::Instance)
        text_Cash->set_text(MG_Manager::Get_CashShowText(MG_Manager::Instance->Get_Save_Cash()));
}

void MG_MenuPanel::UpdateScratchTicketText() {
    if (text_ScratchTicketNum && MG_Manager::Instance)
        text_ScratchTicketNum->set_text(std::to_string(MG_Manager::Instance->Get_Save_ScratchTicket()));
}

void MG_MenuPanel::FlyToTarget(engine::Vec3 startPos, MG_MenuFlyTarget flyTarget, int num) {
    MG_Pop_FlyReward* fly = MG_Manager::Instance ? MG_Manager::Instance->MG_Fly : nullptr;
    if (!fly) {
        // Without the flight effect the counters still have to show the gain.
        FlyToTargetCallback(flyTarget);
        return;
    }
    fly->FlyToTarget(startPos, engine::Vec3{}, num, flyTarget,
                     [this](MG_MenuFlyTarget target) { FlyToTargetCallback(target); });
}

void MG_MenuPanel::FlyToTargetCallback(MG_MenuFlyTarget flyTarget) {
    switch (flyTarget) {
    case MG_MenuFlyTarget::OneGold:
        UpdateGoldText();
        break;
    case MG_MenuFlyTarget::Cash:
        UpdateCashText();
        break;
    case MG_MenuFlyTarget::ScratchTicket:
    case MG_MenuFlyTarget::Scratch:
        if (MG_UIManager::Instance)
            MG_UIManager::Instance->Update_ScratchTicketText();
        break;
    default:
        UpdateSpecialTokenText();
        break;
    }
}

} // namespace VevozuVuzeve::UI
