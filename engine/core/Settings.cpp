/*
 * Keeps the game's settings in one map that holds an entry for each key of kSchema, stored as the
 * variant alternative its kind calls for. Loading builds a fresh map of neutral values, lets
 * apply_file write the base file and then the override over it, and puts the result in place of
 * the old map. Checking a file runs the same apply_file without a map, so both report the same
 * problems. Getters and setters pass through value, which compares key and kind with the schema
 * before it touches the map.
 */
#include "engine/core/Settings.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace engine {

namespace {

// Every setting the game knows. Values live in assets/settings.json; nothing here but names,
// kinds and what they are for.
constexpr SettingInfo kSchema[] = {
    {"ads_sdk_key", SettingKind::String, "key of the ad mediation SDK", true},
    {"ads_rewarded_unit", SettingKind::String, "ad unit id of the rewarded videos"},
    {"ads_interstitial_unit", SettingKind::String, "ad unit id of the interstitials"},
    {"ads_sim_load_delay", SettingKind::Float, "seconds a load of the simulated ad network takes (window runs)"},
    {"ads_sim_fill_rate", SettingKind::Float, "share of loads the simulated ad network fills, 0..1 (window runs)"},
    {"ads_sim_video_seconds", SettingKind::Float, "seconds a simulated rewarded video plays before it pays"},
    {"store_review_url", SettingKind::String, "address asked before the store review prompt; empty: no request"},
    {"store_page_url", SettingKind::String, "the game's page in the store, opened by the rate button"},
    {"font_path", SettingKind::String, "regular font file; empty: DejaVu Sans from the system"},
    {"font_bold_path", SettingKind::String, "bold font file; empty: DejaVu Sans Bold from the system"},
    {"window_width", SettingKind::Int, "window width in pixels", false, 1},
    {"window_height", SettingKind::Int, "window height in pixels", false, 1},
    {"physics_debug_draw", SettingKind::Bool, "draw the outlines of physics shapes over every frame"},
};

// Where DejaVu Sans (or the platform's standard face) lives on the systems we run on.
const char* const kRegularFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", // Debian, Ubuntu
    "/usr/share/fonts/TTF/DejaVuSans.ttf",             // Arch
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf", // Fedora
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/system/fonts/Roboto-Regular.ttf", // Android
};
// Searched from the top by font_file, which takes the first path that is a regular file, so the
// order is the preference. The systems come in the same order as in kRegularFonts.
const char* const kBoldFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/system/fonts/Roboto-Bold.ttf",
};

// Completes the message that convert starts with the quoted key, as in "'font_path' must be a
// string".
std::string_view kind_rule(SettingKind kind) {
    switch (kind) {
    case SettingKind::String:
        return "must be a string";
    case SettingKind::Int:
        return "must be an integer";
    case SettingKind::Float:
        return "must be a number";
    case SettingKind::Bool:
        return "must be true or false";
    }
    return "has the wrong type";
}

// The value a setting has until a file or a setter gives it one. The alternative must match the
// kind, because the getters use std::get, which throws when the variant holds another one.
Settings::Value neutral(SettingKind kind) {
    switch (kind) {
    case SettingKind::String:
        return std::string();
    case SettingKind::Int:
        return std::int64_t{0};
    case SettingKind::Float:
        return 0.0;
    case SettingKind::Bool:
        return false;
    }
    return std::string();
}

// The parser's reason without the "last read" excerpt, which may quote a secret value.
std::string parse_reason(const std::string& what) {
    std::string reason = what;
    // The parser's own position prefix goes first, since apply_file prints the line and column
    // itself.
    if (auto col = reason.find("column "); col != std::string::npos)
        if (auto colon = reason.find(": ", col); colon != std::string::npos)
            reason = reason.substr(colon + 2);
    // Cuts the excerpt but keeps what was expected: "syntax error; last read: 'ab'; expected '}'"
    // becomes "syntax error; expected '}'". Adding 1 to the second position skips the closing
    // quote and keeps the semicolon. Without an "expected" part, everything from "; last read" on
    // is dropped.
    if (auto last = reason.find("; last read: '"); last != std::string::npos) {
        auto expected = reason.find("'; expected", last);
        reason = reason.substr(0, last) + (expected == std::string::npos ? "" : reason.substr(expected + 1));
    }
    return reason;
}

// Line and column (both from 1) of the parser's byte position (the last byte it read, from 1).
std::pair<std::size_t, std::size_t> line_and_column(const std::string& text, std::size_t byte) {
    std::size_t pos = std::min(std::max<std::size_t>(byte, 1), text.size() + 1) - 1;
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    return {line, pos - line_start + 1};
}

