#include "engine/core/JsonText.h"

#include <fmt/format.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

struct Frame {
    bool object = false;
    bool expecting_key = false; // inside an object, before the next member's name
    std::string key;            // the member's name as written (escapes kept) for messages
    std::string decoded_key;    // the member's name itself, for the pointer
    std::size_t index = 0;      // inside an array
};

struct Found {
    JsonNumberOutOfRange report;
    nlohmann::json::json_pointer pointer;
    std::size_t begin = 0;
    std::size_t end = 0;
};

bool is_number_char(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether the parser will find this number too large: it reads every number that does not fit a
// 64-bit integer as a double, and stops on one that comes out infinite.
bool overflows_double(std::string token) {
    if (token.size() < 4) // "1e309" is the shortest way to write one
        return false;
    if (token.find_first_of(".eE") == std::string::npos && token.size() < 20)
        return false;
    // strtod reads the locale's decimal point; the game keeps the "C" locale, but be safe.
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char& c : token)
            if (c == '.')
                c = point;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    return std::isinf(value);
}

std::string decode_key(std::string_view raw) {
    if (raw.find('\\') == std::string_view::npos)
        return std::string(raw);
    std::string quoted;
    quoted.reserve(raw.size() + 2);
    quoted += '"';
    quoted += raw;
    quoted += '"';
    nlohmann::json key = nlohmann::json::parse(quoted, nullptr, false);
    return key.is_string() ? key.get<std::string>() : std::string(raw);
}

std::string path_of(const std::vector<Frame>& stack) {
    std::string path;
    for (const Frame& f : stack) {
        if (!path.empty())
            path += '/';
        path += f.object ? f.key : std::to_string(f.index);
    }
    return path;
}

nlohmann::json::json_pointer pointer_of(const std::vector<Frame>& stack) {
    nlohmann::json::json_pointer p;
    for (const Frame& f : stack)
        p /= f.object ? f.decoded_key : std::to_string(f.index);
    return p;
}

// Walks the text as the parser will, noting numbers that overflow and where they stand. It never
// judges the syntax: the parser does that afterwards.
std::vector<Found> find_overflowing_numbers(std::string_view text) {
    std::vector<Found> found;
    std::vector<Frame> stack;
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    std::size_t line = 1, line_start = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            line_start = i + 1;
            ++i;
        } else if (c == '{' || c == '[') {
            Frame f;
            f.object = c == '{';
            f.expecting_key = f.object;
            stack.push_back(std::move(f));
            ++i;
        } else if (c == '}' || c == ']') {
            if (!stack.empty())
                stack.pop_back();
            ++i;
        } else if (c == ',') {
            if (!stack.empty()) {
                if (stack.back().object)
                    stack.back().expecting_key = true;
                else
                    ++stack.back().index;
            }
            ++i;
        } else if (c == '"') {
            const std::size_t start = ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                else if (text[i] == '\n') // not valid JSON; keep the line count right anyway
                    ++line, line_start = i + 1;
                ++i;
            }
            if (!stack.empty() && stack.back().object && stack.back().expecting_key) {
                std::string_view raw = text.substr(start, i - start);
                stack.back().key = std::string(raw.substr(0, 200));
                stack.back().decoded_key = decode_key(raw);
                stack.back().expecting_key = false;
            }
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            while (i < text.size() && is_number_char(text[i]))
                ++i;
            std::string token(text.substr(start, i - start));
            if (overflows_double(token)) {
                Found f;
                f.report.line = line;
                f.report.column = start - line_start + 1;
                f.report.key = path_of(stack);
                f.report.number = token.size() > 40 ? token.substr(0, 40) + "..." : token;
                f.pointer = pointer_of(stack);
                f.begin = start;
                f.end = i;
                found.push_back(std::move(f));
            }
        } else {
            ++i;
        }
    }
    return found;
}

} // namespace

JsonParse parse_json(std::string_view text) {
    JsonParse out;
    std::vector<Found> found = find_overflowing_numbers(text);

    std::string patched;
    std::string_view input = text;
    if (!found.empty()) {
        // Each such number becomes null padded with blanks, so every byte keeps its position and a
        // syntax error elsewhere is reported where the designer's editor shows it.
        patched.assign(text);
        for (const Found& f : found) {
            patched.replace(f.begin, 4, "null");
            for (std::size_t k = f.begin + 4; k < f.end; ++k)
                patched[k] = ' ';
        }
        input = patched;
    }

    try {
        out.value = nlohmann::json::parse(input);
    } catch (const nlohmann::json::exception& e) {
        out.error_what = e.what();
        if (const auto* pe = dynamic_cast<const nlohmann::json::parse_error*>(&e))
            out.error_byte = pe->byte;
        out.value = nlohmann::json();
        return out;
    }
    out.ok = true;

    for (Found& f : found) {
        if (f.pointer.empty()) {
            out.value = nullptr;
        } else {
            const auto parent_pointer = f.pointer.parent_pointer();
            if (out.value.contains(parent_pointer)) {
                nlohmann::json& parent = out.value.at(parent_pointer);
                if (parent.is_object())
                    parent.erase(f.pointer.back());
            }
        }
        out.out_of_range.push_back(std::move(f.report));
    }
    return out;
}

std::string describe(const JsonNumberOutOfRange& number) {
    if (number.key.empty())
        return fmt::format("line {}: the number {} is too large", number.line, number.number);
    return fmt::format("'{}' at line {}: the number {} is too large", number.key, number.line, number.number);
}

} // namespace engine
