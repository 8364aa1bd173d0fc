// The designers' check of a configuration file, behind `prize-arcade --check-config FILE`.
#pragma once

#include <filesystem>
#include <ostream>

namespace VevozuVuzeve::GameConfig {

// Reads, then validates the file and writes what it found, naming the file on every line:
//   0  the file is fit to ship (one "ok" line)
//   1  one line per problem, "FILE: PATH: RULE"
//   2  the file cannot be read, or is not JSON ("FILE:LINE:COLUMN: not valid JSON: ...")
int CheckConfigFile(const std::filesystem::path& path, std::ostream& out);

} // namespace VevozuVuzeve::GameConfig
