// The menu's button handlers: the click first, then the guard, then the steps of each button.
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include "engine/core/Node.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanelSteps.h"

namespace VevozuVuzeve::UI {

using namespace MenuPanelSteps;

// Turns taps on the menu into pop-ups and game switches. Apart from the mask and the three
// counters, each handler plays its click and then stops unless CanChangeGame passes; that also
// fails without a manager, so a blocked button sounds but changes nothing. Game buttons then show
// the game, set the bottom bar and the special token, and show or hide Tabs. The counters share
// OnCurrencyButtonClick, which serves both guides and the shop, and the guide routines poll the
// flag set there and by the mask.
bool MG_MenuPanel::CanChangeGame() {
    MG_Manager* m = Manager();
    return m && m->canChangeGame;
}

void MG_MenuPanel::SuspendPlinko() {
    // Calling an empty std::function throws, so this check lets the handlers run when no board has
    // set the switch.
    if (PlinkoSetDroppable)
        PlinkoSetDroppable(false);
}

void MG_MenuPanel::OnSettingButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    SuspendPlinko();
    ShowPop(MG_PopPanelType::SettingPanel);
}

void MG_MenuPanel::OnWheelButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    SuspendPlinko();
    ShowPop(MG_PopPanelType::WheelPanel);
    // No handler sets this back, so one visit to the wheel ends the banner's leave to advance for
    // good.
    isScrolling = false;
}

void MG_MenuPanel::OnSignButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    SuspendPlinko();
    ShowPop(MG_PopPanelType::SignPanel);
    isScrolling = false;
}

void MG_MenuPanel::OnFreeButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    SuspendPlinko();
    ShowPop(MG_PopPanelType::OfferwallPanel);
    isScrolling = false;
}

void MG_MenuPanel::OnShopButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    SuspendPlinko();
    ShowPop(MG_PopPanelType::ShopPanel);
}

void MG_MenuPanel::OnScratchButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    // ExpandTarget raises this badge when a ticket lands while another game is current; opening
    // the scratch game takes it down.
    if (go_scratchRP && go_scratchRP->active_self())
        go_scratchRP->set_active(false);
    SuspendPlinko();
    ShowGame(MG_GamePanelType::ScratchPanel);
    UpdateBottomButtonState(MG_GamePanelType::ScratchPanel);
    SetSpecialToken(MG_SpecialTokenType::ScratchToken);
    SetShown(Tabs, true);
}

void MG_MenuPanel::OnDiceButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    SuspendPlinko();
    ShowGame(MG_GamePanelType::DicePanel);
    UpdateBottomButtonState(MG_GamePanelType::DicePanel);
    SetSpecialToken(MG_SpecialTokenType::DiceToken);
    SetShown(Tabs, true);
}

void MG_MenuPanel::OnSlotsButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    SuspendPlinko();
    ShowGame(MG_GamePanelType::SlotsPanel);
    UpdateBottomButtonState(MG_GamePanelType::SlotsPanel);
    SetSpecialToken(MG_SpecialTokenType::SlotsToken);
    isScrolling = false;
    SetShown(Tabs, true);
}

// Plinko and Red Light Green Light fill the screen: no tabs, and the slots token on the counter.
void MG_MenuPanel::OnPlinkButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    ShowGame(MG_GamePanelType::PlinkPanel);
    // The bar gets the slots state although PlinkPanel was just shown; Plinko's own button follows
    // the stored current game instead.
    UpdateBottomButtonState(MG_GamePanelType::SlotsPanel);
    SetSpecialToken(MG_SpecialTokenType::SlotsToken);
    SetShown(Tabs, false);
}

void MG_MenuPanel::OnRedGreenLightButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!CanChangeGame())
        return;
    ShowGame(MG_GamePanelType::RedGreenLight);
    UpdateBottomButtonState(MG_GamePanelType::SlotsPanel);
    SetSpecialToken(MG_SpecialTokenType::SlotsToken);
    SetShown(Tabs, false);
}

void MG_MenuPanel::OnGoldButtonClick() {
    MG_Manager::Play_ButtonClick();
    OnCurrencyButtonClick();
}

void MG_MenuPanel::OnCashButtonClick() {
    MG_Manager::Play_ButtonClick();
    OnCurrencyButtonClick();
}

void MG_MenuPanel::OnSpecialButtonClick() {
    MG_Manager::Play_ButtonClick();
    OnCurrencyButtonClick();
}

// A counter tapped during a guide acknowledges it; the shop stays shut meanwhile because the
// guide is still on screen at that moment.
void MG_MenuPanel::OnCurrencyButtonClick() {
    // False during the first second of a guide page, so an early tap is dropped. It stays true
    // after the guide closes, but the wait routines clear both flags as they start, so a stray tap
    // cannot skip the next guide.
    if (canClickButton)
        hasClickGuid = true;
    MG_Manager* m = Manager();
    if (m && !m->isGuid && m->canChangeGame && packB) {
        ShowPop(MG_PopPanelType::ShopPanel);
        SuspendPlinko();
    }
}

void MG_MenuPanel::OnMaskButtonClick() {
    if (canClickButton)
        hasClickGuid = true;
}

} // namespace VevozuVuzeve::UI
