// Placeholder of the Red Light Green Light game panel, the game shown after loading: an empty
// panel that appears and disappears in one frame. The real game replaces it.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

namespace VevozuVuzeve::UI {

class MG_GameRedGreenLight : public MG_UIBase {
public:
    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;
};

} // namespace VevozuVuzeve::UI
