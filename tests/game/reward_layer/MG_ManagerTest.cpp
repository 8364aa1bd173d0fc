/*
 * Drives MG_Manager through boot, currency changes, offline energy, reward pop-ups, sprites and
 * its calls to ads, audio and analytics. StartSceneTest boots the real start scene over the
 * shipped assets, ConfigBootFixture boots a test layout over a folder of its own, and ShellFixture
 * supplies a manager that is already running, with recorders around it. Tests act on the manager
 * and then read back the store, the trace, the log or the recorded events. The singletons, current
 * services and resource root are shared by the whole process, so fixtures set them before the boot
 * and undo them after clearing the scene.
 */
#include "reward_layer/MG_Manager.h"

#include "ShellFixture.h"
#include "engine/ads/SimulatedAdSdk.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/os/OsServices.h"
#include "engine/runtime/EngineServices.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/GameMain.h"
#include "reward_layer/MG_GameConfig/MG_ConfigReader.h"
#include "reward_layer/MG_GameConfig/MG_ConfigValidator.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Tips.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using VevozuVuzeve::MG_Guid_Type;
using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::MG_RewardPanelType;
using VevozuVuzeve::MG_RewardType;
using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_GamePanelType;
using VevozuVuzeve::UI::MG_PopPanelType;
using VevozuVuzeve::UI::MG_UIManager;
using Lines = std::vector<std::string>;

namespace {

std::filesystem::path ShippedAssets() {
    return std::filesystem::path(PA_ASSETS_DIR);
}

std::filesystem::path ShippedConfigFile() {
    return ShippedAssets() / (std::string(VevozuVuzeve::GameConfig::MG_Config_ResourcePath) + ".json");
}

// Parsed anew on each call, so a case can edit its copy freely. A missing or malformed file makes
// parse throw, which fails the calling test.
nlohmann::json ShippedConfigJson() {
    std::ifstream in(ShippedConfigFile());
    return nlohmann::json::parse(in);
}

// Matches part of a line, at exactly the given level. A text that is also contained in a longer
// message counts that message too.
std::size_t CountLines(const engine::LogCapture& log, engine::LogLevel level, const std::string& text) {
    std::size_t n = 0;
    for (const auto& line : log.lines())
        if (line.level == level && line.text.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Boot

// The real start scene over the shipped assets, as the application boots it.
class StartSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::resources().set_root(ShippedAssets());
        engine::register_engine_components();
        game::register_components();
        // The services the application gives every boot: sound, an ad network and a data folder.
        audio = engine::create_audio_device(engine::AudioBackend::Headless);
        audio->attach(scene);
        // Hands over a plain pointer; the fixture keeps ownership through its unique_ptr, so the
        // device has to outlive the scene that uses it.
        engine::set_current_audio_device(audio.get());
        engine::SimulatedAdConfig ads_config;
        ads_config.rewarded_unit = "a1b2c3d4e5f60718";
        ads_config.interstitial_unit = "0817f6e5d4c3b2a1";
        ads = std::make_unique<engine::SimulatedAdSdk>(scene, ads_config);
        engine::set_current_ad_sdk(ads.get());
        engine::OsServices::instance().set_data_dir(store_dir());
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& line : log.lines())
                std::cerr << "  log: " << line.text << "\n";
        // The scene goes first, while the audio device and ad network are still installed, so
        // components being destroyed can still reach them.
        scene.clear();
        // Each service is withdrawn before its object is destroyed, so the current pointer does
        // not dangle at any point in between.
        engine::set_current_ad_sdk(nullptr);
        ads.reset();
        engine::set_current_audio_device(nullptr);
        audio.reset();
        engine::OsServices::instance().set_data_dir({});
        engine::resources().set_root(ShippedAssets());
        GameFixture::TearDown();
    }
    std::unique_ptr<engine::AudioDevice> audio;
    std::unique_ptr<engine::SimulatedAdSdk> ads;
};

TEST_F(StartSceneTest, BootsTheManagerWithItsLayersConfigurationAndAudio) {
    // A starting value other than 60, so the check below proves that the boot changed the rate.
    engine::time().set_target_frame_rate(30);
    ASSERT_TRUE(game::boot_start_scene(scene));

    MG_Manager* manager = MG_Manager::Instance;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(engine::time().target_frame_rate(), 60);
    engine::Node* shell = manager->node();
    EXPECT_EQ(shell->name(), "MG_Manager");

    MG_UIManager* ui = MG_UIManager::Instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->node(), shell);
    // The roots are found by position, so children 1 to 3 of the shell have to stay in this order
    // in the start scene.
    EXPECT_EQ(ui->GamePanelRoot, shell->child(1));
    EXPECT_EQ(ui->MenuPanelRoot, shell->child(2));
    EXPECT_EQ(ui->PopPanelRoot, shell->child(3));

    // Reads the same file a second time, apart from the boot, and compares the two results by
    // value.
    const auto shipped = VevozuVuzeve::GameConfig::ReadConfigFile(ShippedConfigFile());
    ASSERT_TRUE(manager->MG_Config.has_value());
    EXPECT_EQ(*manager->MG_Config, shipped.config);

    ASSERT_NE(VevozuVuzeve::Audio::MG_AudioService::Current(), nullptr);
    EXPECT_NE(manager->ps_effectL, nullptr);
    EXPECT_NE(manager->ps_effectR, nullptr);
    EXPECT_NE(manager->_Tips, nullptr);
    EXPECT_NE(manager->MG_Fly, nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);

    // The manager leaves the menu to the loading screen, which shows it once its bar is full.
    EXPECT_EQ(ui->MenuPanel, nullptr);
    // 360 frames, which is six seconds at the target rate of 60 checked above.
    frames(6 * 60);
    ASSERT_NE(ui->MenuPanel, nullptr);
    EXPECT_TRUE(manager->loadEnd);
    // The stored id, the key in LoadedPanel_Dic and the current panel have to agree. The at() call
    // throws if no panel was loaded under 21, so a missing panel also fails the test.
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), 21);
    EXPECT_EQ(ui->Current_GamePanel, ui->LoadedPanel_Dic.at(21));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
}

