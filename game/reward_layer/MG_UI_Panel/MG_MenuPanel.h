// Placeholder of the menu panel: the counters the panel manager refreshes, shown in plain texts
// when the layout gives them. The real menu (currency bar, game buttons, guides) replaces it.
#pragma once

#include "engine/core/Math.h"
#include "reward_layer/MG_MenuFlyTarget.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

namespace engine {
class Text;
}

namespace VevozuVuzeve::UI {

class MG_MenuPanel : public MG_UIBase {
public:
    engine::Text* text_Gold = nullptr;
    engine::Text* text_Cash = nullptr;
    engine::Text* text_ScratchTicketNum = nullptr;

    void load_fields(engine::FieldReader& fields) override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    virtual void UpdateAllContent();
    virtual void UpdateGoldText();
    virtual void UpdateCashText();
    virtual void UpdateScratchTicketText();
    virtual void UpdateSpecialTokenText() {}
    virtual void UpdateWheelRP() {}
    virtual void UpdateSignRP() {}
    // Shows the guide that is due, if any.
    virtual void CheckGuid() {}
    // Starts a flight of num icons from startPos to the target's counter.
    virtual void FlyToTarget(engine::Vec3 startPos, MG_MenuFlyTarget flyTarget, int num);

protected:
    // Refreshes the counter an arriving icon belongs to.
    void FlyToTargetCallback(MG_MenuFlyTarget flyTarget);
};

} // namespace VevozuVuzeve::UI
