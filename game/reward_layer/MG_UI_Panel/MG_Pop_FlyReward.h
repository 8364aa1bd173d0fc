// Placeholder of the reward flight effect: every icon "lands" at once, so the menu's counters
// refresh as they will when the real flight (a burst that flies icon by icon) replaces it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "reward_layer/MG_MenuFlyTarget.h"

#include <functional>

namespace VevozuVuzeve::UI {

class MG_Pop_FlyReward : public engine::Component {
public:
    // Called once by the loading screen when loading ends.
    virtual void Init() { initialised = true; }
    // callback(flyType) runs once for every icon that arrives.
    virtual void FlyToTarget(engine::Vec3 startWorldPos, engine::Vec3 targetWorldPos, int num,
                             MG_MenuFlyTarget flyType, std::function<void(MG_MenuFlyTarget)> callback);

    bool initialised = false;
};

} // namespace VevozuVuzeve::UI
