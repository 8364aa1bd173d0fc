// What the simulated ad network decided about one ad, as a recording writes it down: a load that
// filled or not, a show that reached the screen or not, and how a video or an interstitial ended.
// A replay hands these back to the network, which then decides nothing itself (SimulatedAdSdk).
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class AdOutcome {
    Loaded,        // the running load filled
    NoFill,        // the running load failed with no fill
    Shown,         // the ready ad reached the screen
    DisplayFailed, // the ready ad could not be displayed
    Reward,        // the video played its length: it pays and offers its close
    CloseOffered,  // the interstitial offers its close
    ClosedEarly,   // the player gave up on the video halfway, before its reward
    Closed,        // the network closed the ad on screen itself (unattended runs)
};

// "loaded", "no-fill", "shown", "display-failed", "reward", "close-offered", "closed-early", "closed"
std::string_view to_string(AdOutcome outcome);
std::optional<AdOutcome> parse_ad_outcome(std::string_view word);
// A load's outcome (loaded, no-fill), a show's (shown, display-failed) or one of the ad on screen.
bool is_load_outcome(AdOutcome outcome);
bool is_show_outcome(AdOutcome outcome);

} // namespace engine
