#include "reward_layer/MG_UIManager.h"

#include "ShellFixture.h"
#include "reward_layer/MG_SaveManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_GamePanelType;
using VevozuVuzeve::UI::MG_PopPanelType;
using VevozuVuzeve::UI::MG_UIBase;
using Lines = std::vector<std::string>;

namespace {

// Enough frames for any test pop-up's enter or exit routine.
constexpr int kSettle = 10;

} // namespace

// ---------------------------------------------------------------------------------------------
// Menu and game panels

class MenuBootTest : public ShellFixture {
protected:
    MenuBootTest() { show_menu_at_start = false; }
};

TEST_F(MenuBootTest, ShowMenuPanelCreatesTheMenuThenRedGreenLightUnderTheirRoots) {
    EXPECT_EQ(ui->MenuPanel, nullptr) << "the game manager must leave the menu to the loading screen";
    ASSERT_TRUE(ui->ShowMenuPanel());

    EXPECT_EQ(trace(), (Lines{"enter menu", "enter RGL"}));
    ASSERT_NE(ui->MenuPanel, nullptr);
    EXPECT_EQ(ui->MenuPanel->node()->parent(), root->child(2));
    ASSERT_NE(ui->Current_GamePanel, nullptr);
    EXPECT_EQ(ui->Current_GamePanel->node()->parent(), root->child(1));
    EXPECT_EQ(ui->LoadedPanel_Dic.at(21), ui->Current_GamePanel);
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), 21);

    EXPECT_FALSE(ui->ShowMenuPanel());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Show MG_MenuPanel Error : panel has show."));
    EXPECT_EQ(root->child(2)->child_count(), 1u);
}

TEST_F(ShellFixture, ShowGamePanelSwitchesSideBySideAndReusesCreatedPanels) {
    MG_UIBase* rgl = ui->Current_GamePanel;
    ASSERT_TRUE(ui->ShowGamePanel(MG_GamePanelType::DicePanel));
    EXPECT_EQ(trace(), (Lines{"exit RGL", "enter Dice"}));
    MG_UIBase* dice = ui->Current_GamePanel;
    EXPECT_EQ(dice->node()->parent(), root->child(1));
    EXPECT_EQ(dice->node()->sibling_index(), root->child(1)->child_count() - 1)
        << "a new game panel goes in front";

    clear_trace();
    ASSERT_TRUE(ui->ShowGamePanel(MG_GamePanelType::RedGreenLight));
    EXPECT_EQ(trace(), (Lines{"exit Dice", "enter RGL"}));
    EXPECT_EQ(ui->Current_GamePanel, rgl) << "a created panel is shown again, not created twice";
    EXPECT_EQ(root->child(1)->child_count(), 2u);
    EXPECT_TRUE(ui->Get_UIPanel(1) == dice);
}

TEST_F(ShellFixture, ShowGamePanelWithTheCurrentTypeChangesNothingButTheStoredType) {
    MG_SaveManager::set_Current_GamePanel(5);
    EXPECT_FALSE(ui->ShowGamePanel(MG_GamePanelType::RedGreenLight));
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), 21);
}

TEST_F(ShellFixture, ShowGamePanelWithoutAPathLogsTheTypeByNumber) {
    EXPECT_FALSE(ui->ShowGamePanel(static_cast<MG_GamePanelType>(6)));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "Show MG_GamePanel-6 Error : panelPathDic content is null or empty."));
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), 6) << "the stored type is written first, whatever follows";
    EXPECT_TRUE(trace().empty());
}

// ---------------------------------------------------------------------------------------------
// The pop-up queue

