// What the panel manager's refresh operations need from the mini-game panels and the wheel: the
// panels implement these next to MG_UIBase, so the manager refreshes counters of panels it only
// knows by type.
#pragma once

namespace VevozuVuzeve::UI {

class MG_DicePanelHooks {
public:
    virtual ~MG_DicePanelHooks() = default;
    virtual void UpdateDiceLifeAndGiftStepText() = 0;
};

class MG_ScratchPanelHooks {
public:
    virtual ~MG_ScratchPanelHooks() = default;
    virtual void UpdateScratchTicketNumText() = 0;
};

class MG_SlotsPanelHooks {
public:
    virtual ~MG_SlotsPanelHooks() = default;
    virtual void UpdateSpinButtonState(int gold) = 0;
    virtual void UpdateFruitNumText() = 0;
};

class MG_WheelPanelHooks {
public:
    virtual ~MG_WheelPanelHooks() = default;
    virtual void UpdateWheelTicketShow() = 0;
};

} // namespace VevozuVuzeve::UI
