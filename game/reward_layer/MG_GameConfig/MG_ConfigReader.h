// Reading MG_Config from JSON. Field names in the file are the records' own; a brick, slot or
// wheel kind may be given by its member name ("Cash") or by its number. Reading never stops at
// the first mistake: every problem comes back with its path, the field keeping its default.
#pragma once

#include "ConfigProblem.h"
#include "MG_Config.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace VevozuVuzeve::GameConfig {

struct ConfigReadResult {
    MG_Config config;
    std::vector<ConfigProblem> problems; // wrong kinds, missing and unknown fields
};

ConfigReadResult ReadConfig(const nlohmann::json& json);

// The file form: kinds by name, every field present. ReadConfig(WriteConfig(c)) gives c back.
nlohmann::json WriteConfig(const MG_Config& config);

enum class ConfigFileStatus {
    Read,       // the file was JSON; see problems for what was wrong inside
    Unreadable, // missing, a folder, or an I/O error
    NotJson,
};

struct [[nodiscard]] ConfigFileResult {
    ConfigFileStatus status = ConfigFileStatus::Unreadable;
    std::string error; // why the file could not be read or parsed
    int line = 0;      // where the JSON broke, 1-based; 0 when not known
    int column = 0;    // in characters, 1-based
    MG_Config config;
    std::vector<ConfigProblem> problems;
};

ConfigFileResult ReadConfigFile(const std::filesystem::path& path);

} // namespace VevozuVuzeve::GameConfig
