// The configuration shipped with the game must read and validate clean.
#include "game/reward_layer/MG_GameConfig/MG_ConfigFileCheck.h"
#include "game/reward_layer/MG_GameConfig/MG_ConfigReader.h"
#include "game/reward_layer/MG_GameConfig/MG_ConfigValidator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace VevozuVuzeve::GameConfig {
namespace {

std::filesystem::path ShippedConfig() {
    // The resource path carries no extension, so it is added here to get a real file name.
    return std::filesystem::path(PA_ASSETS_DIR) / (std::string(MG_Config_ResourcePath) + ".json");
}

TEST(MG_Dice_ConfigAsset, ReadsAndValidatesClean) {
    const ConfigFileResult read = ReadConfigFile(ShippedConfig());
    // Stops the test on a failed read, since checking the configuration of such a read would only
    // bury the cause.
    ASSERT_EQ(read.status, ConfigFileStatus::Read)
        << ShippedConfig() << ": " << read.error << " at " << read.line << ":" << read.column;
    // Both loops record failures without stopping, so one run lists the reader's and the
    // validator's problems together.
    for (const ConfigProblem& p : read.problems)
        ADD_FAILURE() << "read: " << p;
    for (const ConfigProblem& p : ValidateConfig(read.config))
        ADD_FAILURE() << "rule: " << p;
    EXPECT_EQ(read.config.MG_Wheel_Configs.size(), static_cast<std::size_t>(MG_Wheel_SegmentCount));
}

TEST(MG_Dice_ConfigAsset, DesignersCheckAcceptsIt) {
    std::ostringstream out;
    // 0 means accepted; the report is shown if the check returns anything else.
    EXPECT_EQ(CheckConfigFile(ShippedConfig(), out), 0) << out.str();
}

} // namespace
} // namespace VevozuVuzeve::GameConfig
