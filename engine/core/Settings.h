// The game's settings: build values (ad SDK key and units, store addresses) and engine values
// (fonts, window size), read from assets/settings.json and an optional override file that
// changes only the keys it names. Code knows the key names and kinds, never the values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class SettingKind { String, Int, Float, Bool };

struct SettingInfo {
    std::string_view key;
    SettingKind kind;
    std::string_view description;
    bool secret = false; // its value never reaches a log
    std::int64_t min_int = std::numeric_limits<int>::min(); // the smallest value of an Int setting
};

class Settings {
public:
    Settings();

    static Settings& instance();
    static std::span<const SettingInfo> schema();
    static const SettingInfo* info(std::string_view key);

    // Starts from empty values, applies the base file, then the override file (when the path is
    // not empty). Every problem is logged naming the file and the key and is kept in problems();
    // a bad key keeps its previous value, a file that is not valid JSON is ignored as a whole.
    // False when a file could not be used at all (missing, unreadable, not JSON).
    [[nodiscard]] bool load(const std::filesystem::path& base_file, const std::filesystem::path& override_file = {});
    // The problems of one settings file, without applying it. A complete file must name every key.
    static std::vector<std::string> check_file(const std::filesystem::path& file, bool complete);

    const std::vector<std::string>& problems() const { return m_problems; }

    // Asking for a key that is not in the schema, or with the wrong kind, is a bug in our code.
    const std::string& get_string(std::string_view key) const;
    int get_int(std::string_view key) const;
    double get_float(std::string_view key) const;
    bool get_bool(std::string_view key) const;

    // For tests and tools: change one value in memory.
    void set_string(std::string_view key, std::string value);
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, double value);
    void set_bool(std::string_view key, bool value);

    // The font to draw text with: font_path / font_bold_path when set (relative paths start at the
    // base settings file's folder), else DejaVu Sans from the usual system places. The bold face
    // falls back to the regular one. Empty, with an error logged, when no font exists at all.
    std::filesystem::path font_file(bool bold = false) const;

    using Value = std::variant<std::string, std::int64_t, double, bool>;
    using Values = std::map<std::string, Value, std::less<>>;

private:
    const Value& value(std::string_view key, SettingKind kind) const;
    Value& value(std::string_view key, SettingKind kind);

    Values m_values;
    std::filesystem::path m_base_dir;
    std::vector<std::string> m_problems;
};

inline Settings& settings() { return Settings::instance(); }

} // namespace engine
