#pragma once
// The check shared by everything that sends an http/https address or hands one to the system.

#include <string>
#include <string_view>

namespace engine {

// The wording of each refusal, so that every caller keeps the messages its log readers know.
struct UrlRules {
    // Reported for an empty URL; when left empty, an empty URL gets `bad_scheme`.
    std::string_view empty;
    // Reported when the URL starts with neither http:// nor https:// (any case).
    std::string_view bad_scheme;
    // Reported when nothing, or a '/', follows the scheme.
    std::string_view no_host;
    // Spaces and control characters are refused with this message; left empty, they are allowed.
    std::string_view control_characters;
};

// Empty when the URL passes; otherwise the message from `rules` for the first rule it breaks.
std::string url_problem(std::string_view url, const UrlRules& rules);

} // namespace engine
