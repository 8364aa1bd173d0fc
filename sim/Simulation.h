// `prize-arcade simulate`: plays the bot players of a run (or of its shard) one after another in
// this process, each from a new install with its own seed, and writes the CSV files.
#pragma once

#include "sim/SimulateOptions.h"

#include <ostream>

namespace sim {

// Returns the process's exit code: 0 done, 1 a bad configuration or a run that failed.
int run_simulation(const SimulateOptions& options, std::ostream& out, std::ostream& err);

} // namespace sim