TEST_F(StartSceneTest, BootingAgainAfterATeardownStartsFromFreshSingletons) {
    ASSERT_TRUE(game::boot_start_scene(scene));
    frames(1);
    // Clears the scene after a single frame, long before the 360 frames allowed for loading. The
    // singletons must drop their static pointers on destruction, or the second boot would meet
    // dead objects.
    scene.clear();
    EXPECT_EQ(MG_Manager::Instance, nullptr);
    EXPECT_EQ(MG_UIManager::Instance, nullptr);
    EXPECT_EQ(VevozuVuzeve::Audio::MG_AudioService::Current(), nullptr);

    ASSERT_TRUE(game::boot_start_scene(scene));
    frames(6 * 60); // through loading
    ASSERT_NE(MG_UIManager::Instance, nullptr);
    EXPECT_NE(MG_UIManager::Instance->MenuPanel, nullptr);
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "panel has show"));
}

// A configuration file given to the manager at boot, in an assets folder of the test's own.
struct ConfigCase {
    const char* name;
    std::function<std::string()> file; // the file's text; none: no file at all
    bool used;
    const char* error; // part of one logged error line
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

// The boot over an assets folder of the test's own, holding only the configuration file.
class ConfigBootFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::register_engine_components();
        shell_test::register_test_components();
        m_assets = store_dir() / "assets";
        std::filesystem::create_directories(m_assets / "MG_ConfigAssets");
        engine::resources().set_root(m_assets);
        shell_test::use_audio_stand_in(); // this assets folder holds no clips
    }
    void TearDown() override {
        scene.clear();
        VevozuVuzeve::Audio::MG_AudioService::SetFactory(nullptr);
        // The root is shared by the process; left as it was, later tests would look for assets in
        // this test's folder.
        engine::resources().set_root(ShippedAssets());
        GameFixture::TearDown();
    }
    // Has to be called before boot(). The temporary stream closes at the end of the statement, so
    // the text is on disk when the manager reads it. The path is spelled out here and must stay in
    // step with MG_Config_ResourcePath.
    void write_config(const std::string& text) {
        std::ofstream(m_assets / "MG_ConfigAssets" / "MG_Dice_Config.json") << text;
    }
    // Gives null when the layout cannot be built or no manager registered itself, so callers
    // assert on the result first.
    MG_Manager* boot() {
        if (!engine::resources().instantiate_layout(shell_test::shell_layout(), scene.root(), "test shell"))
            return nullptr;
        return MG_Manager::Instance;
    }

private:
    std::filesystem::path m_assets;
};

