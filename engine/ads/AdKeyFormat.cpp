/*
 * Checks the length first and then each character against plain ASCII ranges, so the answer does
 * not depend on the locale; only the form is judged, never whether the network knows the value.
 */
#include "engine/ads/AdKeyFormat.h"

#include <algorithm>

namespace engine {

bool is_plausible_sdk_key(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

bool is_plausible_ad_unit_id(std::string_view unit) {
    return unit.size() == 16 && std::all_of(unit.begin(), unit.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace engine
