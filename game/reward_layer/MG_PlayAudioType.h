// The reward layer's sounds: the music track and the short effects.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve::Audio {

enum class MG_PlayAudioType : int {
    BGM = 0,
    Button = 1,
    SpinDice = 2,
    SpinSlots = 3,
    Fly = 4,
};

inline constexpr std::array<std::string_view, 5> MG_PlayAudioType_Names{"BGM", "Button", "SpinDice",
                                                                        "SpinSlots", "Fly"};

inline std::string ToName(MG_PlayAudioType value) {
    return MG_EnumName(static_cast<int>(value), MG_PlayAudioType_Names);
}

} // namespace VevozuVuzeve::Audio
