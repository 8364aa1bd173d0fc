// The kinds of brick on the dice board; the values are stored in saves and in the configuration.
#pragma once

#include <array>
#include <string_view>

namespace VevozuVuzeve::GameConfig {

enum class MG_Dice_BrickType : int {
    Cash = 0,
    Gold = 1,
    Slots = 2,
    Scratch = 3,
    Amazon = 4,
    Empty = 5,
};

// Indexed by value; the configuration file may name a kind by these texts.
inline constexpr std::array<std::string_view, 6> MG_Dice_BrickType_Names{"Cash",    "Gold",   "Slots",
                                                                         "Scratch", "Amazon", "Empty"};

// The member's name, or an empty text for a value that names no member.
constexpr std::string_view ToName(MG_Dice_BrickType type) {
    const auto i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(MG_Dice_BrickType_Names.size()) ? MG_Dice_BrickType_Names[i]
                                                                          : std::string_view{};
}

} // namespace VevozuVuzeve::GameConfig
