/*
 * Sets loadEnd and runs the flight's Init before asking for the menu, then destroys itself even
 * when the manager is missing, so the error is logged once and not retried.
 */
#include "reward_layer/MG_UI_Panel/MG_BootStandIn.h"

#include "engine/core/Log.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

namespace VevozuVuzeve::UI {

void MG_BootStandIn::on_start() {
    MG_Manager* manager = MG_Manager::Instance;
    if (!manager) {
        engine::log_error(
            "Boot MG_BootStandIn Error : no MG_Manager in the scene, the menu cannot be shown.");
    } else {
        manager->loadEnd = true;
        if (manager->MG_Fly)
            manager->MG_Fly->Init();
        manager->ShowMenuPanel();
    }
    destroy();
}

} // namespace VevozuVuzeve::UI
