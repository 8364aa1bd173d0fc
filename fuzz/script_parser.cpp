// The runner's script language: any text must parse or be refused with a line number, and what
// parses must hold together (no empty lines, numbers in order, no comment left in a line).
#include "FuzzSupport.h"
#include "engine/runner/Script.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quiet_log();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Script script;
    engine::ScriptParseError error;
    if (!engine::parse_script(text, script, error)) {
        if (error.line < 1 || error.message.empty())
            fuzz::broken("a refused script must name its line and the reason");
        return 0;
    }
    int last = 0;
    for (const engine::ScriptLine& line : script.lines) {
        if (line.words.empty() || line.source.empty())
            fuzz::broken("a parsed line has no words");
        if (line.number <= last)
            fuzz::broken("line numbers must grow");
        last = line.number;
        if (engine::strip_script_comment(line.source) != line.source)
            fuzz::broken("a parsed line still holds a comment or blanks");
        // Variables as a run would substitute them, then the line split again.
        std::string substituted = line.source;
        if (!engine::substitute_variables(substituted, {{"A", "1"}, {"GOLD", "a \"b\""}, {"", "x"}})) {
            std::vector<engine::ScriptWord> words;
            (void)engine::split_script_line(substituted, words);
        }
    }
    return 0;
}
