// The one-time guides: a dimmed screen with one counter lit and a bubble that explains it.
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanelSteps.h"

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;
using namespace MenuPanelSteps;

void MG_MenuPanel::CheckGuid() {
    MG_Manager* m = Manager();
    if (!m || m->next_GuidType == MG_Guid_Type::Null)
        return;
    // One guide at a time: the one on screen closes before the next is looked at.
    if (cor_guid.is_running())
        return;
    m->isGuid = true;
    if (!m->Get_Save_PackB()) {
        m->isGuid = false;
        return;
    }
    if (!trans_guidMask || !rect_Top) {
        // Nothing could acknowledge the guide, and the pop-up queue waits while one is up.
        engine::log_error(
            "CheckGuid MG_MenuPanel Error : the layout has no guide mask or top bar, {} stays pending.",
            ToName(m->next_GuidType));
        m->isGuid = false;
        return;
    }
    switch (m->next_GuidType) {
    case MG_Guid_Type::DiceGuid:
        ShowGuidPage(NodeOf(btn_Cash), str_BlueBgSP_name, str_CashoutSP_name, str_guidCashout, true);
        MG_SaveManager::set_GuidDice(true);
        cor_guid = start_routine(WaitGuidTwoPages());
        break;
    case MG_Guid_Type::ScratchGuid:
        ShowGuidPage(NodeOf(btn_SpecialToken), str_BlueBgSP_name, str_GiftSP_name, str_guid7, false);
        MG_SaveManager::set_GuidScratch(true);
        cor_guid = start_routine(WaitGuidOnePage());
        break;
    case MG_Guid_Type::SlotsGuid:
        ShowGuidPage(NodeOf(btn_SpecialToken), str_GreenBgSP_name, str_GiftSP_name, str_guidDimond, false);
        MG_SaveManager::set_GuidSlots(true);
        cor_guid = start_routine(WaitGuidOnePage());
        break;
    case MG_Guid_Type::Null:
        break;
    }
}

// The mask goes into the top bar, last, and the highlighted counter after it, so the counter is
// the one thing drawn (and tappable) above the dimmed screen.
void MG_MenuPanel::ShowGuidPage(engine::Node* highlighted, const char* bgSprite, const char* iconSprite,
                                const char* text, bool mirrored) {
    trans_guidMask->set_active(true);
    trans_guidMask->set_parent(rect_Top);
    trans_guidMask->set_as_last_sibling();
    if (highlighted)
        highlighted->set_as_last_sibling();
    // The bubble flips to point the other way; text and icon flip back so that they read normally.
    const engine::Vec3 scale = mirrored ? engine::Vec3{-1, 1, 1} : engine::Vec3{1, 1, 1};
    SetScale(trans_guidBase, scale);
    SetScale(NodeOf(text_guidDes), scale);
    SetScale(NodeOf(img_guidIcon), scale);
    SetSprite(img_guidIcon, MenuSprite(iconSprite));
    SetSprite(img_guidBG, MenuSprite(bgSprite));
    SetText(text_guidDes, text);
}

void MG_MenuPanel::CloseGuid() {
    trans_guidMask->set_parent(node());
    trans_guidMask->set_active(false);
    if (MG_Manager* m = Manager()) {
        m->isGuid = false;
        m->next_GuidType = MG_Guid_Type::Null;
    }
}

engine::Routine MG_MenuPanel::WaitGuidOnePage() {
    hasClickGuid = false;
    canClickButton = false;
    co_await engine::wait_seconds(1);
    canClickButton = true;
    while (!hasClickGuid)
        co_await engine::next_frame();
    CloseGuid();
}

engine::Routine MG_MenuPanel::WaitGuidTwoPages() {
    hasClickGuid = false;
    canClickButton = false;
    co_await engine::wait_seconds(1);
    canClickButton = true;
    while (!hasClickGuid)
        co_await engine::next_frame();

    ShowGuidPage(NodeOf(btn_SpecialToken), str_OrangeBgSP_name, str_AmazonSP_name, str_guidAmazon, false);
    hasClickGuid = false;
    canClickButton = false;
    co_await engine::wait_seconds(1);
    canClickButton = true;
    co_await engine::next_frame();
    while (!hasClickGuid)
        co_await engine::next_frame();
    CloseGuid();
}

} // namespace VevozuVuzeve::UI
