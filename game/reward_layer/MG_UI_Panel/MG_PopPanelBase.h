// The base of the pop-ups: one opening at a time, a close asked of the panel manager once per
// opening, and ad callbacks that do nothing once the opening is over. Pop-ups that pass on a
// reward of the game manager derive from MG_RewardPopPanelBase.
#pragma once

#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_RewardPanelType.h"
#include "reward_layer/MG_RewardType.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <functional>
#include <string>

namespace VevozuVuzeve::UI {

class MG_PopPanelBase : public MG_UIBase {
public:
    explicit MG_PopPanelBase(MG_PopPanelType type) : m_popPanelType(type) {}

    MG_PopPanelType PopPanelType() const { return m_popPanelType; }

protected:
    // Call first in OnEnter: close requests count again and WhileOpen callbacks run.
    void BeginOpening();
    // Call first in OnExit: the pop-up is closing, so late callbacks and presses do nothing.
    void EndOpening();
    // Asks the panel manager to close this pop-up; false when it was asked already this opening
    // (a second press, a late callback) or the pop-up is closing.
    bool Close();
    bool CloseRequested() const { return m_closeRequested; }
    // fn, run only while this opening is still on screen; what names the call in the warning.
    std::function<void()> WhileOpen(std::function<void()> fn, std::string what) const {
        return m_opening.Guard(std::move(fn), std::move(what));
    }

private:
    MG_PopPanelType m_popPanelType;
    MG_PopOpening m_opening;
    bool m_closeRequested = false;
};

// A pop-up opened for the reward the game manager holds: the opening copies it, so a new
// reward handed to the manager meanwhile does not change what this pop-up pays.
class MG_RewardPopPanelBase : public MG_PopPanelBase {
public:
    MG_RewardPopPanelBase(MG_PopPanelType type, MG_RewardType defaultType)
        : MG_PopPanelBase(type), RewardType(defaultType) {}

    MG_RewardType RewardType;
    MG_RewardPanelType RewardPanelType = MG_RewardPanelType::AdClaim;
    int RewardNum = 1;
    float RewardMutiple = 1;

protected:
    // Copies the manager's reward (type, panel mode, amount, multiple).
    void TakeRewardHandOff();
};

} // namespace VevozuVuzeve::UI
