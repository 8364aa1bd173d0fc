// The configuration asset: any file must read without a crash, every problem with its path; a
// configuration written back in the file form must read the same; and one the validator passes
// must roll every reward without reading outside a list or drawing from an empty pool.
#pragma once

#include "engine/core/JsonText.h"
#include "engine/core/Random.h"
#include "reward_layer/MG_GameConfig/MG_ConfigReader.h"
#include "reward_layer/MG_GameConfig/MG_ConfigValidator.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

namespace config_reader {

using namespace VevozuVuzeve;

// The rolls of a manager whose pop-up queue is parked (isGuid), so that reward pop-ups only queue.
inline std::optional<std::string> RollEverything(MG_Manager& m, const GameConfig::MG_Config& config) {
    m.MG_Config = config;
    m.dic_type_slotsConfigs.clear();
    engine::Random::instance().seed(7);
    // Every cash level the ranges name, and beyond the last.
    std::vector<int> cash_levels = {0, 1, 2147483647};
    for (int bound : config.MG_Dice_CashRange)
        for (long long c : {static_cast<long long>(bound) - 1, static_cast<long long>(bound), static_cast<long long>(bound) + 1})
            if (c >= 0 && c <= 2147483647)
                cash_levels.push_back(static_cast<int>(c));
    for (int cash : cash_levels) {
        Save::MG_SaveManager::set_Cash(cash);
        for (int i = 0; i < 3; ++i) {
            m.Random_DiceOrExtraReward(static_cast<MG_PopRewardPanel_RewardType>(i));
            bool isGold = false;
            float mutiple = 0;
            (void)m.Random_DiceSlotsReward(isGold, mutiple);
            int rewardType = 0;
            (void)m.Random_ScratchCardReward(rewardType);
            (void)m.Random_WheelReward();
            int num = 0;
            for (int use : {0, 1, 5, 100})
                (void)m.Random_SlotsReward(use, num);
            (void)m.Get_Config_DiceRewardRangeIndex();
            (void)m.Get_Config_NextGiftStep();
            (void)m.Get_Config_DiceBrick();
            std::vector<int> rewardNum;
            auto kinds = m.Get_Config_WheelReward(rewardNum);
            if (kinds.size() != rewardNum.size())
                return std::string("the wheel's kinds and amounts differ in length");
        }
    }
    if (UI::MG_UIManager::Instance)
        UI::MG_UIManager::Instance->Queue_PopPanel.clear();
    return std::nullopt;
}

} // namespace config_reader

// `manager`: a game manager booted as the start scene does it, its pop-up queue parked behind a
// guide; the rolls of a configuration the validator passes run on it.
inline std::optional<std::string> check_config_reader(std::string_view input, VevozuVuzeve::MG_Manager& manager) {
    using namespace VevozuVuzeve;
    // Read as the game reads its files: a number too large for a double is left out, not fatal.
    engine::JsonParse parsed = engine::parse_json(input);
    if (!parsed.ok)
        return std::nullopt;
    for (const auto& number : parsed.out_of_range)
        if (number.line < 1 || number.number.empty())
            return std::string("a number out of range reported without its place");
    nlohmann::json& json = parsed.value;
    GameConfig::ConfigReadResult read = GameConfig::ReadConfig(json);
    for (const auto& problem : read.problems)
        if (problem.rule.empty())
            return std::string("a reading problem without a rule");

    // The file form reads back as the same configuration, as an object and as text.
    nlohmann::json written = GameConfig::WriteConfig(read.config);
    GameConfig::ConfigReadResult again = GameConfig::ReadConfig(written);
    if (!again.problems.empty() || !(again.config == read.config))
        return std::string("a written configuration does not read back the same");
    nlohmann::json reparsed = nlohmann::json::parse(written.dump(), nullptr, false);
    GameConfig::ConfigReadResult from_text = GameConfig::ReadConfig(reparsed);
    if (!from_text.problems.empty() || !(from_text.config == read.config))
        return "a written configuration file does not read back the same (" +
               (from_text.problems.empty() ? std::string("values differ") : from_text.problems.front().text()) + ")";

    if (GameConfig::ValidateConfig(read.config).empty())
        return config_reader::RollEverything(manager, read.config);
    return std::nullopt;
}

} // namespace fuzz
