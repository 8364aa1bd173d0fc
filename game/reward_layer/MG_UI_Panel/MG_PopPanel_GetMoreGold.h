// Offers 1000 gold for a rewarded video when the player is short of gold for a slot spin.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

namespace engine {
class Button;
class Image;
class Node;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_GetMoreGold : public MG_PopPanelBase {
public:
    MG_PopPanel_GetMoreGold() : MG_PopPanelBase(MG_PopPanelType::GetMoreGoldPanel) {}

    static constexpr int RewardGold = 1000;
    static constexpr const char* VideoDescription = "Get more gold";

    // --- Layout references ---
    engine::Button* btn_ad = nullptr;
    engine::Button* btn_is = nullptr;
    engine::Button* btn_close = nullptr;
    engine::Node* trans_Icon = nullptr;
    engine::Node* trans_Rot = nullptr;

    // --- State ---
    engine::Image* img_close = nullptr;
    int clickTime = 0;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnAdClick();
    void OnIsClick();
    // Video callback: closes, adds the gold and flies it to the menu's gold counter.
    void AdCallback();

private:
    [[nodiscard]] engine::Routine WaitShowNothanks();

    engine::RoutineHandle m_nothanksRoutine;
    bool m_paid = false;
};

} // namespace VevozuVuzeve::UI
