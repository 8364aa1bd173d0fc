// The terms of use, shown on entering Red Light Green Light until the player accepts them. There is
// no way to decline: the pop-up stays until accepted, and the acceptance is remembered for good.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

namespace engine {
class Button;
class Node;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopTerms : public MG_UIBase {
public:
    // Present once the terms are accepted; Red Light Green Light queues this pop-up while it is absent.
    static constexpr const char* Key_TermsAccepted = "termsAccepted";

    // --- Layout references ---
    engine::Button* acceptButton = nullptr;
    engine::Button* termsButton = nullptr; // shows the full text
    engine::Button* closeButton = nullptr; // hides the full text again
    engine::Node* fullPanel = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnAcceptClicked();
    void OnTermsClicked();
    void OnCloseClicked();

private:
    bool m_accepted = false; // in this opening: a second press must not queue a second close
};

} // namespace VevozuVuzeve::UI
