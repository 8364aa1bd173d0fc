/*
 * Converts MG_Config from and to JSON, with Fields::Visit naming the members for both directions
 * so that they share one field list. ReadConfigFile loads the text, parses it and passes the value
 * to ReadConfig, where JsonReader walks down through overloads picked by each member's C++ type
 * and adds to a single problem list. The Write overloads make the same walk in reverse. A parse
 * failure ends early with a reason and a position, while mistakes inside a parsed document leave
 * the status at Read and are listed as problems.
 */
#include "MG_ConfigReader.h"

#include "MG_ConfigFields.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace VevozuVuzeve::GameConfig {

namespace {

using Fields::ConfigEnum;
using Fields::EnumInfo;
using Fields::Record;
using nlohmann::json;

// The root's path is empty, so top-level names get no leading dot: "" and "weight" give "weight",
// while "list[3]" and "weight" give "list[3].weight".
std::string Join(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : fmt::format("{}.{}", path, name);
}

// A value that is refused is reported and its target left untouched, which is how defaults
// survive. The overloads return nothing, so the problem list is the one sign of failure.
class JsonReader {
public:
    explicit JsonReader(std::vector<ConfigProblem>& problems) : m_problems(problems) {}

    void Read(const json& v, const std::string& path, int& out) {
        // A number written as 5.0 is a float to the library and is refused here, although it is
        // whole.
        if (!v.is_number_integer()) {
            Report(path, "expected an integer");
            return;
        }
        // Unsigned values are tested in their own type first. Read as a signed 64-bit number,
        // 18446744073709551615 would become -1 and pass the range test below.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT_MAX)) {
                Report(path, fmt::format("{} does not fit a 32-bit integer", u));
                return;
            }
            out = static_cast<int>(u);
            return;
        }
        const auto s = v.get<std::int64_t>();
        if (s < INT_MIN || s > INT_MAX) {
            Report(path, fmt::format("{} does not fit a 32-bit integer", s));
            return;
        }
        out = static_cast<int>(s);
    }

    void Read(const json& v, const std::string& path, float& out) {
        if (!v.is_number()) {
            Report(path, "expected a number");
            return;
        }
        const double d = v.get<double>();
        // Written as a negated comparison so that NaN fails too. Narrowing a double beyond FLT_MAX
        // to float would be undefined behaviour.
        if (!(std::fabs(d) <= FLT_MAX)) {
            Report(path, fmt::format("{} does not fit a float", d));
            return;
        }
        out = static_cast<float>(d);
    }

    // Out-of-range numbers are kept: the validator names them, so a config built in code gets the same
    // message.
    template <ConfigEnum E> void Read(const json& v, const std::string& path, E& out) {
        constexpr const auto& members = EnumInfo<E>::members;
        if (v.is_number_integer()) {
            int n = 0;
            // The nested read shows failure only by adding a problem, so the count before and
            // after is compared. Without this, a refused number would store n's initial 0 as if
            // the file had named that kind.
            const std::size_t before = m_problems.size();
            Read(v, path, n);
            if (m_problems.size() == before)
                out = static_cast<E>(n);
            return;
        }
        if (v.is_string()) {
            const auto& text = v.get_ref<const std::string&>();
            // The position in members becomes the enum value, so that list must follow the enum
            // from 0 without gaps. The match is exact, including upper and lower case.
            const auto it = std::find(members.begin(), members.end(), text);
            if (it != members.end())
                out = static_cast<E>(it - members.begin());
            else
                Report(path, fmt::format("\"{}\" is not a {} ({})", text, EnumInfo<E>::name,
                                         fmt::join(members, ", ")));
            return;
        }
        Report(path, fmt::format("expected a {} name or number", EnumInfo<E>::name));
    }

    template <typename T> void Read(const json& v, const std::string& path, std::vector<T>& out) {
        if (!v.is_array()) {
            Report(path, "expected a list");
            return;
        }
        // Sized up front with defaults, so an entry that fails to read still holds its place and
        // later entries keep the index they have in the file.
        out.assign(v.size(), T{});
        for (std::size_t i = 0; i < v.size(); ++i)
            Read(v[i], fmt::format("{}[{}]", path, i), out[i]);
    }

    template <Record R> void Read(const json& v, const std::string& path, R& out) {
        if (!v.is_object()) {
            Report(path.empty() ? "MG_Config" : path, "expected an object");
            return;
        }
        // Filled by the visit itself, so the search for unknown fields cannot drift from the
        // record's real members.
        std::vector<std::string_view> known;
        auto field = [&](const char* name, auto& member) {
            known.emplace_back(name);
            const auto it = v.find(name);
            if (it == v.end())
                Report(Join(path, name), "missing field");
            else
                Read(*it, Join(path, name), member);
        };
        Fields::Visit(field, out);
        // A misspelt field would otherwise look like a missing one with no hint of the typo.
        for (auto it = v.begin(); it != v.end(); ++it) {
            // A typo gives two problems: "wieght" is reported as unknown, and "weight" as missing.
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Report(Join(path, it.key()), "unknown field");
        }
    }

