#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

namespace VevozuVuzeve::UI {

void MG_Pop_FlyReward::FlyToTarget(engine::Vec3 startWorldPos, engine::Vec3 targetWorldPos, int num,
                                   MG_MenuFlyTarget flyType, std::function<void(MG_MenuFlyTarget)> callback) {
    (void)startWorldPos;
    (void)targetWorldPos;
    if (!callback)
        return;
    for (int i = 0; i < num; ++i)
        callback(flyType);
}

} // namespace VevozuVuzeve::UI