// Adds the parameter beside the fixture, which leaves ConfigBootFixture itself free for plain
// TEST_F tests.
class BootConfigTest : public ConfigBootFixture, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(BootConfigTest, UsesTheConfigurationOnlyWhenItReadsAndValidatesClean) {
    const auto& c = GetParam();
    if (c.file)
        write_config(c.file());
    MG_Manager* manager = boot();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->MG_Config.has_value(), c.used);
    if (c.used) {
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
    } else {
        // At least one line, because the number of errors depends on how many problems the file
        // has. The second check ties the error to the cause the case expects.
        EXPECT_GE(CountLines(log, engine::LogLevel::Error, "Load MG_Config Error"), 1u);
        EXPECT_GE(CountLines(log, engine::LogLevel::Error, c.error), 1u) << c.error;
    }
    // The rest of the boot does not depend on the configuration.
    EXPECT_NE(MG_UIManager::Instance, nullptr);
    EXPECT_NE(VevozuVuzeve::Audio::MG_AudioService::Current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Boot, BootConfigTest,
    ::testing::Values(ConfigCase{"Shipped", [] { return ShippedConfigJson().dump(); }, true, ""},
                      ConfigCase{"BreaksARule",
                                 [] {
                                     // An empty array is of the right kind, so the file reads well
                                     // and is refused by a rule. The next case puts a string in
                                     // the same place, which already fails in the reader.
                                     auto j = ShippedConfigJson();
                                     j["MG_Dice_CashRange"] = nlohmann::json::array();
                                     return j.dump();
                                 },
                                 false, "MG_Dice_CashRange"},
                      ConfigCase{"WrongKind",
                                 [] {
                                     auto j = ShippedConfigJson();
                                     j["MG_Dice_CashRange"] = "lots";
                                     return j.dump();
                                 },
                                 false, "MG_Dice_CashRange"},
                      ConfigCase{"NotJson", [] { return std::string("{ \"MG_Dice_CashRange\": [0, 100"); },
                                 false, "could not be loaded"},
                      ConfigCase{"Missing", nullptr, false, "could not be loaded"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigBootFixture, EveryRuleABrokenConfigurationBreaksIsLoggedOnItsOwnLine) {
    auto j = ShippedConfigJson();
    j["MG_Dice_CashRange"] = nlohmann::json::array();
    j["MG_Wheel_Configs"] = nlohmann::json::array();
    // What the validator finds in it, checked through the reader as the boot reads the file.
    auto read = VevozuVuzeve::GameConfig::ReadConfig(j);
    // Makes sure both edits get past the reader, so the problems compared below come from the
    // validator.
    ASSERT_TRUE(read.problems.empty());
    const auto problems = VevozuVuzeve::GameConfig::ValidateConfig(read.config);
    // With fewer than two problems the loop below could not show that reporting goes on after the
    // first.
    ASSERT_GE(problems.size(), 2u);

    write_config(j.dump());
    MG_Manager* manager = boot();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->MG_Config.has_value());
    // Each problem's text must be found in exactly one error line, so none is dropped or logged
    // twice.
    for (const auto& p : problems)
        EXPECT_EQ(CountLines(log, engine::LogLevel::Error, p.text()), 1u) << p.text();
}

// ---------------------------------------------------------------------------------------------
// Currencies and counters: stored change, then refreshes and effects in their order

struct ChangeCase {
    const char* name;
    // May be empty. It runs before the trace is cleared, so refreshes it causes do not count
    // against the case.
    std::function<void()> before; // store set-up
    std::function<void(MG_Manager&)> change;
    // Reads one int back. Cases that watch two counters pack them as amount x 100 + count: 19
    // tickets and 1 play give 1901, which holds while the count stays below 100.
    std::function<int()> stored;
    int expected;
    Lines calls; // refreshes and effects, in order
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeTest : public ShellFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, StoresThenRefreshesOrPlaysTheEffect) {
    const auto& c = GetParam();
    // The scratch panel exists (its ticket text is refreshed) but Red Light Green Light is current.
    ui->ShowGamePanel(MG_GamePanelType::ScratchPanel);
    ui->ShowGamePanel(MG_GamePanelType::RedGreenLight);
    if (c.before)
        c.before();
    // Drops what opening the two panels and the set-up recorded, leaving the calls of the change
    // itself.
    clear_trace();
    c.change(*manager);
    EXPECT_EQ(c.stored(), c.expected);
    EXPECT_EQ(trace(), c.calls);
}

// A spent amount refreshes its text at once, while an ordinary gain plays the two effects instead;
// the Plinko variants refresh directly even on a gain. Zero differs by currency: gold does nothing
// here, diamonds refresh. Amounts stay in range: 300 - 500 stores 0, and INT_MAX - 1 + 10 stores
// INT_MAX. Spending a ticket counts a play, so wheel tickets go from 15 to 14 with 1 play, giving
// 1401. Spending sevens counts no win (5 - 2 gives 300), but the Plinko fruits count one even for
// -1 (4 - 1 gives 301).
INSTANTIATE_TEST_SUITE_P(
    Economy, ChangeTest,
    ::testing::Values(
        ChangeCase{"GoldBelowZeroStoresZero",
                   [] { MG_SaveManager::set_Gold(300); },
                   [](MG_Manager& m) { m.Add_Save_Gold(-500); },
                   [] { return MG_SaveManager::Gold(); },
                   0,
                   {"menu gold"}},
        ChangeCase{"GoldZeroRefreshesNothingOffTheSlots",
                   [] { MG_SaveManager::set_Gold(300); },
                   [](MG_Manager& m) { m.Add_Save_Gold(0); },
                   [] { return MG_SaveManager::Gold(); },
                   300,
                   {}},
        ChangeCase{"GoldGainPlaysBothEffects",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Gold(100); },
                   [] { return MG_SaveManager::Gold(); },
                   100,
                   {"effect L", "effect R"}},
        ChangeCase{"GoldPlinko",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Gold_Plinko(40); },
                   [] { return MG_SaveManager::Gold(); },
                   40,
                   {"menu gold"}},
        ChangeCase{"CashSpent",
                   [] { MG_SaveManager::set_Cash(50); },
                   [](MG_Manager& m) { m.Add_Save_Cash(-20); },
                   [] { return MG_SaveManager::Cash(); },
                   30,
                   {"menu cash"}},
        ChangeCase{"CashGain",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Cash(20); },
                   [] { return MG_SaveManager::Cash(); },
                   20,
                   {"effect L", "effect R"}},
        ChangeCase{"CashPlinko",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Cash_Plinko(5); },
                   [] { return MG_SaveManager::Cash(); },
                   5,
                   {"menu cash"}},
        ChangeCase{
            "ScratchTicketSpent",
            nullptr,
            [](MG_Manager& m) { m.Add_Save_ScratchTicket(-1); },
            [] { return MG_SaveManager::ScratchTickets() * 100 + MG_SaveManager::ScratchTotalPlayTimes(); },
            1901,
            {"menu scratch", "scratch panel tickets"}},
        ChangeCase{"ScratchTicketGain",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_ScratchTicket(2); },
                   [] { return MG_SaveManager::ScratchTickets(); },
                   22,
                   {"effect L", "effect R"}},
        ChangeCase{
            "WheelTicketSpentWithoutTheWheel",
            nullptr,
            [](MG_Manager& m) { m.Add_Save_WheelTickets(-1); },
            [] { return MG_SaveManager::WheelTickets() * 100 + MG_SaveManager::WheelTotalPlayTimes(); },
            1401,
            {}},
        ChangeCase{"AmazonGainCountsAWin",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Amazon(1); },
                   [] { return MG_SaveManager::DiceToken() * 100 + MG_SaveManager::GetAmazonTimes(); },
                   101,
                   {"effect L", "effect R"}},
        ChangeCase{"SevensGainCountsAWin",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_777(3); },
                   [] { return MG_SaveManager::SpecialToken_777() * 100 + MG_SaveManager::Get777Times(); },
                   301,
                   {"effect L", "effect R"}},
        ChangeCase{"SevensSpentCountsNothing",
                   [] { MG_SaveManager::set_SpecialToken_777(5); },
                   [](MG_Manager& m) { m.Add_Save_777(-2); },
                   [] { return MG_SaveManager::SpecialToken_777() * 100 + MG_SaveManager::Get777Times(); },
                   300,
                   {}},
        ChangeCase{
            "FruitsGain",
            nullptr,
            [](MG_Manager& m) { m.Add_Save_Fruits(1); },
            [] { return MG_SaveManager::SpecialToken_Fruits() * 100 + MG_SaveManager::GetFruitsTimes(); },
            101,
            {"effect L", "effect R"}},
        ChangeCase{
            "FruitsPlinkoCountsWhateverTheSign",
            [] { MG_SaveManager::set_SpecialToken_Fruits(4); },
            [](MG_Manager& m) { m.Add_Save_Fruits_Plinko(-1); },
            [] { return MG_SaveManager::SpecialToken_Fruits() * 100 + MG_SaveManager::GetFruitsTimes(); },
            301,
            {"menu special"}},
        ChangeCase{"DiamondZeroRefreshes",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Diamond(0); },
                   [] { return MG_SaveManager::Diamond(); },
                   0,
                   {"menu special"}},
        ChangeCase{"DiamondGain",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Diamond(3); },
                   [] { return MG_SaveManager::Diamond(); },
                   3,
                   {"effect L", "effect R"}},
        ChangeCase{"DiamondPlinko",
                   nullptr,
                   [](MG_Manager& m) { m.Add_Save_Diamond_Plinko(3); },
                   [] { return MG_SaveManager::Diamond(); },
                   3,
                   {"menu special"}},
        ChangeCase{"GoldNearTheTopDoesNotWrap",
                   [] { MG_SaveManager::set_Gold(INT_MAX - 1); },
                   [](MG_Manager& m) { m.Add_Save_Gold(10); },
                   [] { return MG_SaveManager::Gold(); },
                   INT_MAX,
                   {"effect L", "effect R"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Traces three changes from 300. Taking 500 stores 0 and refreshes the menu and the spin button;
// adding 0 refreshes the button alone, unlike the table case where another panel is current;
// adding 250 refreshes the button and then plays both effects.
TEST_F(ShellFixture, GoldRefreshesTheSlotSpinButtonWhileTheSlotMachineIsCurrent) {
    ui->ShowGamePanel(MG_GamePanelType::SlotsPanel);
    MG_SaveManager::set_Gold(300);
    clear_trace();
    manager->Add_Save_Gold(-500);
    manager->Add_Save_Gold(0);
    manager->Add_Save_Gold(250);
    EXPECT_EQ(trace(),
              (Lines{"menu gold", "slots spin 0", "slots spin 0", "slots spin 250", "effect L", "effect R"}));
}

TEST_F(ShellFixture, WheelTicketSpentCountsThePlayThenRefreshesTheWheel) {
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    // The pop-up opens asynchronously, so it needs some frames to exist. Without it the ticket
    // change would refresh nothing, as the table case without the wheel shows.
    frames(10);
    clear_trace();
    manager->Add_Save_WheelTickets(-1);
    EXPECT_EQ(MG_SaveManager::WheelTotalPlayTimes(), 1);
    EXPECT_EQ(trace(), (Lines{"wheel tickets"}));
}

TEST_F(ShellFixture, TheThirdDiceRollArmsTheDiceGuide) {
    ui->ShowGamePanel(MG_GamePanelType::DicePanel);
    clear_trace();
    // The guide is noted after each roll and not just at the end, so arming on the first or second
    // roll would fail too. Three rolls take the energy from 20 to 17.
    std::vector<MG_Guid_Type> guides;
    for (int i = 0; i < 3; ++i) {
        manager->Add_Save_DiceLife(-1);
        guides.push_back(manager->next_GuidType);
    }
    EXPECT_EQ(guides,
              (std::vector<MG_Guid_Type>{MG_Guid_Type::Null, MG_Guid_Type::Null, MG_Guid_Type::DiceGuid}));
    EXPECT_EQ(MG_SaveManager::DiceLife(), 17);
    EXPECT_EQ(MG_SaveManager::DiceTotalPlayTimes(), 3);
    EXPECT_EQ(trace(), (Lines{"dice texts", "dice texts", "dice texts"}));
}

TEST_F(ShellFixture, TheDiceGuideIsNotArmedAgainOnceSeen) {
    ui->ShowGamePanel(MG_GamePanelType::DicePanel);
    MG_SaveManager::set_GuidDice(true);
    // Goes one roll past the third, where the guide would otherwise be armed.
    for (int i = 0; i < 4; ++i)
        manager->Add_Save_DiceLife(-1);
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::Null);
}

TEST_F(ShellFixture, EnergyGainDoesNotCountARoll) {
    ui->ShowGamePanel(MG_GamePanelType::DicePanel);
    MG_SaveManager::set_DiceLife(10);
    manager->Add_Save_DiceLife(5);
    EXPECT_EQ(MG_SaveManager::DiceLife(), 15);
    EXPECT_EQ(MG_SaveManager::DiceTotalPlayTimes(), 0);
}

// ---------------------------------------------------------------------------------------------
// Offline energy

struct OfflineCase {
    const char* name;
    int secondsAway; // since the last regeneration stamp; negative: the clock was set back
    int energyBefore;
    int energyAfter;
    std::optional<int> stampSecondsAgo; // where the stamp ends; none: unchanged
    // Seconds until the next energy point: 60 less the part of a minute that is carried over.
    int nextNeedseconds;
};

void PrintTo(const OfflineCase& c, std::ostream* os) {
    *os << c.name;
}

class OfflineEnergyTest : public ShellFixture, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineEnergyTest, AddsWholeMinutesAndCarriesThePartlyElapsedOne) {
    const auto& c = GetParam();
    // Read once and used for both stamps, because the stored stamp is compared exactly.
    const engine::DateTime now = engine::local_clock().now();
    const engine::DateTime stamp = now.add_seconds(-c.secondsAway);
    MG_SaveManager::set_LastRevertEnergyDate(stamp);
    MG_SaveManager::set_DiceLife(c.energyBefore);

