/*
 * Works out an image's width and height from its header bytes or root tag, without decoding a
 * picture. read_natural_size picks a path by file extension and hands the contents to the PNG or
 * the SVG function, which can also be called on data already in memory. The SVG path finds the
 * root tag, looks up single attributes in it and turns their text into pixel numbers. Failures
 * travel up as an empty optional. The text helpers return views into the caller's buffer, so that
 * buffer must outlive them.
 */
#include "engine/resources/ImageSize.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Parses a leading number; the rest of the text is left in `s`.
std::optional<float> take_number(std::string_view& s) {
    // Only the view moves, not the text. On failure it may already have lost leading blanks or a
    // '+', so callers give up instead of trying again.
    s = trim(s);
    // from_chars rejects a leading '+', which SVG allows.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    float value = 0;
    // Parsing stops at the first character that cannot continue the number: "12pt" gives 12 and
    // leaves "pt". In "10em" the 'e' has no digits after it, so it is not taken as an exponent and
    // the unit stays whole.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return value;
}

// A length attribute in pixels; none for relative units, which only the viewBox can settle.
std::optional<float> parse_length(std::string_view text) {
    std::optional<float> n = take_number(text);
    if (!n || *n <= 0)
        return std::nullopt;
    std::string_view unit = trim(text);
    constexpr float dpi = 96.0f;
    if (unit.empty() || unit == "px")
        return *n;
    // 72 points make an inch: 12pt is 12 * 96 / 72 = 16 pixels.
    if (unit == "pt")
        return *n * dpi / 72.0f;
    // 6 picas make an inch, so 1pc is 16 pixels.
    if (unit == "pc")
        return *n * dpi / 6.0f;
    if (unit == "in")
        return *n * dpi;
    if (unit == "cm")
        return *n * dpi / 2.54f;
    if (unit == "mm")
        return *n * dpi / 25.4f;
    // Units are compared exactly, so "%", "em" and also "PX" end here, and the caller turns to the
    // viewBox.
    return std::nullopt;
}

// Takes the four numbers min-x, min-y, width and height, and returns the last two: "0 0 200 100"
// gives 200 by 100. The origin must parse but does not affect the size.
std::optional<Vec2> parse_view_box(std::string_view text) {
    float v[4];
    for (float& x : v) {
        text = trim(text);
        // One comma may stand between numbers, so "0,0,200,100" reads the same as the form with
        // spaces.
        if (!text.empty() && text.front() == ',')
            text.remove_prefix(1);
        std::optional<float> n = take_number(text);
        if (!n)
            return std::nullopt;
        x = *n;
    }
    // svg_natural_size divides by these sides, so a zero must not get through.
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    return Vec2{v[2], v[3]};
}

// The attribute text of the root <svg ...> tag, skipping the XML declaration, comments and doctype.
std::optional<std::string_view> root_tag(std::string_view text) {
    std::size_t at = 0;
    while (true) {
        at = text.find('<', at);
        if (at == std::string_view::npos)
            return std::nullopt;
        std::string_view rest = text.substr(at);
        // Comments are tested before the general "<!" case because they may contain '>', which
        // would end that skip too early.
        if (rest.starts_with("<!--")) {
            std::size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos)
                return std::nullopt;
            at = end + 3;
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            std::size_t end = text.find('>', at);
            if (end == std::string_view::npos)
                return std::nullopt;
            at = end + 1;
            continue;
        }
        // The first element must be the root; a namespace prefix ("svg:svg") is allowed.
        std::size_t name_end = at + 1;
        // Stopping at '>' and '/' as well as blanks lets "<svg>" and "<svg/>" both give the name
        // "svg".
        while (name_end < text.size() && !is_space(text[name_end]) && text[name_end] != '>' && text[name_end] != '/')
            ++name_end;
        std::string_view name = text.substr(at + 1, name_end - at - 1);
        if (name != "svg" && !name.ends_with(":svg"))
            return std::nullopt;
        // Attribute values may hold '>' only inside quotes, so the tag ends at the first unquoted one.
        char quote = 0;
        for (std::size_t i = name_end; i < text.size(); ++i) {
            char c = text[i];
            // Inside a value only the quote that opened it closes it, so the apostrophe in "it's"
            // changes nothing.
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return text.substr(name_end, i - name_end);
            }
        }
        return std::nullopt;
    }
}