TEST_F(ShellFixture, FirstEnterStepRunsInsideShowPopPanelAsyncWhenTheWorkerIsIdle) {
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    EXPECT_EQ(trace(), (Lines{"pause menu", "pause RGL", "enter Wheel"}));
    ASSERT_EQ(ui->Panel_Stack.size(), 1u);
    EXPECT_EQ(ui->Panel_Stack.back()->node()->parent(), root->child(3));

    // The worker is busy with the wheel's opening: the next request waits its turn.
    ui->ShowPopPanelAsync(MG_PopPanelType::SignPanel);
    EXPECT_EQ(trace().size(), 3u);
    frames(kSettle);
    EXPECT_EQ(trace(), (Lines{"pause menu", "pause RGL", "enter Wheel", "shown Wheel", "pause Wheel",
                              "enter Sign", "shown Sign"}));
    EXPECT_FALSE(ui->Cor_PopPanelTask.is_running()) << "the worker ends when the queue is empty";
}

TEST_F(ShellFixture, TheSamePopUpShownTwiceIsOnTheStackOnce) {
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(kSettle);
    EXPECT_EQ(ui->Panel_Stack.size(), 1u);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Warning, "Show MG_PopPanel-WheelPanel Error : panel has showed."));
    EXPECT_EQ(pop_up_nodes(), 1u);
}

TEST_F(ShellFixture, ClosingTheBottomOfThreeClosesAndResumesEachInTurn) {
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);   // A
    ui->ShowPopPanelAsync(MG_PopPanelType::SignPanel);    // B
    ui->ShowPopPanelAsync(MG_PopPanelType::SettingPanel); // C
    frames(kSettle * 2);
    ASSERT_EQ(ui->Panel_Stack.size(), 3u);

    clear_trace();
    ui->ClosePopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(kSettle * 2);
    EXPECT_EQ(trace(), (Lines{"exit Setting", "hidden Setting", "resume Sign", "exit Sign", "hidden Sign",
                              "resume Wheel", "exit Wheel", "hidden Wheel", "resume menu", "resume RGL"}));
    EXPECT_TRUE(ui->Panel_Stack.empty());
}

TEST_F(ShellFixture, ClosedPopUpsAreKeptAndShownAgain) {
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    ui->ClosePopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(kSettle);
    MG_UIBase* wheel = ui->LoadedPanel_Dic.at(3);
    ui->ShowPopPanelAsync(MG_PopPanelType::SignPanel);
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(kSettle * 2);
    ASSERT_EQ(ui->Panel_Stack.size(), 2u);
    EXPECT_EQ(ui->Panel_Stack.back(), wheel);
    engine::Node* pops = root->child(3);
    EXPECT_EQ(wheel->node()->sibling_index(), pops->child_count() - 1) << "the top pop-up is in front";
    std::size_t panels = 0;
    for (std::size_t i = 0; i < pops->child_count(); ++i)
        panels += pops->child(i)->get_component<MG_UIBase>() != nullptr;
    EXPECT_EQ(panels, 2u) << "each pop-up is made once and kept";
    // The pop-up below is dimmed by the veil drawn just under the top one.
    engine::Node* veil = pops->find_child("StackVeil");
    ASSERT_NE(veil, nullptr);
    EXPECT_TRUE(veil->active_self());
    EXPECT_EQ(veil->sibling_index(), wheel->node()->sibling_index() - 1);
}

TEST_F(ShellFixture, APopUpQueuedWhileAGuideIsOnScreenWaitsForItsEnd) {
    manager->isGuid = true;
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(kSettle);
    EXPECT_TRUE(trace().empty()) << "nothing is paused or shown under a guide";
    EXPECT_TRUE(ui->Panel_Stack.empty());

    manager->isGuid = false;
    frames(1);
    EXPECT_EQ(trace(), (Lines{"pause menu", "pause RGL", "enter Wheel"}));
}

TEST_F(ShellFixture, CloseTopPopPanelAsyncClosesOnlyTheFrontmost) {
    EXPECT_FALSE(ui->CloseTopPopPanelAsync());
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    ui->ShowPopPanelAsync(MG_PopPanelType::SignPanel);
    frames(kSettle * 2);
    clear_trace();
    EXPECT_TRUE(ui->CloseTopPopPanelAsync());
    frames(kSettle);
    EXPECT_EQ(trace(), (Lines{"exit Sign", "hidden Sign", "resume Wheel"}));
    EXPECT_EQ(ui->Panel_Stack.size(), 1u);
}