// Turns a JSON value into the alternative for the setting's kind, or returns nothing and fills
// problem. There is no coercion from strings or between booleans and numbers; a case that breaks
// out of the switch ends in the general wrong-type message.
std::optional<Settings::Value> convert(const nlohmann::json& v, const SettingInfo& info, std::string& problem) {
    switch (info.kind) {
    case SettingKind::String:
        if (v.is_string())
            return v.get<std::string>();
        break;
    case SettingKind::Int:
        if (v.is_number_integer()) {
            // Settings are stored as 64 bits but handed out as int, so the int range is enforced
            // here. Unsigned numbers are compared as unsigned first: a value above the signed
            // 64-bit range would otherwise turn negative and could slip under the upper limit.
            const bool fits = v.is_number_unsigned()
                                  ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                  : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                        v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            const std::int64_t n = fits ? v.get<std::int64_t>() : 0;
            // The schema may raise the lower bound: window_width has min_int 1, so 0 fits an int
            // but is refused with "must be an integer from 1 to 2147483647".
            if (fits && n >= info.min_int)
                return n;
            problem = fmt::format("'{}' must be an integer from {} to {}", info.key,
                                  std::max<std::int64_t>(info.min_int, std::numeric_limits<int>::min()),
                                  std::numeric_limits<int>::max());
            return std::nullopt;
        }
        break;
    // Whole numbers are accepted too, so 3 is stored as 3.0. The reverse does not hold: 3.0 is
    // refused for an Int setting.
    case SettingKind::Float:
        if (v.is_number())
            return v.get<double>();
        break;
    case SettingKind::Bool:
        if (v.is_boolean())
            return v.get<bool>();
        break;
    }
    problem = fmt::format("'{}' {}", info.key, kind_rule(info.kind));
    return std::nullopt;
}

// One message and its severity. The severity picks the log level in load and has no effect on the
// return value of apply_file.
struct FileProblem {
    bool error; // false: a warning (a key the base file leaves out)
    std::string text;
};

// Applies one file to the values (when given); false when the file could not be used at all.
bool apply_file(const std::filesystem::path& file, bool complete, Settings::Values* values,
                std::vector<FileProblem>& problems) {
    const std::string name = file.string();
    FileText read = read_text_file(file, FileKind::Settings);
    if (!read.ok()) {
        problems.push_back({true, fmt::format("settings: {}: {}; the file is ignored", name, read.error)});
        return false;
    }
    const std::string text = std::move(read.text);

    JsonParse parsed = parse_json(text);
    if (!parsed.ok) {
        // The parser gives a byte offset; an editor needs a line and column to find the spot.
        auto [line, column] = line_and_column(text, parsed.error_byte);
        problems.push_back({true, fmt::format("settings: {}:{}:{}: not valid JSON: {}; the file is ignored", name,
                                              line, column, parse_reason(parsed.error_what))});
        return false;
    }
    nlohmann::json& doc = parsed.value;
    // Remembered so that the completeness check below does not also call such a key missing.
    std::vector<std::string> dropped; // top-level keys whose number was too large
    for (const JsonNumberOutOfRange& number : parsed.out_of_range) {
        problems.push_back({true, fmt::format("settings: {}: {}; the value is ignored", name, describe(number))});
        dropped.push_back(number.key);
    }
    if (!doc.is_object()) {
        problems.push_back({true, fmt::format("settings: {}: the file must hold one JSON object; it is ignored", name)});
        return false;
    }

    // A bad entry is reported and skipped while the rest of the file still applies, so the
    // function can return true with errors in problems.
    for (const auto& [key, v] : doc.items()) {
        const SettingInfo* info = Settings::info(key);
        if (!info) {
            problems.push_back({true, fmt::format("settings: {}: unknown key '{}'", name, key)});
            continue;
        }
        std::string problem;
        if (auto value = convert(v, *info, problem)) {
            // Without a map the value has been validated and is discarded. With one, it overwrites
            // what an earlier file set; a failed conversion leaves that earlier value in place.
            if (values)
                (*values)[std::string(info->key)] = std::move(*value);
        } else {
            problems.push_back({true, fmt::format("settings: {}: {}", name, problem)});
        }
    }
    // Looks for the key itself, not for a usable value: a key with the wrong type has been
    // reported above and does not count as missing.
    if (complete)
        for (const auto& info : kSchema)
            if (!doc.contains(info.key) && std::find(dropped.begin(), dropped.end(), info.key) == dropped.end())
                problems.push_back({false, fmt::format("settings: {}: missing key '{}'", name, info.key)});
    return true;
}

} // namespace

// Fills in every schema key, so the lookups in value find an entry even before the first load.
Settings::Settings() {
    for (const auto& info : kSchema)
        m_values[std::string(info.key)] = neutral(info.kind);
}

Settings& Settings::instance() {
    static Settings s;
    return s;
}

std::span<const SettingInfo> Settings::schema() { return kSchema; }

// Linear search over the schema. The pointer refers to static data and stays valid for the whole
// run; null means the key is unknown.
const SettingInfo* Settings::info(std::string_view key) {
    for (const auto& info : kSchema)
        if (info.key == key)
            return &info;
    return nullptr;
}

