// Asks the player for a store rating. The player counts as asked as soon as it shows, whatever
// the answer, so it never comes back.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

namespace engine {
class Button;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Rateus : public MG_PopPanelBase {
public:
    MG_PopPanel_Rateus() : MG_PopPanelBase(MG_PopPanelType::Rateus) {}

    // The build setting that holds the app's store page.
    static constexpr const char* StorePageSetting = "store_page_url";

    // --- Layout references ---
    engine::Button* btn_no = nullptr;
    engine::Button* btn_yes = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnNoClick();
    void OnYesClick();

private:
    // Queues this pop-up's close once per opening; false when it is already on its way out.

};

} // namespace VevozuVuzeve::UI