struct RefusedRequest {
    const char* name;
    MG_PopPanelType type;
    bool open;
    const char* warning;
};

void PrintTo(const RefusedRequest& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRequestTest : public ShellFixture, public ::testing::WithParamInterface<RefusedRequest> {};

TEST_P(RefusedRequestTest, IsLoggedAndLeavesEverythingAsItWas) {
    const auto& c = GetParam();
    // The sign pop-up was created and closed again; the wheel is open.
    ui->ShowPopPanelAsync(MG_PopPanelType::SignPanel);
    ui->ClosePopPanelAsync(MG_PopPanelType::SignPanel);
    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(kSettle * 2);
    clear_trace();
    log.clear();
    const auto loaded = ui->LoadedPanel_Dic;

    if (c.open)
        ui->ShowPopPanelAsync(c.type);
    else
        ui->ClosePopPanelAsync(c.type);
    frames(kSettle);

    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning)) << c.warning;
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(ui->Panel_Stack.size(), 1u);
    EXPECT_EQ(ui->LoadedPanel_Dic, loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Queue, RefusedRequestTest,
    ::testing::Values(
        RefusedRequest{"ExchangeHasNoPath", MG_PopPanelType::ExchangePanel, true,
                       "Show MG_PopPanel-ExchangePanel Error : panelPathDic content is null or empty."},
        RefusedRequest{"RandomHasNoPath", MG_PopPanelType::Random, true,
                       "Show MG_PopPanel-Random Error : panelPathDic content is null or empty."},
        RefusedRequest{"UnusedValuePrintsItsNumber", static_cast<MG_PopPanelType>(12), true,
                       "Show MG_PopPanel-12 Error : panelPathDic content is null or empty."},
        RefusedRequest{"CloseNeverCreated", MG_PopPanelType::ShopPanel, false,
                       "Close MG_PopPanel-ShopPanel Error : panel has not loaded or show."},
        RefusedRequest{"CloseCreatedButHidden", MG_PopPanelType::SignPanel, false,
                       "Close MG_PopPanel-SignPanel Error : panel has not show."},
        RefusedRequest{"ShowOpen", MG_PopPanelType::WheelPanel, true,
                       "Show MG_PopPanel-WheelPanel Error : panel has showed."}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenResource {
    const char* name;
    MG_PopPanelType type;
    const char* error;
};

void PrintTo(const BrokenResource& c, std::ostream* os) {
    *os << c.name;
}

class BrokenResourceTest : public ShellFixture, public ::testing::WithParamInterface<BrokenResource> {};

TEST_P(BrokenResourceTest, GivesInputBackToWhatItPausedAndRecordsNothing) {
    const auto& c = GetParam();
    ui->ShowPopPanelAsync(c.type);
    frames(kSettle);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.error)) << c.error;
    EXPECT_EQ(trace(), (Lines{"pause menu", "pause RGL", "resume menu", "resume RGL"}));
    EXPECT_TRUE(ui->Panel_Stack.empty());
    EXPECT_EQ(ui->LoadedPanel_Dic.count(static_cast<int>(c.type)), 0u);
    frames(1);
    EXPECT_EQ(pop_up_nodes(), 0u) << "a rejected panel does not stay in the scene";
}