    // A value no case expects, so an output left unwritten would be noticed.
    int next = -1;
    EXPECT_EQ(manager->Get_OfflineDiceLifeAndNextRevertTime(next), c.energyAfter);
    EXPECT_EQ(MG_SaveManager::DiceLife(), c.energyAfter);
    EXPECT_EQ(next, c.nextNeedseconds);
    const engine::DateTime expectedStamp = c.stampSecondsAgo ? now.add_seconds(-*c.stampSecondsAgo) : stamp;
    EXPECT_EQ(MG_SaveManager::LastRevertEnergyDate(), expectedStamp);
}

// 125 s is two whole minutes and 5 s: energy goes from 5 to 7, the stamp moves to 5 s ago and 55 s
// remain. 600 s would add 10, but 19 stops at 20 and the stamp moves to now. With the clock set
// back by 125 s the two whole minutes are taken away, 5 to 3, the stamp stays in the future and
// the wait is 60 + 5 = 65 s. An hour back would take 60, which stops at 0.
INSTANTIATE_TEST_SUITE_P(Energy, OfflineEnergyTest,
                         ::testing::Values(OfflineCase{"TwoMinutesAndABit", 125, 5, 7, 5, 55},
                                           OfflineCase{"LessThanAMinute", 30, 5, 5, std::nullopt, 30},
                                           OfflineCase{"CappedAtTwenty", 600, 19, 20, 0, 60},
                                           OfflineCase{"ExactlyOneMinute", 60, 0, 1, 0, 60},
                                           OfflineCase{"ClockSetBack", -125, 5, 3, std::nullopt, 65},
                                           OfflineCase{"ClockSetBackNeverBelowZero", -3600, 5, 0,
                                                       std::nullopt, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the offline count, this path stamps the present time and drops the elapsed seconds: a
// stamp 500 s old becomes now. At 20 energy a further point adds nothing.
TEST_F(ShellFixture, NaturalEnergyStampsNow) {
    MG_SaveManager::set_DiceLife(3);
    MG_SaveManager::set_LastRevertEnergyDate(engine::local_clock().now().add_seconds(-500));
    EXPECT_EQ(manager->AddEnergyNatural(1), 4);
    EXPECT_EQ(MG_SaveManager::LastRevertEnergyDate(), engine::local_clock().now());
    MG_SaveManager::set_DiceLife(20);
    EXPECT_EQ(manager->AddEnergyNatural(1), 20);
}

// ---------------------------------------------------------------------------------------------
// Texts, sign-in, B mode

TEST(MG_ManagerCashText, ShowsCentsWithTwoDecimalsAndNoSign) {
    // The fraction is padded to two digits (7 gives 0.07) and the sign is dropped (-5 gives 0.05).
    // INT_MIN is the edge: its magnitude, 2147483648, does not fit an int, so negating the int
    // would overflow, and the expected 21474836.48 needs a wider or unsigned type.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "0.00"},     {7, "0.07"},  {42, "0.42"},   {99, "0.99"},          {100, "1.00"},
        {1234, "12.34"}, {-5, "0.05"}, {-250, "2.50"}, {1000000, "10000.00"}, {INT_MIN, "21474836.48"},
    };
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(MG_Manager::Get_CashShowText(cents), text) << cents;
}

// The rule compares calendar days, not elapsed hours: a sign-in in the last second of yesterday
// opens again, one at midnight today does not. Stored days in the future stay closed. The cases
// with a larger month or day in an earlier year would fail if year, month and day were compared on
// their own instead of in that order.
TEST_F(ShellFixture, SignInOpensOnlyOnALaterCalendarDay) {
    // Today is 2026-01-05 10:00.
    const std::vector<std::pair<const char*, bool>> cases{
        {"2026-01-04 23:59:59", true}, {"2026-01-05 00:00:00", false}, {"2026-01-06 08:00:00", false},
        {"2025-12-31 10:00:00", true}, {"2025-02-10 10:00:00", true},  {"2026-02-01 10:00:00", false},
        {"2027-01-01 00:00:00", false}};
    for (const auto& [last, open] : cases) {
        MG_SaveManager::set_LastSignDate(*engine::DateTime::parse(last));
        EXPECT_EQ(manager->Get_Save_WetherSign(), open) << last;
    }
}

// The second call finds the mode already on and must not send another event.
TEST_F(ShellFixture, BModeIsSwitchedOnOnceAndReportedOnce) {
    EXPECT_FALSE(manager->Get_Save_PackB());
    manager->Set_Save_isPackB();
    manager->Set_Save_isPackB();
    EXPECT_TRUE(manager->Get_Save_PackB());
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "packb");
    EXPECT_TRUE(events[0].params.empty());
}

// ---------------------------------------------------------------------------------------------
// Reward hand-off and the tips line

TEST_F(ShellFixture, RewardPopUpsReadTheHandOffValuesCurrentWhenTheyOpen) {
    // The two calls share the same hand-off fields. After the second they hold Cash and 7, yet the
    // trace shows the first pop-up entered with Diamond and 50, so its values were taken before
    // they were replaced.
    manager->Show_MostRewardPanel(MG_RewardPanelType::AdRandom, MG_RewardType::Diamond, 50, 2);
    manager->Show_CashRewardPanel(MG_RewardPanelType::AdDouble, 7, 3);
    EXPECT_EQ(manager->RewardType, MG_RewardType::Cash);
    EXPECT_EQ(manager->RewardNum, 7);
    frames(5);
    // What lies beneath is paused before a pop-up is entered: first the menu and the game panel,
    // then the first pop-up itself.
    EXPECT_EQ(trace(), (Lines{"pause menu", "pause RGL", "enter Reward AdRandom Diamond 50 x2.0",
                              "pause Reward", "enter CashReward AdDouble Cash 7 x3.0"}));
}

TEST_F(ShellFixture, HandOffStartsAtGoldAdClaimOneTimesOne) {
    EXPECT_EQ(manager->RewardType, MG_RewardType::Gold);
    EXPECT_EQ(manager->RewardPanelType, MG_RewardPanelType::AdClaim);
    EXPECT_EQ(manager->RewardNum, 1);
    EXPECT_EQ(manager->RewardMutiple, 1.0f);
    EXPECT_TRUE(manager->canChangeGame);
    EXPECT_FALSE(manager->hasGift || manager->willRateus || manager->isGuid || manager->loadEnd);
    EXPECT_EQ(manager->str_Tips, "");
    EXPECT_EQ(manager->time_Tips, 2.0f);
}

// This shell has no tips line, so the manager has nothing to show the text on. It must still store
// the text and time and log a warning instead of failing.
TEST_F(ShellFixture, TipsWithoutATipsLineAreStoredAndLogged) {
    manager->Show_PopTipsPanel("No tickets left", 1.5f);
    EXPECT_EQ(manager->str_Tips, "No tickets left");
    EXPECT_EQ(manager->time_Tips, 1.5f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Show MG_PopPanel_Tips Error"));
}

TEST_F(StartSceneTest, TheTipsLineShowsTheTextAndHidesAfterItsTime) {
    ASSERT_TRUE(game::boot_start_scene(scene));
    MG_Manager* manager = MG_Manager::Instance;
    auto* tips = manager->_Tips;
    ASSERT_NE(tips, nullptr);
    manager->Show_PopTipsPanel("Come back tomorrow", 0.5f);
    EXPECT_EQ(tips->text_content->text(), "Come back tomorrow");
    EXPECT_EQ(tips->canvasGroup->alpha(), 1.0f);
    // 20 x 0.02 = 0.4 s lies inside the 0.5 s asked for, so the line is still fully visible. The
    // ten frames after it bring the total to 0.6 s, past the end.
    frames(20, 0.02); // 0.4 s
    EXPECT_EQ(tips->canvasGroup->alpha(), 1.0f);
    frames(10, 0.02);
    EXPECT_EQ(tips->canvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(tips->canvasGroup->blocks_raycasts());
}

// ---------------------------------------------------------------------------------------------
// Sprites

TEST_F(ShellFixture, RewardSpritesComeFromTheRewardAtlasByMemberName) {
    const engine::Sprite* gold = manager->Get_RewardSprite(MG_RewardType::Gold);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->name, "MG_Sprite_Reward_Gold");
    // Asking again must return the same sprite object, and the atlas is kept in rewardSA, matching
    // the one the UI manager holds under 14.
    EXPECT_EQ(manager->Get_RewardSprite(MG_RewardType::Gold), gold);
    EXPECT_EQ(manager->rewardSA, ui->GetSpriteAtlas(14));

    // A reward without a picture gives null and a log line with the full sprite name, which
    // callers have to expect.
    EXPECT_EQ(manager->Get_RewardSprite(MG_RewardType::WheelTicket), nullptr);
    EXPECT_TRUE(log.contains("MG_Sprite_Reward_WheelTicket"));
}

TEST_F(ShellFixture, TheDiceBackgroundFollowsTheStoredIndex) {
    // The stored index serves twice: as the suffix of the picture's name and as the slot in
    // MG_GamePanel_BG where the picture is kept.
    MG_SaveManager::set_CurrentBgIndex(2);
    const engine::Sprite* bg = manager->Get_GamePanelBg();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->name, "MG_GamePanel_BG2");
    EXPECT_EQ(manager->MG_GamePanel_BG[2], bg);

    MG_SaveManager::set_CurrentBgIndex(1); // no such picture among the test assets
    EXPECT_EQ(manager->Get_GamePanelBg(), nullptr);
    EXPECT_TRUE(log.contains("MG_GamePanel_BG1"));
}

// ---------------------------------------------------------------------------------------------
// Forwards to the ad service, the audio and the analytics

TEST_F(ShellFixture, VideosGoToTheAdServiceWithTheirPlacement) {
    int rewarded = 0;
    int interstitial = 0;
    EXPECT_TRUE(MG_Manager::ShowRV([&] { ++rewarded; }, 2, "slots adSpin"));
    MG_Manager::ShowIV([&] { ++interstitial; }, "wheel close");
    // From here the ad recorder refuses. ShowRV must pass the refusal on and leave the reward
    // callback uncalled, so rewarded stays at 1 although the request itself is recorded.
    ads.answer = false;
    EXPECT_FALSE(MG_Manager::ShowRV([&] { ++rewarded; }, 3, "wheel unlock"));
    EXPECT_EQ(ads.requests, (Lines{"RV slots adSpin 2", "IV wheel close", "RV wheel unlock 3"}));
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(interstitial, 1);
}

// Runs without a fixture, so no ad service is installed by the test. The flags are read right
// after the calls, with no frame between, so the callbacks have to run inside them.
TEST(MG_ManagerAds, TheStandInGrantsEveryVideoAtOnce) {
    bool granted = false;
    bool closed = false;
    EXPECT_TRUE(MG_Manager::ShowRV([&] { granted = true; }, 0, "test"));
    MG_Manager::ShowIV([&] { closed = true; }, "test");
    EXPECT_TRUE(granted);
    EXPECT_TRUE(closed);
}

TEST_F(ShellFixture, SoundsGoToTheAudioManager) {
    auto* audio =
        dynamic_cast<VevozuVuzeve::Audio::MG_AudioStandIn*>(VevozuVuzeve::Audio::MG_AudioService::Current());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->go_root, root->find_child("MG_AudioRoot"));
    // Forgets sounds from before this point, so the lists below hold the four calls alone. The
    // slot spin is the one that loops.
    audio->played.clear();
    audio->looped.clear();
    MG_Manager::Play_ButtonClick();
    MG_Manager::Play_SpinDice();
    MG_Manager::Play_FlyOver();
    MG_Manager::Play_SpinSlots();
    using T = VevozuVuzeve::Audio::MG_PlayAudioType;
    EXPECT_EQ(audio->played, (std::vector<T>{T::Button, T::SpinDice, T::Fly, T::SpinSlots}));
    EXPECT_EQ(audio->looped, (std::vector<bool>{false, false, false, true}));
}

