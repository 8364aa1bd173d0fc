/*
 * Maps ad outcomes to the words of a recording and back through one table, searched from the front
 * in both directions. It also sorts outcomes into those of a load and those of a show; one that is
 * neither belongs to the ad on screen.
 */
#include "engine/ads/AdOutcome.h"

namespace engine {

namespace {
struct Name {
    AdOutcome outcome;
    std::string_view word;
};
constexpr Name kNames[] = {
    {AdOutcome::Loaded, "loaded"},          {AdOutcome::NoFill, "no-fill"},
    {AdOutcome::Shown, "shown"},            {AdOutcome::DisplayFailed, "display-failed"},
    {AdOutcome::Reward, "reward"},          {AdOutcome::CloseOffered, "close-offered"},
    {AdOutcome::ClosedEarly, "closed-early"}, {AdOutcome::Closed, "closed"},
};
} // namespace

std::string_view to_string(AdOutcome outcome) {
    for (const auto& n : kNames)
        if (n.outcome == outcome)
            return n.word;
    // No table entry matched, which takes a value outside the enum.
    return "closed";
}

std::optional<AdOutcome> parse_ad_outcome(std::string_view word) {
    for (const auto& n : kNames)
        if (n.word == word)
            return n.outcome;
    return std::nullopt;
}

bool is_load_outcome(AdOutcome outcome) { return outcome == AdOutcome::Loaded || outcome == AdOutcome::NoFill; }

bool is_show_outcome(AdOutcome outcome) {
    return outcome == AdOutcome::Shown || outcome == AdOutcome::DisplayFailed;
}

} // namespace engine
