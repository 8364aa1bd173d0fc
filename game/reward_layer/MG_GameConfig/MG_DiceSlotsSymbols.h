// The amounts the dice slot machine's reel strip has a symbol for. A win is shown as three equal
// symbols, so the dice jackpot pools may only hold these amounts.
#pragma once

#include <array>

namespace VevozuVuzeve::GameConfig {

inline constexpr std::array<int, 4> MG_DiceSlots_GoldSymbols{500, 1000, 5000, 10000};
inline constexpr std::array<int, 5> MG_DiceSlots_CashSymbols{5, 10, 25, 50, 100}; // cents

} // namespace VevozuVuzeve::GameConfig
