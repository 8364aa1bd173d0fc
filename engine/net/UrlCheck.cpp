/*
 * Tests an address against the caller's rules in a fixed order: empty, scheme, host, then
 * forbidden characters. The answer is the caller's own wording, and an empty string means the
 * address passed. bad_scheme and no_host must therefore hold text, or a refusal would look like a
 * pass.
 */
#include "engine/net/UrlCheck.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// The casts matter because std::tolower is undefined for negative char values.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Length of the "http://" or "https://" prefix, 0 when there is neither.
std::size_t http_scheme_length(std::string_view url) {
    if (starts_with_nocase(url, "http://"))
        return 7;
    if (starts_with_nocase(url, "https://"))
        return 8;
    return 0;
}

} // namespace

std::string url_problem(std::string_view url, const UrlRules& rules) {
    if (url.empty() && !rules.empty.empty())
        return std::string(rules.empty);
    const std::size_t scheme = http_scheme_length(url);
    if (scheme == 0)
        return std::string(rules.bad_scheme);
    const std::string_view rest = url.substr(scheme);
    if (rest.empty() || rest.front() == '/')
        return std::string(rules.no_host);
    // 0x20 is the blank, so this one comparison covers it and the control characters below it.
    if (!rules.control_characters.empty() && std::any_of(url.begin(), url.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
        }))
        return std::string(rules.control_characters);
    return {};
}

} // namespace engine
