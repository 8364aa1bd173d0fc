// The game panels (mini-games). Game panels and pop-ups share one number space, because both are
// keys of the panel manager's tables; MG_PopPanelType holds the other values.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve::UI {

enum class MG_GamePanelType : int {
    ScratchPanel = 0,
    DicePanel = 1,
    SlotsPanel = 2,
    PlinkPanel = 19,
    RedGreenLight = 21,
};

// Indexed by value over the shared number space; empty entries are pop-up values (or unused).
// clang-format off
inline constexpr std::array<std::string_view, 23> MG_GamePanelType_Names{
    "ScratchPanel", "DicePanel", "SlotsPanel", "", "", "", "", "", "", "", "",  //  0..10
    "", "", "", "", "", "", "", "", "PlinkPanel", "", "RedGreenLight", ""};    // 11..22
// clang-format on

inline std::string ToName(MG_GamePanelType value) {
    return MG_EnumName(static_cast<int>(value), MG_GamePanelType_Names);
}

} // namespace VevozuVuzeve::UI
