/*
 * Asks the player for a rating and records that it has asked as soon as the pop-up opens. Both
 * answers end in Close; agreeing first tries to open the store page named in the settings. OnExit
 * then lets Plinko drops continue if a handler is set.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Rateus.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/os/OsServices.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"

#include <string>

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

void MG_PopPanel_Rateus::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, btn_no);
    REQUIRE_FIELD(fields, btn_yes);
}

void MG_PopPanel_Rateus::on_created() {
    MG_UIBase::on_created();
    btn_no->on_click = [this] { OnNoClick(); };
    btn_yes->on_click = [this] { OnYesClick(); };
}

engine::Routine MG_PopPanel_Rateus::OnEnter() {
    BeginOpening();
    // Stored on opening and not on an answer, so either button, or none, leaves the same record.
    MG_SaveManager::set_HasRateus(true);
    co_await MG_PopAnimation::Open(*this);
}

engine::Routine MG_PopPanel_Rateus::OnExit() {
    EndOpening();
    co_await MG_PopAnimation::Close(*this);
    // The pop-up may have come up over the Plinko board (after a reward there): drops go on.
    if (MG_MenuPanel::PlinkoSetDroppable)
        MG_MenuPanel::PlinkoSetDroppable(true);
}

void MG_PopPanel_Rateus::OnNoClick() {
    MG_Manager::Play_ButtonClick();
    Close();
}

// Whether the store page opens is the system's business: the pop-up closes either way.
void MG_PopPanel_Rateus::OnYesClick() {
    MG_Manager::Play_ButtonClick();
    // Stops a second press during closing from opening the store page again; the click sound still
    // plays.
    if (CloseRequested())
        return;
    const std::string& url = engine::settings().get_string(StorePageSetting);
    // An empty setting is logged and no page is requested, but the pop-up still closes below.
    if (url.empty())
        engine::log_warning("Open MG_PopPanel_Rateus Error : the setting {} is empty; no store page to open.",
                            StorePageSetting);
    else
        (void)engine::os_services().open_url(url);
    Close();
}

} // namespace VevozuVuzeve::UI