TEST_F(ShellFixture, PlayEventsCarryTheEconomySnapshotInOrder) {
    // The amounts differ from one another, so two fields swapped in an event would be noticed.
    MG_SaveManager::set_Cash(1234);
    MG_SaveManager::set_Gold(500);
    MG_SaveManager::set_DiceTotalPlayTimes(8);
    MG_SaveManager::set_Diamond(4);
    MG_SaveManager::set_SpecialToken_777(3);
    MG_SaveManager::set_DiceToken(2);
    MG_SaveManager::set_SpecialToken_Fruits(1);
    manager->SendAdjustDiceEvent();
    manager->SendAdjustPlayAdEvent(false, true, "wheel unlock");
    manager->SendAdjustOfferwallEvent(2, 900);
    manager->SendAdjustFBAttributeEvent("app://x");

    const engine::AnalyticsParams tokens{
        {"other_int1", 4}, {"other_int2", 3}, {"other_str1", 2}, {"other_str2", 1}};
    // Appends the four token counts after an event's own parameters. The lists are compared in
    // order, so the snapshot has to come last; head is a copy, which makes it fine to extend.
    auto with = [&](engine::AnalyticsParams head) {
        for (const auto& p : tokens)
            head.push_back(p);
        return head;
    };
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "stage_end");
    // Cash goes out as value and gold as new_value. Both stage_id and id are 8 because dice plays
    // are the one play counter set here; stage_id is the total of the counters, as the next test
    // shows.
    EXPECT_EQ(events[0].params, with({{"value", 1234}, {"new_value", 500}, {"stage_id", 8}, {"id", 8}}));
    EXPECT_EQ(events[1].name, "noads");
    // The first flag picks the event name, noads for false and ad for true. The second becomes
    // type, 1 for true and 0 for false.
    EXPECT_EQ(
        events[1].params,
        with({{"value", 1234}, {"new_value", 500}, {"stage_id", 8}, {"id", "wheel unlock"}, {"type", 1}}));
    EXPECT_EQ(events[2].name, "offerwall");
    EXPECT_EQ(events[2].params,
              with({{"value", 1234}, {"new_value", 500}, {"stage_id", 8}, {"id", 2}, {"result", 900}}));
    EXPECT_EQ(events[3].name, "deeplink");
    // This event sends the link under both keys and leaves out the economy snapshot.
    EXPECT_EQ(events[3].params, (engine::AnalyticsParams{{"link", "app://x"}, {"order_id", "app://x"}}));
}