INSTANTIATE_TEST_SUITE_P(Queue, BrokenResourceTest,
                         ::testing::Values(BrokenResource{"MissingFile", MG_PopPanelType::GiftPanel,
                                                          "could not be created"},
                                           BrokenResource{"TwoPanelComponents", MG_PopPanelType::Rateus,
                                                          "must carry exactly one MG_UIBase"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Atlases and panel lookup

TEST_F(ShellFixture, SpriteAtlasesLoadOnceAndAMissingOneIsRetried) {
    const engine::SpriteAtlas* reward = ui->GetSpriteAtlas(14);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(ui->GetSpriteAtlas(14), reward);

    EXPECT_EQ(ui->GetSpriteAtlas(7), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "Get MG_SpriteAtlas-7 Error : SAPathDic content is null or empty."));

    // No such folder among the test assets: the failure is recorded, reported and forgotten.
    EXPECT_EQ(ui->GetSpriteAtlas(0), nullptr);
    EXPECT_EQ(ui->LoadedSpriteAtlas_Dic.count(0), 1u);
    EXPECT_EQ(ui->GetSpriteAtlas(0), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "Get MG_SpriteAtlas-0 Error : loadedDic has key , but content is null."));
    EXPECT_EQ(ui->LoadedSpriteAtlas_Dic.count(0), 0u);
}

TEST_F(ShellFixture, GetUIPanelOfANeverCreatedPanelLogs) {
    EXPECT_EQ(ui->Get_UIPanel(3), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Get MG_UIPanel Error : panel has not show."));
    EXPECT_EQ(ui->Get_UIPanel(21), ui->Current_GamePanel);
}

// ---------------------------------------------------------------------------------------------
// Refresh operations

TEST_F(ShellFixture, RefreshesReachOnlyThePanelsThatExist) {
    ui->Update_ScratchTicketText();
    ui->UpdateSlotsPanel_FruitText();
    ui->UpdateSlotsSpinButton(100);
    EXPECT_EQ(trace(), (Lines{"menu scratch"}));

    ui->ShowGamePanel(MG_GamePanelType::ScratchPanel);
    ui->ShowGamePanel(MG_GamePanelType::SlotsPanel);
    ui->ShowGamePanel(MG_GamePanelType::DicePanel);
    clear_trace();
    ui->Update_ScratchTicketText();
    ui->UpdateSlotsPanel_FruitText();
    ui->UpdateSlotsSpinButton(100); // the slot machine exists but is not the current game
    ui->UpdateDicePanel_DiceLifeText();
    EXPECT_EQ(trace(), (Lines{"menu scratch", "scratch panel tickets", "slots fruits", "dice texts"}));

    ui->ShowGamePanel(MG_GamePanelType::SlotsPanel);
    clear_trace();
    ui->UpdateSlotsSpinButton(250);
    ui->UpdateMenuPanel_CashText();
    ui->UpdateMenuPanel_GoldText();
    ui->UpdateMenuPanel_SpecialTokenText();
    ui->UpdateWheelRP();
    ui->UpdateSignRP();
    ui->FlyEffectTo_MenuTarget({0, 0, 0}, VevozuVuzeve::UI::MG_MenuFlyTarget::Cash, 5);
    EXPECT_EQ(trace(), (Lines{"slots spin 250", "menu cash", "menu gold", "menu special", "menu wheel dot",
                              "menu sign dot", "menu fly Cash 5"}));
}

TEST_F(ShellFixture, WheelTicketRefreshNeedsTheWheel) {
    ui->UpdateWheelTicketText();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Get MG_UIPanel Error : panel has not show."));
    EXPECT_TRUE(trace().empty());

    ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
    frames(kSettle);
    clear_trace();
    ui->UpdateWheelTicketText();
    EXPECT_EQ(trace(), (Lines{"wheel tickets"}));
}

TEST_F(ShellFixture, DestroyingTheShellClearsTheSingletons) {
    scene.clear();
    EXPECT_EQ(VevozuVuzeve::UI::MG_UIManager::Instance, nullptr);
    EXPECT_EQ(VevozuVuzeve::MG_Manager::Instance, nullptr);
    EXPECT_EQ(VevozuVuzeve::Audio::MG_AudioService::Current(), nullptr);
}
