// An information pop-up opened by the menu's free button: its content is all in its layout, with
// a confirm button and a close button that fades in after a second.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

namespace engine {
class Button;
class Image;
class Node;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Offerwall : public MG_PopPanelBase {
public:
    MG_PopPanel_Offerwall() : MG_PopPanelBase(MG_PopPanelType::OfferwallPanel) {}

    // --- Layout references ---
    engine::Button* btn_is = nullptr;
    engine::Node* trans_Rot = nullptr;
    engine::Button* btn_close = nullptr;

    // --- State ---
    engine::Image* img_close = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnIsClick();

private:
    [[nodiscard]] engine::Routine WaitShowNothanks();

    engine::RoutineHandle m_nothanksRoutine;
};

} // namespace VevozuVuzeve::UI
