/*
 * Maps rolled kinds to strip offsets and builds the three stops of a spin from them. StopsFor
 * leaves losses and near misses to the random pickers of MG_SlotReels and repeats one offset for
 * the rest.
 */
#include "reward_layer/MG_UI_Other/MG_SlotsReelTable.h"

#include "engine/core/Log.h"
#include "reward_layer/MG_UI_Other/MG_SlotReels.h"

namespace VevozuVuzeve::UI {

std::optional<float> MG_SlotsReelTable::OffsetOf(RewardType type) {
    for (const auto& [kind, offset] : dic_type_offsetY)
        if (kind == type)
            return offset;
    return std::nullopt;
}

std::array<float, 8> MG_SlotsReelTable::Offsets() {
    std::array<float, 8> offsets{};
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = dic_type_offsetY[i].second;
    return offsets;
}

std::optional<std::array<float, 3>> MG_SlotsReelTable::StopsFor(RewardType type) {
    const auto offsets = Offsets();
    // Null and SS_Other have no table entry, so they must be handled before the lookup or they
    // would end in the error below.
    if (type == RewardType::Null)
        return MG_SlotReels::PickLossStops(offsets);
    if (type == RewardType::SS_Other)
        return MG_SlotReels::PickNearMissStops(offsets, SevenOffset);
    if (auto offset = OffsetOf(type))
        return std::array<float, 3>{*offset, *offset, *offset};
    engine::log_error("Get MG_SlotsRewardOffsetY Error : key is not exist in dict. key : {}", static_cast<int>(type));
    return std::nullopt;
}

} // namespace VevozuVuzeve::UI
