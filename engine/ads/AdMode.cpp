/*
 * Turns the text form of an ad mode into a setting and back. Parsing splits the trimmed text at
 * its first blank into a word and a rest, looks the word up in a table, and lets only late carry a
 * value. A failed parse fills the error text; a successful one leaves it untouched.
 */
#include "engine/ads/AdMode.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<AdModeSetting> AdModeSetting::parse(std::string_view text, std::string& error) {
    text = trim(text);
    // Without a blank, space is npos: the word is then the whole text and the rest is empty. "late
    // 2.5" gives the word "late" and, trimmed again, the rest "2.5".
    const auto space = text.find_first_of(" \t");
    const std::string_view word = text.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : trim(text.substr(space));

    struct Name {
        std::string_view word;
        AdMode mode;
    };
    static constexpr Name kNames[] = {{"normal", AdMode::Normal},
                                      {"fill", AdMode::Fill},
                                      {"nofill", AdMode::NoFill},
                                      {"late", AdMode::Late},
                                      {"display-fail", AdMode::DisplayFail},
                                      {"quit-early", AdMode::QuitEarly}};
    for (const auto& n : kNames) {
        if (n.word != word)
            continue;
        if (n.mode != AdMode::Late) {
            if (!rest.empty()) {
                error = fmt::format("ad mode '{}' takes no value, got '{}'", word, rest);
                return std::nullopt;
            }
            return AdModeSetting{n.mode, 0};
        }
        double seconds = -1;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
        // from_chars stops at the first character it cannot use, so end must reach the end of the
        // rest: "2.5s" stops at the s and is refused. It also reads "inf" and "nan", which
        // isfinite turns away.
        if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() ||
            !std::isfinite(seconds) || seconds < 0) {
            error = fmt::format("ad mode 'late' wants seconds (a number, 0 or more), got '{}'", rest);
            return std::nullopt;
        }
        return AdModeSetting{AdMode::Late, seconds};
    }
    error =
        fmt::format("unknown ad mode '{}' (normal, fill, nofill, late S, display-fail, quit-early)", text);
    return std::nullopt;
}

std::string AdModeSetting::to_string() const {
    switch (mode) {
    case AdMode::Normal:
        return "normal";
    case AdMode::Fill:
        return "fill";
    case AdMode::NoFill:
        return "nofill";
    case AdMode::Late:
        return fmt::format("late {}", seconds);
    case AdMode::DisplayFail:
        return "display-fail";
    case AdMode::QuitEarly:
        return "quit-early";
    }
    // Only a value outside the enum gets here, as each enumerator returns above.
    return "normal";
}

} // namespace engine
