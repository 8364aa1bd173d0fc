// Number and time texts shared by every game, written the way the game has always shown them:
// amounts with the "0.00" pattern and time spans as "HH:MM:SS" (lock countdowns, timers).
#pragma once

#include <cstdint>
#include <string>

namespace VevozuVuzeve::UI {

// value with exactly two decimals ("0.00"). The float is first reduced to its 7 significant
// digits and those are rounded half away from zero, so 0.005f gives "0.01" and 2.675f "2.68"
// (a plain printf would give "0.00" and "2.67"). No digit grouping. An amount that rounds to zero
// loses its minus sign; NaN and the infinities read "NaN", "Infinity" and "-Infinity".
std::string Format_0_00(float value);

// A span of whole seconds as two-digit hours, minutes and seconds ("02:29:59"). Hours past 99
// take more digits rather than wrapping; a negative span reads "00:00:00".
std::string Format_HHMMSS(std::int64_t seconds);

} // namespace VevozuVuzeve::UI
