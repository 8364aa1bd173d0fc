// The eight-symbol reel strip of the slot machine and Plinko's slot strip: which vertical texture
// offset shows which `MG_Slots_RewardType`, and where the three reels stop for a rolled outcome.
//
// How a panel uses it: `auto stops = MG_SlotsReelTable::StopsFor(rewardType);` then, when it has a
// value, `MG_SlotReels::Start(reels, *stops, finalOffsetX)`. At rest every reel shows "777"
// (`MG_SlotsReelTable::SevenOffset`). A kind without a symbol logs an error and gives no stops.
#pragma once

#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"

#include <array>
#include <optional>
#include <utility>

namespace VevozuVuzeve::UI {

class MG_SlotsReelTable {
public:
    using RewardType = GameConfig::MG_Slots_RewardType;

    // The symbols in the strip's order; the random stops of a loss index this order.
    static constexpr std::array<std::pair<RewardType, float>, 8> dic_type_offsetY = {{
        {RewardType::Gift, 0.065f},
        {RewardType::Cash, 0.19f},
        {RewardType::Orange, 0.31f},
        {RewardType::Diamond, 0.44f},
        {RewardType::Cherry, 0.56f},
        {RewardType::Gold, 0.69f},
        {RewardType::Watermalen, 0.82f},
        {RewardType::SSS, 0.94f},
    }};
    static constexpr float SevenOffset = 0.94f;

    // The offset that shows this kind's symbol, if the strip has one.
    static std::optional<float> OffsetOf(RewardType type);
    // The offsets in the strip's order.
    static std::array<float, 8> Offsets();

    // Where the left, middle and right reels stop: `Null` never three equal, `SS_Other` "777",
    // "777" and another symbol, any other kind three of its symbol. `Ball`, `None` and values
    // outside the enumeration have no symbol: logged, no stops.
    static std::optional<std::array<float, 3>> StopsFor(RewardType type);
};

} // namespace VevozuVuzeve::UI
