#include "reward_layer/MG_UI_Other/MG_TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace VevozuVuzeve::UI {

namespace {

constexpr int kSignificantDigits = 7; // what a float keeps before a custom pattern rounds it
constexpr int kDecimals = 2;

} // namespace

std::string Format_0_00(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";

    // The float widened to double is exact, so "%.6e" gives its correctly rounded 7 digits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1,
                  std::fabs(static_cast<double>(value)));
    const std::string_view text(buffer);
    std::string digits;
    digits.push_back(text[0]);
    for (std::size_t i = 2; i < text.size() && text[i] != 'e'; ++i)
        digits.push_back(text[i]);
    const int exponent = std::atoi(buffer + text.find('e') + 1);

    // digits[k] stands for 10^(exponent - k). Keep the ones down to 10^-kDecimals and round the
    // rest away from zero on the first digit dropped.
    // `whole` holds every kept digit, from the highest place (or 10^0) down to 10^-kDecimals.
    const int highest = std::max(exponent, 0);
    std::string whole;
    for (int place = highest; place >= -kDecimals; --place) {
        const int k = exponent - place;
        whole.push_back(k >= 0 && k < static_cast<int>(digits.size()) ? digits[k] : '0');
    }
    const int first_dropped = exponent + kDecimals + 1;
    if (first_dropped >= 0 && first_dropped < static_cast<int>(digits.size()) &&
        digits[first_dropped] >= '5') {
        int i = static_cast<int>(whole.size()) - 1;
        while (i >= 0 && whole[i] == '9')
            whole[i--] = '0';
        if (i >= 0)
            ++whole[i];
        else
            whole.insert(whole.begin(), '1');
    }
    // Leading zeros of the integer part go, one stays.
    std::size_t integer_digits = whole.size() - kDecimals;
    std::size_t start = 0;
    while (start + 1 < integer_digits && whole[start] == '0')
        ++start;
    std::string out = whole.substr(start, integer_digits - start) + "." + whole.substr(integer_digits);

    const bool is_zero = whole.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !is_zero)
        out.insert(out.begin(), '-');
    return out;
}

std::string Format_HHMMSS(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buffer;
}

} // namespace VevozuVuzeve::UI
