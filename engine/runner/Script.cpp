/*
 * Turns script text into numbered lines of words, and later fills captured values into a line.
 * parse_script goes line by line: strip_script_comment cuts the comment and outer blanks,
 * split_script_line cuts the rest into words, and empty lines are dropped but still counted.
 * substitute_variables stands apart, because values are known only while a script runs; its result
 * has to be split again. Nothing is kept between calls, and problems come back as messages.
 */
#include "engine/runner/Script.h"

#include <sstream>
#include <string_view>

namespace engine {

namespace {
// A '#' begins a comment at the start of a line, or as a word of its own ("# like this"); a '#'
// inside a word such as the colour #FF0000 is text.
// A carriage return counts as a blank here as it does when the line is trimmed, so that a line
// such as "\r# note" is a comment and not the command "#".
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Expects i to be the index of a '#' outside quotes. In "wait 1 # settle" the one at 7 has blanks
// on both sides, so it begins a comment; in "tint #FF0000" it starts a word but 'F' follows, so it
// is text. A '#' that ends the line, or one followed by another '#', counts as standing alone.
bool starts_comment(const std::string& line, std::size_t i) {
    bool word_start = i == 0 || is_blank(line[i - 1]);
    if (!word_start)
        return false;
    std::size_t first = line.find_first_not_of(" \t\r");
    bool line_start = first == i;
    bool alone = i + 1 >= line.size() || is_blank(line[i + 1]) || line[i + 1] == '#';
    return line_start || alone;
}
} // namespace

std::string strip_script_comment(const std::string& line) {
    bool in_quote = false;
    std::size_t end = line.size();
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // The character after a backslash is passed over, so that \" does not end the quoted text
        // and expose a later '#' as a comment.
        if (in_quote && c == '\\' && i + 1 < line.size()) {
            ++i;
            continue;
        }
        if (c == '"')
            in_quote = !in_quote;
        else if (c == '#' && !in_quote && starts_comment(line, i)) {
            end = i;
            break;
        }
    }
    std::size_t b = 0;
    while (b < end && (line[b] == ' ' || line[b] == '\t' || line[b] == '\r'))
        ++b;
    // std::getline cuts only at the line feed, so a file with \r\n endings leaves a '\r' here;
    // split_script_line would keep it in the last word.
    while (end > b && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return line.substr(b, end - b);
}

// On an error, out holds the words read before the faulty one. A bare "" is kept as an empty word
// with quoted set.
std::optional<std::string> split_script_line(const std::string& line, std::vector<ScriptWord>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        ScriptWord word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i];
                if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == 'n')) {
                    word.text += line[i + 1] == '"' ? '"' : '\n';
                    i += 2;
                    continue;
                }
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word.text += c;
                ++i;
            }
            if (!closed)
                return std::string("unterminated quoted text");
            // Without this test "a"b would become two words with no blank between them.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t')
                return std::string("a quoted text must be followed by a space");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                if (line[i] == '"') {
                    // KEY="a b" inside expect event: the quoted part belongs to the same word.
                    ++i;
                    bool closed = false;
                    while (i < line.size()) {
                        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == 'n')) {
                            word.text += line[i + 1] == '"' ? '"' : '\n';
                            i += 2;
                            continue;
                        }
                        if (line[i] == '"') {
                            closed = true;
                            ++i;
                            break;
                        }
                        word.text += line[i++];
                    }
                    if (!closed)
                        return std::string("unterminated quoted text");
                    // quoted marks the whole word though only a part stood in quotes, and the word
                    // goes on after the closing quote: x="a b"c gives x=a bc.
                    word.quoted = true;
                    continue;
                }
                word.text += line[i++];
            }
        }
        out.push_back(std::move(word));
    }
    return std::nullopt;
}

bool parse_script(const std::string& text, Script& out, ScriptParseError& error) {
    out.lines.clear();
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the
    // first command.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    std::istringstream in(text.starts_with(bom) ? text.substr(bom.size()) : text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = strip_script_comment(raw);
        if (line.empty())
            continue;
        ScriptLine sl;
        sl.number = number;
        sl.source = line;
        if (auto problem = split_script_line(line, sl.words)) {
            error = {number, *problem};
            return false;
        }
        out.lines.push_back(std::move(sl));
    }
    return true;
}

std::optional<std::string> substitute_variables(std::string& text,
                                                const std::vector<std::pair<std::string, std::string>>& vars) {
    // Built aside, so that text stays untouched when an error is returned. A value is appended as
    // it is and not searched again, so a ${ inside it is not expanded.
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            auto close = text.find('}', i + 2);
            if (close == std::string::npos)
                return std::string("unterminated ${ in the line");
            std::string name = text.substr(i + 2, close - i - 2);
            const std::string* value = nullptr;
            // Searched from the back, so the latest capture of a name wins: with score=1 and then
            // score=2 stored, ${score} gives 2.
            for (auto it = vars.rbegin(); it != vars.rend(); ++it)
                if (it->first == name) {
                    value = &it->second;
                    break;
                }
            if (!value)
                return "no captured variable named '" + name + "'";
            result += *value;
            i = close + 1;
            continue;
        }
        result += text[i++];
    }
    text = std::move(result);
    return std::nullopt;
}

} // namespace engine
