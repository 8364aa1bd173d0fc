/*
 * Reads one configuration file, tests it against the game's rules and prints the outcome to the
 * given stream. A file that cannot be read or parsed returns 2 before the rules run. Otherwise the
 * problems of reading and of validating are joined in one list, which decides between 0 and 1.
 */
#include "MG_ConfigFileCheck.h"

#include "MG_ConfigReader.h"
#include "MG_ConfigValidator.h"

#include <fmt/format.h>

namespace VevozuVuzeve::GameConfig {

int CheckConfigFile(const std::filesystem::path& path, std::ostream& out) {
    const std::string file = path.string();
    const ConfigFileResult read = ReadConfigFile(path);
    switch (read.status) {
    case ConfigFileStatus::Unreadable:
        out << fmt::format("{}: {}\n", file, read.error);
        return 2;
    case ConfigFileStatus::NotJson:
        // A line of 0 means the parser gave no position; the place is then left out instead of
        // printing 0:0.
        if (read.line > 0)
            out << fmt::format("{}:{}:{}: not valid JSON: {}\n", file, read.line, read.column, read.error);
        else
            out << fmt::format("{}: not valid JSON: {}\n", file, read.error);
        return 2;
    case ConfigFileStatus::Read:
        break;
    }

    // Validate even after read problems: a wrong kind leaves a default behind, and what that
    // default breaks is worth seeing in the same run.
    std::vector<ConfigProblem> problems = read.problems;
    const std::vector<ConfigProblem> rules = ValidateConfig(read.config);
    // Reading problems stay in front, so a field of the wrong kind is printed before the rule its
    // default breaks.
    problems.insert(problems.end(), rules.begin(), rules.end());
    if (problems.empty()) {
        const MG_Config& c = read.config;
        out << fmt::format(
            "{}: ok ({} cash levels, {} brick kinds, {} scratch bands, {} slot kinds, {} wheel segments)\n",
            file, c.MG_Dice_CashRange.size(), c.MG_Dice_BricksConfigs.size(), c.MG_Scratch_Configs.size(),
            c.MG_Slots_Configs.size(), c.MG_Wheel_Configs.size());
        return 0;
    }
    for (const ConfigProblem& p : problems)
        out << fmt::format("{}: {}\n", file, p.text());
    return 1;
}

} // namespace VevozuVuzeve::GameConfig
