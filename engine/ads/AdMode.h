// How the simulated ad network answers, set per kind of ad unit by tests and the script runner:
//
//   normal        loads take the configured delay and fill at the configured rate; the player
//                 closes each ad with its close button
//   fill          every load fills at once; a video plays its length, pays and closes itself, an
//                 interstitial closes itself when its close button would appear (unattended runs)
//   nofill        every load fails with no fill; an ad already loaded is withdrawn
//   late S        the ad becomes ready S seconds from now: the load that is running or the next one
//                 (an ad already loaded is withdrawn and comes back then)
//   display-fail  the next show fails to display
//   quit-early    the next rewarded video is closed by the player halfway, before its reward
//
// normal, fill and nofill are lasting; the other three apply once and leave the lasting one as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class AdMode { Normal, Fill, NoFill, Late, DisplayFail, QuitEarly };

struct AdModeSetting {
    AdMode mode = AdMode::Normal;
    double seconds = 0; // late only

    bool operator==(const AdModeSetting&) const = default;
    bool lasting() const { return mode == AdMode::Normal || mode == AdMode::Fill || mode == AdMode::NoFill; }

    // "fill", "late 2.5", ... as above; none with `error` set for anything else.
    static std::optional<AdModeSetting> parse(std::string_view text, std::string& error);
    std::string to_string() const;
};

} // namespace engine