// The value of one attribute of a tag's attribute text (exact name: "width" is not "stroke-width").
std::optional<std::string_view> attribute(std::string_view attrs, std::string_view wanted) {
    std::size_t i = 0;
    while (i < attrs.size()) {
        // The '/' of a self-closing tag is skipped like a blank, or it would be read as a name.
        while (i < attrs.size() && (is_space(attrs[i]) || attrs[i] == '/'))
            ++i;
        std::size_t name_start = i;
        while (i < attrs.size() && !is_space(attrs[i]) && attrs[i] != '=')
            ++i;
        std::string_view name = attrs.substr(name_start, i - name_start);
        while (i < attrs.size() && is_space(attrs[i]))
            ++i;
        // Here i already stands on the next attribute's first character, so the outer loop resumes
        // there with nothing lost.
        if (i >= attrs.size() || attrs[i] != '=')
            continue; // an attribute without a value
        ++i;
        while (i < attrs.size() && is_space(attrs[i]))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return std::nullopt; // not well-formed
        char quote = attrs[i++];
        std::size_t value_start = i;
        while (i < attrs.size() && attrs[i] != quote)
            ++i;
        std::string_view value = attrs.substr(value_start, i - value_start);
        // Steps over the closing quote, so the next round starts after this value.
        ++i;
        if (name == wanted)
            return value;
    }
    return std::nullopt;
}

// Needs at least four bytes. Each is widened before its shift, because a byte promoted to int
// could overflow when shifted by 24. The bytes 0, 0, 1, 0 give 256.
std::uint32_t big_endian_u32(std::span<const std::uint8_t> b) {
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
}

} // namespace

std::optional<Vec2> svg_natural_size(std::string_view svg_text) {
    std::optional<std::string_view> attrs = root_tag(svg_text);
    if (!attrs)
        return std::nullopt;
    std::optional<float> width, height;
    if (auto w = attribute(*attrs, "width"))
        width = parse_length(*w);
    if (auto h = attribute(*attrs, "height"))
        height = parse_length(*h);
    // Two absolute sides settle the size, and the viewBox is not even parsed.
    if (width && height)
        return Vec2{*width, *height};
    std::optional<Vec2> box;
    if (auto vb = attribute(*attrs, "viewBox"))
        box = parse_view_box(*vb);
    if (!box)
        return std::nullopt;
    // The missing side follows the viewBox's aspect: width 100 with a 200 by 50 box gives height
    // 100 * 50 / 200 = 25.
    if (width)
        return Vec2{*width, *width * box->y / box->x};
    if (height)
        return Vec2{*height * box->x / box->y, *height};
    return box;
}

std::optional<Vec2> png_natural_size(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first, since the comparisons and subspans below read up to byte 24
    // unchecked.
    if (bytes.size() < 24 || !std::equal(std::begin(signature), std::end(signature), bytes.begin()))
        return std::nullopt;
    // The first chunk must be IHDR: length (4), type (4), then width and height.
    if (!std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR"))
        return std::nullopt;
    std::uint32_t w = big_endian_u32(bytes.subspan(16, 4));
    std::uint32_t h = big_endian_u32(bytes.subspan(20, 4));
    if (w == 0 || h == 0)
        return std::nullopt;
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

std::optional<Vec2> read_natural_size(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The lambda takes an unsigned char because tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    if (ext == ".png") {
        std::vector<std::uint8_t> head(24);
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        // A short file leaves fewer than 24 bytes here, which png_natural_size then rejects
        // instead of reading padding zeros.
        head.resize(static_cast<std::size_t>(in.gcount()));
        return png_natural_size(head);
    }
    if (ext == ".svg") {
        // The root tag can follow comments of any length, so the whole text is read, not a fixed
        // head.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return svg_natural_size(text);
    }
    return std::nullopt;
}

} // namespace engine
