// What one spin of the slot machine or of Plinko's slot strip pays, by the kind it rolled: both
// open the same reward pop-ups for the same kinds.
#pragma once

#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"

namespace VevozuVuzeve {
class MG_Manager;
}

namespace VevozuVuzeve::UI {

class MG_SlotsPayout {
public:
    using RewardType = GameConfig::MG_Slots_RewardType;

    // Gold and diamonds are shown in tens (1234 is paid as 1230) with a video to double them;
    // cash and fruit with a video to claim them; a gift draws a dice or extra reward. `Null`,
    // `SS_Other` and the kinds that are never rolled pay nothing.
    static void Pay(MG_Manager& manager, RewardType type, int rewardNum);
};

} // namespace VevozuVuzeve::UI