bool Settings::load(const std::filesystem::path& base_file, const std::filesystem::path& override_file) {
    // Built apart from m_values and from neutral values, so nothing from an earlier load or a
    // setter survives into the new state.
    Values values;
    for (const auto& info : kSchema)
        values[std::string(info.key)] = neutral(info.kind);

    std::vector<FileProblem> problems;
    bool ok = apply_file(base_file, true, &values, problems);
    // The call stands before "&& ok" so that the override is applied even when the base file
    // failed.
    if (!override_file.empty())
        ok = apply_file(override_file, false, &values, problems) && ok;

    // Replaces the map even when a file failed. References handed out earlier by get_string point
    // into the old map and must not be used after this.
    m_values = std::move(values);
    // Relative font paths start here, including those that come from the override file.
    m_base_dir = base_file.parent_path();
    m_problems.clear();
    for (auto& p : problems) {
        if (p.error)
            log_error(p.text);
        else
            log_warning(p.text);
        // Moved only after logging, which still needs the text.
        m_problems.push_back(std::move(p.text));
    }
    log_info("settings: loaded {}{}{} ({} problems)", base_file.string(), override_file.empty() ? "" : " + ",
             override_file.string(), m_problems.size());
    return ok;
}

// Leaves the current settings and problems() alone. The severity is dropped, so a missing key
// comes back in the same list as the errors.
std::vector<std::string> Settings::check_file(const std::filesystem::path& file, bool complete) {
    std::vector<FileProblem> problems;
    apply_file(file, complete, nullptr, problems);
    std::vector<std::string> out;
    for (auto& p : problems)
        out.push_back(std::move(p.text));
    return out;
}

const Settings::Value& Settings::value(std::string_view key, SettingKind kind) const {
    const SettingInfo* info = Settings::info(key);
    assert(info && "Settings: the key is not in the schema");
    assert(info->kind == kind && "Settings: the key is read with the wrong kind");
    // Both conditions must hold before the lookup: an unknown key has no map entry, and a wrong
    // kind would make std::get throw in the getter.
    if (!info || info->kind != kind) {
        // Release builds: say so and hand out a neutral value of the kind asked for.
        static const Value neutrals[] = {std::string(), std::int64_t{0}, 0.0, false};
        log_error("settings: '{}' is not a setting of that kind", key);
        // The array follows the order of the SettingKind enumerators; reordering one without the
        // other hands out the wrong alternative.
        return neutrals[static_cast<std::size_t>(kind)];
    }
    return m_values.find(key)->second;
}

// Gives the setters a place to write. They bypass convert, so min_int is not applied to values set
// in memory.
Settings::Value& Settings::value(std::string_view key, SettingKind kind) {
    const SettingInfo* info = Settings::info(key);
    assert(info && "Settings: the key is not in the schema");
    assert(info->kind == kind && "Settings: the key is set with the wrong kind");
    if (!info || info->kind != kind) {
        // Takes the write of a refused setter so that no real setting changes; its content is
        // never read here.
        static Value scratch;
        log_error("settings: '{}' is not a setting of that kind", key);
        return scratch;
    }
    return m_values.find(key)->second;
}

const std::string& Settings::get_string(std::string_view key) const {
    return std::get<std::string>(value(key, SettingKind::String));
}
// The cast loses nothing: convert admits only values in int range, and set_int takes an int.
int Settings::get_int(std::string_view key) const {
    return static_cast<int>(std::get<std::int64_t>(value(key, SettingKind::Int)));
}
double Settings::get_float(std::string_view key) const { return std::get<double>(value(key, SettingKind::Float)); }
bool Settings::get_bool(std::string_view key) const { return std::get<bool>(value(key, SettingKind::Bool)); }

void Settings::set_string(std::string_view key, std::string v) { value(key, SettingKind::String) = std::move(v); }
void Settings::set_int(std::string_view key, int v) { value(key, SettingKind::Int) = std::int64_t{v}; }
void Settings::set_float(std::string_view key, double v) { value(key, SettingKind::Float) = v; }
void Settings::set_bool(std::string_view key, bool v) { value(key, SettingKind::Bool) = v; }

// Tries the configured file, then the system list, then, for bold, the whole search again for the
// regular face.
std::filesystem::path Settings::font_file(bool bold) const {
    const char* key = bold ? "font_bold_path" : "font_path";
    const std::string& configured = get_string(key);
    std::error_code ec;
    if (!configured.empty()) {
        std::filesystem::path p = configured;
        // With base file "assets/settings.json", "fonts/a.ttf" becomes "assets/fonts/a.ttf". An
        // absolute path is used as it is.
        if (p.is_relative())
            p = m_base_dir / p;
        // The overload with an error code reports an unreadable path as "not a file" instead of
        // throwing.
        if (std::filesystem::is_regular_file(p, ec))
            return p;
        log_warning("settings: {} '{}' is not a file; looking for DejaVu Sans instead", key, p.string());
    }
    for (const char* candidate : bold ? std::span(kBoldFonts) : std::span(kRegularFonts))
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    if (bold) {
        log_warning("settings: no bold font found; using the regular one (set font_bold_path)");
        // Recurses once at most, since the call with false cannot reach this branch. A configured
        // font_path therefore also serves as the bold fallback.
        return font_file(false);
    }
    log_error("settings: no font found; set font_path in the settings file");
    return {};
}

} // namespace engine
