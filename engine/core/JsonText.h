// Parsing JSON from outside files without letting one odd number stop the whole file: a number
// too large for a double (1e309, -1e400) is dropped from the document and reported with its line
// and key, so each reader can log it as a bad value and use the rest.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonNumberOutOfRange {
    std::size_t line = 1;   // from 1
    std::size_t column = 1; // from 1, in bytes
    std::string key;        // where it stood: "ads_sim_fill_rate", "children/2/rect/x"; empty at the top
    std::string number;     // the number as written, cut to a readable length
};

struct JsonParse {
    bool ok = false;
    nlohmann::json value; // the document when ok; a member whose number was out of range is left out,
                          // an array element becomes null so the others keep their places
    // When !ok: the parser's 1-based byte position of the syntax error and its message.
    std::size_t error_byte = 0;
    std::string error_what;
    std::vector<JsonNumberOutOfRange> out_of_range;
};

JsonParse parse_json(std::string_view text);

// "'ads_sim_fill_rate' at line 3: the number 1e309 is too large" for a reader's message.
std::string describe(const JsonNumberOutOfRange& number);

} // namespace engine
