// The energy purchase: a video for 10 dice energy (capped at 20), or close once the close
// control has appeared.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

namespace engine {
class Button;
class Image;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_BuyEnergy : public MG_PopPanelBase {
public:
    MG_PopPanel_BuyEnergy() : MG_PopPanelBase(MG_PopPanelType::BuyDiceEnergy) {}

    static constexpr int EnergyPerVideo = 10;

    // --- Layout references ---
    engine::Button* btn_Close = nullptr;
    engine::Button* btn_Buy = nullptr;
    engine::Image* img_Close = nullptr; // the close button's image

    int clickTime = 0;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnCloseClick();
    void OnBuyClick();
    void OnBuyCallback();
    [[nodiscard]] engine::Routine WaitShowNothanks();

private:

    engine::RoutineHandle m_closeReveal;
};

} // namespace VevozuVuzeve::UI
