// Checks that a configuration gives the reward rolls, the dice board and the wheel everything they
// index or draw from, so that no roll reads outside a list, draws from an empty pool or gets stuck.
#pragma once

#include "ConfigProblem.h"
#include "MG_Config.h"

#include <vector>

namespace VevozuVuzeve::GameConfig {

// Every broken rule, in field order; empty when the configuration is fit to ship.
std::vector<ConfigProblem> ValidateConfig(const MG_Config& config);

} // namespace VevozuVuzeve::GameConfig