TEST_F(ShellFixture, EachPlayEventNamesItsOwnCounter) {
    // Different counts, so each event's id shows which counter it came from, while stage_id is 2 +
    // 3 + 4 = 9 in the four events that carry it.
    MG_SaveManager::set_WheelTotalPlayTimes(2);
    MG_SaveManager::set_SlotsTotalPlayTimes(3);
    MG_SaveManager::set_ScratchTotalPlayTimes(4);
    manager->SendAdjustWheelEvent();
    manager->SendAdjustSlotsEvent();
    manager->SendAdjustScratchEvent();
    manager->SendAdjustPlayAdEvent(true, false, "gift");
    manager->SendAdjustGameStartEvent();
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 5u);
    const std::vector<std::pair<std::string, engine::AnalyticsValue>> expected{{"wheel", std::int64_t{2}},
                                                                               {"slots", std::int64_t{3}},
                                                                               {"scratch", std::int64_t{4}},
                                                                               {"ad", std::string("gift")}};
    // Covers the first four events; the open event has no parameters and is checked apart. The
    // size check stops the test before positions 2 and 3 are read from a list that is too short.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].first);
        ASSERT_GT(events[i].params.size(), 3u);
        EXPECT_EQ(events[i].params[2], engine::AnalyticsParam("stage_id", 9));
        EXPECT_EQ(events[i].params[3].value, expected[i].second);
    }
    EXPECT_EQ(events[3].params[4], engine::AnalyticsParam("type", 0));
    EXPECT_EQ(events[4].name, "open");
    EXPECT_TRUE(events[4].params.empty());
}

namespace {
// Stands in for an analytics library that fails on each event.
class ThrowingSink : public VevozuVuzeve::MG_AnalyticsSink {
public:
    void Send(const std::string&, const engine::AnalyticsParams&) override {
        throw engine::AnalyticsError("collection is off");
    }
};
} // namespace

TEST_F(ShellFixture, AFailingAnalyticsLibraryIsLoggedAndTheGameGoesOn) {
    ThrowingSink sink;
    VevozuVuzeve::MG_AnalyticsSink::SetCurrent(&sink);
    // The exception has to be caught inside the manager. The mode must be stored all the same, and
    // the log names the event and the library's message.
    EXPECT_NO_THROW(manager->Set_Save_isPackB());
    EXPECT_TRUE(manager->Get_Save_PackB());
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "Send MG_AdjustEvent-packb Exception : collection is off"));
    // The sink is a local object, so the fixture's recorder has to be put back before it goes out
    // of scope, or the current pointer would dangle.
    VevozuVuzeve::MG_AnalyticsSink::SetCurrent(&analytics);
}
