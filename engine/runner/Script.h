// The headless runner's script language: one command a line. A comment starts with '#' at the
// beginning of a line or with a '#' standing alone as a word ("wait 1 # settle"); a colour such
// as #FF0000 is not a comment.
//
// A line is split into words at spaces; a double-quoted word may hold spaces, `\"` is a quote and
// `\n` a line break, every other backslash stays as written (so a regular expression like
// "\+(\d+)" means what it says). `${NAME}` is replaced by a captured value before the line is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScriptWord {
    std::string text;
    bool quoted = false;
};

struct ScriptLine {
    int number = 0;         // 1-based line number in the file
    std::string source;     // the line as written (comments removed, trimmed)
    std::vector<ScriptWord> words;
};

struct ScriptParseError {
    int line = 0;
    std::string message;
};

// Splits one line into words. Returns an error message for an unterminated quote.
std::optional<std::string> split_script_line(const std::string& line, std::vector<ScriptWord>& out);

// Strips a trailing comment (a '#' outside quotes) and surrounding blanks.
std::string strip_script_comment(const std::string& line);

struct Script {
    std::vector<ScriptLine> lines; // blank and comment-only lines are left out
};

// Reads a whole script; every line is split (not yet checked against the commands).
bool parse_script(const std::string& text, Script& out, ScriptParseError& error);

// Replaces ${NAME} by its value; unknown names are an error (returned as a message).
std::optional<std::string> substitute_variables(std::string& text,
                                                const std::vector<std::pair<std::string, std::string>>& vars);

} // namespace engine
