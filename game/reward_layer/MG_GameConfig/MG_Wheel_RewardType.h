// What a segment of the lucky wheel pays.
#pragma once

#include <array>
#include <string_view>

namespace VevozuVuzeve::GameConfig {

enum class MG_Wheel_RewardType : int {
    Gold = 0,
    Cash = 1,
    Scratch = 2,
    Gift = 3,
    Amazon = 4,
    WheelTicket = 5,
    TypeNum = 6, // count marker, not a reward
};

// Indexed by value; the configuration file may name a kind by these texts.
inline constexpr std::array<std::string_view, 7> MG_Wheel_RewardType_Names{
    "Gold", "Cash", "Scratch", "Gift", "Amazon", "WheelTicket", "TypeNum"};

// The member's name, or an empty text for a value that names no member.
constexpr std::string_view ToName(MG_Wheel_RewardType type) {
    const auto i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(MG_Wheel_RewardType_Names.size()) ? MG_Wheel_RewardType_Names[i]
                                                                            : std::string_view{};
}

} // namespace VevozuVuzeve::GameConfig
