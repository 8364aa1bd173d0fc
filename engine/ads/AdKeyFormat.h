// Plausibility checks of the ad SDK's configuration values, so that a mangled setting turns ads off
// with a clear line at start-up instead of failing every request later with the network's codes.
#pragma once

#include <string_view>

namespace engine {

// 86 characters of letters, digits, '_' and '-'.
bool is_plausible_sdk_key(std::string_view key);
// 16 lowercase hexadecimal digits.
bool is_plausible_ad_unit_id(std::string_view unit);

} // namespace engine
