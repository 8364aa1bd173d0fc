/*
 * Names an ad kind for log lines and error messages.
 */
#include "engine/ads/AdSdk.h"

namespace engine {

std::string_view to_string(AdKind kind) {
    return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
}

} // namespace engine