private:
    void Report(std::string path, std::string rule) {
        m_problems.push_back({std::move(path), std::move(rule)});
    }

    // Borrowed from the caller, so the list must outlive the reader.
    std::vector<ConfigProblem>& m_problems;
};

// Declared together so that a list of records finds the record overload defined below it.
json Write(int v);
json Write(float v);
template <ConfigEnum E> json Write(E v);
template <typename T> json Write(const std::vector<T>& list);
template <Record R> json Write(const R& record);

json Write(int v) {
    return v;
}

// Through the shortest text of the float, so 0.1f is written as 0.1 rather than 0.10000000149011612.
json Write(float v) {
    const std::string text = fmt::format("{}", v);
    // Starts as the plain widened value, which from_chars leaves in place if it cannot parse the
    // text.
    double d = v;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

template <ConfigEnum E> json Write(E v) {
    constexpr const auto& members = EnumInfo<E>::members;
    const auto i = static_cast<int>(v);
    // A kind without a name is written as its number, which the reader accepts, so even an invalid
    // value survives writing and reading back.
    if (i >= 0 && i < static_cast<int>(members.size()))
        return std::string(members[static_cast<std::size_t>(i)]);
    return i;
}

template <typename T> json Write(const std::vector<T>& list) {
    // An explicit array makes an empty list come out as []; a default json value is null, which
    // the reader refuses as not a list.
    json out = json::array();
    for (const T& item : list)
        out.push_back(Write(item));
    return out;
}

template <Record R> json Write(const R& record) {
    json out = json::object();
    auto field = [&](const char* name, const auto& member) { out[name] = Write(member); };
    Fields::Visit(field, record);
    return out;
}

// nlohmann's texts begin "[json.exception.parse_error.101] parse error at line 2, column 8: ";
// we state the place ourselves, so keep only what went wrong.
std::string Reason(const char* what) {
    std::string_view text(what);
    if (const auto end = text.find("] ");
        text.starts_with("[json.exception.") && end != std::string_view::npos)
        text.remove_prefix(end + 2);
    if (text.starts_with("parse error")) {
        if (const auto colon = text.find(": "); colon != std::string_view::npos)
            text.remove_prefix(colon + 2);
    }
    return std::string(text);
}

// nlohmann reports the 1-based byte index of the last character it read. Editors count
// characters, not bytes, so UTF-8 continuation bytes do not move the column.
void PositionOf(std::string_view text, std::size_t byte, int& line, int& column) {
    const std::size_t offset = std::min(byte > 0 ? byte - 1 : 0, text.size());
    line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    column = 1;
    for (std::size_t i = line_start; i < offset; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++column;
    }
}

// "MG_Slots_Configs/3/weight" -> "MG_Slots_Configs[3].weight", the way the reader names fields.
std::string FieldPath(std::string_view key) {
    if (key.empty())
        return "MG_Config";
    std::string out;
    std::size_t start = 0;
    // The bound includes key.size() so that a key ending in a slash still yields its last, empty
    // part. After the final part, start is one past the size and the loop ends.
    while (start <= key.size()) {
        std::size_t slash = key.find('/', start);
        if (slash == std::string_view::npos)
            slash = key.size();
        const std::string_view part = key.substr(start, slash - start);
        // Decided from the text alone: a part made only of digits is shown as a list index.
        const bool index = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (index)
            out += "[" + std::string(part) + "]";
        else
            out += (out.empty() ? "" : ".") + std::string(part);
        start = slash + 1;
    }
    return out;
}

} // namespace

ConfigReadResult ReadConfig(const nlohmann::json& json) {
    ConfigReadResult result;
    JsonReader(result.problems).Read(json, "", result.config);
    return result;
}

nlohmann::json WriteConfig(const MG_Config& config) {
    return Write(config);
}

ConfigFileResult ReadConfigFile(const std::filesystem::path& path) {
    ConfigFileResult result;
    engine::FileText read = engine::read_text_file(path, engine::FileKind::Config);
    // The status needs no setting here, since a new result already says Unreadable.
    if (!read.ok()) {
        result.error = read.error;
        return result;
    }
    const std::string& text = read.text;

    engine::JsonParse parsed = engine::parse_json(text);
    if (!parsed.ok) {
        result.status = ConfigFileStatus::NotJson;
        result.error = Reason(parsed.error_what.c_str());
        // A byte of 0 means no known place; line and column then stay 0, which callers take as
        // unknown.
        if (parsed.error_byte > 0)
            PositionOf(text, parsed.error_byte, result.line, result.column);
        return result;
    }
    const nlohmann::json& json = parsed.value;

    result.status = ConfigFileStatus::Read;
    ConfigReadResult config = ReadConfig(json);
    result.config = std::move(config.config);
    result.problems = std::move(config.problems);
    // These were noted during the parse, which still knew the line; the walk over parsed values
    // does not. They are appended last, with their keys rewritten in the reader's path style.
    for (const engine::JsonNumberOutOfRange& number : parsed.out_of_range)
        result.problems.push_back(
            {FieldPath(number.key), fmt::format("line {}: the number {} is too large", number.line, number.number)});
    return result;
}

} // namespace VevozuVuzeve::GameConfig
