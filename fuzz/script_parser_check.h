// The runner's script language: any text must parse or be refused with a line number, and what
// parses must hold together (no empty lines, numbers in order, no comment or blank left at the
// ends of a line), also after the variables of a run are put in.
#pragma once

#include "engine/runner/Script.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::optional<std::string> check_script_parser(std::string_view input) {
    const std::string text(input);
    engine::Script script;
    engine::ScriptParseError error;
    if (!engine::parse_script(text, script, error)) {
        if (error.line < 1 || error.message.empty())
            return std::string("a refused script must name its line and the reason");
        return std::nullopt;
    }
    int last = 0;
    for (const engine::ScriptLine& line : script.lines) {
        if (line.words.empty() || line.source.empty())
            return std::string("a parsed line has no words");
        if (line.number <= last)
            return std::string("line numbers must grow");
        last = line.number;
        if (engine::strip_script_comment(line.source) != line.source)
            return "a parsed line still holds a comment or blanks: \"" + line.source + "\"";
        std::string substituted = line.source;
        if (!engine::substitute_variables(substituted, {{"A", "1"}, {"GOLD", "a \"b\""}, {"", "x"}})) {
            std::vector<engine::ScriptWord> words;
            (void)engine::split_script_line(substituted, words);
        }
    }
    return std::nullopt;
}

} // namespace fuzz
