// One thing wrong with a configuration: where it is and which rule it breaks.
#pragma once

#include <ostream>
#include <string>

namespace VevozuVuzeve::GameConfig {

struct ConfigProblem {
    std::string path; // "MG_Slots_Configs[3].weight"; "MG_Config" for the whole record
    std::string rule; // "expected an integer"

    std::string text() const { return path + ": " + rule; }
    bool operator==(const ConfigProblem&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ConfigProblem& problem) {
    return out << problem.text();
}

} // namespace VevozuVuzeve::GameConfig
