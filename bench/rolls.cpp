// The reward rolls, one call each, with the shipped economy and a mid-game player (level 2 cash,
// B mode, well past the scripted first spins) in an in-memory store. The rolls that queue a reward
// pop-up run against a panel manager whose queue worker is parked behind a guide, so a request
// costs only its place in the queue (cleared after every call).
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "reward_layer/MG_GameConfig/MG_ConfigReader.h"
#include "reward_layer/MG_GameConfig/MG_ConfigValidator.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace VevozuVuzeve;
using Save::MG_SaveManager;

namespace {

struct World {
    engine::Scene scene;
    MG_Manager* manager = nullptr;
};

World* g_world = nullptr;

MG_Manager& Manager() {
    return *g_world->manager;
}

void ClearQueue() {
    UI::MG_UIManager::Instance->Queue_PopPanel.clear();
}

bool Boot(World& world) {
    engine::Node* root = world.scene.root()->create_child("MG_Root");
    for (const char* name : {"Unused", "GamePanels", "MenuPanel", "PopPanels", "MG_AudioRoot"})
        root->create_child(name);
    world.manager = root->add_component<MG_Manager>();

    const auto path =
        std::filesystem::path(PA_ASSETS_DIR) / (std::string(GameConfig::MG_Config_ResourcePath) + ".json");
    GameConfig::ConfigFileResult read = GameConfig::ReadConfigFile(path);
    if (read.status != GameConfig::ConfigFileStatus::Read || !read.problems.empty() ||
        !GameConfig::ValidateConfig(read.config).empty()) {
        std::fprintf(stderr, "bench_rolls: %s does not read and validate clean\n", path.string().c_str());
        return false;
    }
    world.manager->MG_Config = std::move(read.config);
    world.manager->dic_type_slotsConfigs.clear();

    MG_SaveManager::set_PackB(true);
    MG_SaveManager::set_Cash(3000); // level 2 of the shipped cash levels
    MG_SaveManager::set_Gold(50000);
    MG_SaveManager::set_DiceToken(10);
    MG_SaveManager::set_Diamond(20000);
    MG_SaveManager::set_SpecialToken_777(20);
    MG_SaveManager::set_SpecialToken_Fruits(30);
    MG_SaveManager::set_TodayExtraRewardTimes(20); // also stamps today, so reads do not refill
    MG_SaveManager::set_WheelTotalPlayTimes(100);
    MG_SaveManager::set_SlotsTotalPlayTimes(100);

    // Park the pop-up queue: the worker waits for the guide, so later requests just queue up.
    world.manager->isGuid = true;
    UI::MG_UIManager::Instance->ShowPopPanelAsync(UI::MG_PopPanelType::Rateus);
    engine::Random::instance().seed(1);
    return true;
}

void BM_Get_Config_DiceRewardRangeIndex(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Manager().Get_Config_DiceRewardRangeIndex());
}
BENCHMARK(BM_Get_Config_DiceRewardRangeIndex);

void BM_Get_Config_NextGiftStep(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Manager().Get_Config_NextGiftStep());
}
BENCHMARK(BM_Get_Config_NextGiftStep);

void BM_Get_Config_DiceBrick(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Manager().Get_Config_DiceBrick());
}
BENCHMARK(BM_Get_Config_DiceBrick);

void BM_Get_Config_WheelReward(benchmark::State& state) {
    std::vector<int> nums;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Manager().Get_Config_WheelReward(nums));
        benchmark::DoNotOptimize(nums.data());
    }
}
BENCHMARK(BM_Get_Config_WheelReward);

void BM_Random_DiceOrExtraReward(benchmark::State& state) {
    const auto type = static_cast<MG_PopRewardPanel_RewardType>(state.range(0));
    state.SetLabel(ToName(type));
    for (auto _ : state) {
        Manager().Random_DiceOrExtraReward(type);
        ClearQueue();
    }
}
BENCHMARK(BM_Random_DiceOrExtraReward)
    ->Arg(static_cast<int>(MG_PopRewardPanel_RewardType::Cash))
    ->Arg(static_cast<int>(MG_PopRewardPanel_RewardType::Gold))
    ->Arg(static_cast<int>(MG_PopRewardPanel_RewardType::Extra));

void BM_Random_DiceSlotsReward(benchmark::State& state) {
    bool isGold = false;
    float mutiple = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Manager().Random_DiceSlotsReward(isGold, mutiple));
        benchmark::DoNotOptimize(mutiple);
    }
}
BENCHMARK(BM_Random_DiceSlotsReward);

void BM_Random_ScratchCardReward(benchmark::State& state) {
    int rewardType = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Manager().Random_ScratchCardReward(rewardType));
}
BENCHMARK(BM_Random_ScratchCardReward);

void BM_Random_WheelReward(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Manager().Random_WheelReward());
}
BENCHMARK(BM_Random_WheelReward);

void BM_Random_SlotsReward(benchmark::State& state) {
    int num = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Manager().Random_SlotsReward(3000, num));
        benchmark::DoNotOptimize(num);
    }
}
BENCHMARK(BM_Random_SlotsReward);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    engine::Log::set_stderr_level(engine::LogLevel::Warning);
    auto world = std::make_unique<World>();
    if (!Boot(*world))
        return 1;
    g_world = world.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world = nullptr;
    return 0;
}
