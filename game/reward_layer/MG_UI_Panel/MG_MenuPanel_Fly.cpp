// Reward flights to the menu's counters, and the pulse that shows a gain when its first icon lands.
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanelSteps.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;
using namespace MenuPanelSteps;

// Carries a reward to its counter and changes the number at the top of a short pulse. FlyToTarget
// hands the flight to MG_Fly, whose callback leads to FlyToTargetCallback; that sends fruits and
// wheel tickets straight to the UI manager and starts ExpandTarget for the rest, which calls
// RefreshCounterOf at full size. One pulse runs at a time, tracked by cor_expand, expandTarget and
// expandRefreshed, so a landing on another counter first settles the old one.
void MG_MenuPanel::FlyToTarget(engine::Vec3 startPos, MG_MenuFlyTarget flyTarget, int num) {
    engine::Vec3 targetPos{};
    if (auto found = dic_flytarget_transform.find(flyTarget);
        found != dic_flytarget_transform.end() && found->second)
        targetPos = found->second->world_position();

    MG_Pop_FlyReward* fly = Manager() ? Manager()->MG_Fly : nullptr;
    if (!fly) {
        // Without the flight effect the counters still have to show the gain.
        engine::log_warning(
            "FlyToTarget MG_MenuPanel Error : no MG_Pop_FlyReward in the scene, the {} counter "
            "is refreshed without a flight.",
            ToName(flyTarget));
        // Runs once whatever num is, and takes the same path as a landed icon, so a menu counter
        // still pulses.
        FlyToTargetCallback(flyTarget);
        return;
    }
    // The flight may outlast this panel, so the callback tests a ComponentRef instead of using a
    // bare this.
    fly->FlyToTarget(startPos, targetPos, num, flyTarget, [self = engine::ComponentRef<MG_MenuPanel>(this)](MG_MenuFlyTarget target) {
        if (self)
            self->FlyToTargetCallback(target);
    });
}

void MG_MenuPanel::FlyToTargetCallback(MG_MenuFlyTarget flyTarget) {
    switch (flyTarget) {
    case MG_MenuFlyTarget::Orange:
    case MG_MenuFlyTarget::Cherry:
    case MG_MenuFlyTarget::Watermalen:
        if (auto* ui = UIManager())
            ui->UpdateSlotsPanel_FruitText();
        return;
    case MG_MenuFlyTarget::WheelTicket:
        if (auto* ui = UIManager())
            ui->UpdateWheelTicketText();
        return;
    default:
        break;
    }
    // A landing on the same counter keeps its present scale: cut at 1.2, the next pulse grows on
    // from 1.2.
    if (cor_expand.is_running()) {
        stop_routine(cor_expand);
        // A pulse cut short on another counter must not leave that counter enlarged, or its
        // gain unshown.
        if (expandTarget != flyTarget) {
            if (auto found = dic_flytarget_transform.find(expandTarget);
                found != dic_flytarget_transform.end() && found->second)
                found->second->set_local_scale({1, 1, 1});
            if (!expandRefreshed)
                RefreshCounterOf(expandTarget);
        }
    }
    expandTarget = flyTarget;
    expandRefreshed = false;
    cor_expand = start_routine(ExpandTarget(flyTarget));
}

engine::Routine MG_MenuPanel::ExpandTarget(MG_MenuFlyTarget flyTarget) {
    auto found = dic_flytarget_transform.find(flyTarget);
    if (found == dic_flytarget_transform.end() || !found->second)
        co_return;
    engine::Node* target = found->second;
    bool growing = true;
    while (true) {
        // Unscaled time keeps the pulse moving while the game is paused by time scale. At 3 units
        // a second, 0.03 s frames give 1.09, 1.18, 1.27 and 1.36, so the fourth step triggers the
        // refresh.
        const float step = 3 * engine::time().unscaled_delta_time();
        engine::Vec3 s = target->local_scale();
        if (growing) {
            s = {s.x + step, s.y + step, s.z + step};
            target->set_local_scale(s);
            if (s.x >= 1.3f) {
                growing = false;
                expandRefreshed = true;
                RefreshCounterOf(flyTarget);
            }
        } else {
            s = {s.x - step, s.y - step, s.z - step};
            target->set_local_scale(s);
            if (s.x <= 1.0f) {
                // Only ScratchTicket raises the badge, not Scratch, and only while another game is
                // stored as current.
                if (flyTarget == MG_MenuFlyTarget::ScratchTicket &&
                    MG_SaveManager::Current_GamePanel() != static_cast<int>(MG_GamePanelType::ScratchPanel) &&
                    go_scratchRP && !go_scratchRP->active_self())
                    go_scratchRP->set_active(true);
                co_await engine::next_frame();
                // The last step can undershoot, as 1.02 - 0.09 = 0.93, so the exact size is
                // restored before the next pulse builds on it.
                target->set_local_scale({1, 1, 1});
                co_return;
            }
        }
        co_await engine::next_frame();
    }
}

void MG_MenuPanel::RefreshCounterOf(MG_MenuFlyTarget flyTarget) {
    switch (flyTarget) {
    case MG_MenuFlyTarget::OneGold:
        UpdateGoldText();
        break;
    case MG_MenuFlyTarget::Cash:
        UpdateCashText();
        break;
    case MG_MenuFlyTarget::ScratchTicket:
    case MG_MenuFlyTarget::Scratch:
        // The menu's counter and the scratch board's.
        if (auto* ui = UIManager())
            ui->Update_ScratchTicketText();
        break;
    default:
        // Fruits and wheel tickets left in FlyToTargetCallback before a pulse began, so the
        // remaining targets count as special tokens.
        UpdateSpecialTokenText();
        break;
    }
}

} // namespace VevozuVuzeve::UI
