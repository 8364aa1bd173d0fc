/*
 * Drives the shipped menu panel inside a small hand-built shell and checks what the player would
 * see and what the menu asks of the panel manager. The tests store their starting values first,
 * because the menu reads B mode and the screen shape when it is created, then build the shell,
 * inject taps and advance frames. Results are read back from the menu's nodes, the save store, the
 * log, the recorded sounds and the recorded Plinko switches. Reward flights go to a fake that
 * lands on request, so the moment between a gain and its display can be examined. Frame counts
 * stand for time at 60 frames a second: 180 frames are the banner's three seconds and 60 are a
 * guide's one-second wait.
 */
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include "../ShellTestSupport.h"
#include "engine/core/Time.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using VevozuVuzeve::MG_Guid_Type;
using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::MG_SpecialTokenType;
using VevozuVuzeve::Audio::MG_AudioService;
using VevozuVuzeve::Audio::MG_AudioStandIn;
using VevozuVuzeve::Audio::MG_PlayAudioType;
using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_GamePanelType;
using VevozuVuzeve::UI::MG_MenuFlyTarget;
using VevozuVuzeve::UI::MG_MenuPanel;
using VevozuVuzeve::UI::MG_UIManager;

namespace {

// A flight that lands only when the test says so: it keeps what it was asked and the callback.
class HeldFlight : public VevozuVuzeve::UI::MG_Pop_FlyReward {
public:
    // Both set-up hooks are emptied because the node that carries this component in the test
    // layout has just a rectangle, with no children or artwork for a real flight to prepare.
    void on_created() override {}
    void Init() override {}
    // Nothing moves and nothing calls back here. A second request overwrites the first, so a test
    // must land a flight before asking for the next one if it needs both arrivals.
    void FlyToTarget(engine::Vec3 startWorldPos, engine::Vec3 targetWorldPos, int num, MG_MenuFlyTarget type,
                     FlyCallback callback) override {
        start = startWorldPos;
        target = targetWorldPos;
        count = num;
        flown = type;
        land = std::move(callback);
    }
    engine::Vec3 start;
    engine::Vec3 target;
    int count = 0;
    // Empty until a flight is requested, so a request that never came cannot be mistaken for one
    // of the targets.
    std::optional<MG_MenuFlyTarget> flown;
    // Set by a request alone, so a test has to send a flight through the panel manager before it
    // calls this.
    FlyCallback land;
};

// A null image and an image without a sprite both give "(none)", so a missing reference shows up
// as a readable text mismatch instead of a crash in the test.
std::string SpriteName(const engine::Image* image) {
    return image && image->sprite() ? image->sprite()->name : "(none)";
}

} // namespace

// The shell's root over the shipped assets with the shipped menu, entered as the panel manager
// enters it. Game panels and pop-ups are whatever the assets hold; the tests look only at the
// menu and at what it asks of the panel manager.
class MenuFixture : public GameFixture {
protected:
    // The base set-up comes first because the steps after it write to the save store. The
    // component types must be registered before a layout that names them is instantiated, which is
    // why building the shell is left to Boot.
    void SetUp() override {
        GameFixture::SetUp();
        engine::register_engine_components();
        game::register_components();
        // The name given here is the component type that Boot's layout uses for its flight node;
        // the two strings must stay equal.
        engine::ComponentRegistry::add<HeldFlight>("Test_HeldFlight");
        VevozuVuzeve::MG_AdService::SetCurrent(&ads);
        VevozuVuzeve::MG_AnalyticsSink::SetCurrent(&analytics);
        MG_AudioService::SetFactory([](engine::Node& node) { return node.add_component<MG_AudioStandIn>(); });
        // The hook is static and the lambda captures this fixture, so TearDown has to clear it
        // before the fixture is destroyed. In the recorded list false means Plinko was suspended
        // and true means it was resumed.
        MG_MenuPanel::PlinkoSetDroppable = [this](bool on) { plinkoSwitches.push_back(on); };
        // Without this the menu would ask for the welcome gift on entering, and that pop-up would
        // get in the way of the taps. The first-visit test deletes the key again to get that
        // behaviour back.
        MG_SaveManager::set_FirstCome(false);
        engine::set_screen_size({1080, 1920});
    }

    // Undoes the set-up while the fixture's members still exist: the static services hold pointers
    // to ads and analytics, which are members of this object.
    void TearDown() override {
        // The engine log is printed just for failing tests, to show what the menu reported on the
        // way to the failure.
        if (HasFailure())
            for (const auto& line : log.lines())
                std::cerr << "  log: " << line.text << "\n";
        // The event system was constructed over the scene, so it goes before the scene's nodes do.
        events.reset();
        scene.clear();
        MG_MenuPanel::PlinkoSetDroppable = nullptr;
        MG_AudioService::SetFactory(nullptr);
        VevozuVuzeve::MG_AdService::SetCurrent(nullptr);
        VevozuVuzeve::MG_AnalyticsSink::SetCurrent(nullptr);
        // The screen size is global and the screen shape tests change it, so the default canvas
        // size is put back for whatever test runs next.
        engine::set_screen_size({engine::kCanvasWidth, engine::kCanvasHeight});
        GameFixture::TearDown();
    }

    // Builds the shell and enters the menu; the store and the screen are set up by then.
    void Boot() {
        // Anchors from 0 to 1 with no extra size make a rectangle fill its parent, so every layer
        // that uses this covers the whole screen.
        auto stretch = nlohmann::json{{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}};
        // The smallest tree the manager needs here: layers for background, game, menu and pop-ups,
        // an audio root and a flight node. The "@" value makes MG_Fly refer to the node of that
        // name in the same layout, which is how the fake reaches the manager.
        nlohmann::json layout = {
            {"name", "MG_Manager"},
            {"rect", stretch},
            {"components", {{{"type", "MG_Manager"}, {"MG_Fly", "@MG_Pop_FlyReward"}}}},
            {"children",
             {{{"name", "Background"}, {"rect", stretch}},
              {{"name", "GameRoot"}, {"rect", stretch}},
              {{"name", "MenuRoot"}, {"rect", stretch}},
              {{"name", "PopRoot"}, {"rect", stretch}},
              {{"name", "MG_AudioRoot"}},
              {{"name", "MG_Pop_FlyReward"},
               {"rect", stretch},
               {"components", {{{"type", "Test_HeldFlight"}}}}}}},
        };
        // The static instances are read after this call because instantiating the layout is what
        // creates the manager components. A fatal assertion leaves Boot alone and not the test,
        // hence the ASSERT_NO_FATAL_FAILURE around the calls to Boot.
        root = engine::resources().instantiate_layout(layout, scene.root(), "menu test shell");
        ASSERT_NE(root, nullptr);
        manager = MG_Manager::Instance;
        ui = MG_UIManager::Instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(ui, nullptr);
        // The cast proves that the manager was wired to the fake; with any other flight component
        // the tests could not decide when a reward lands.
        flight = dynamic_cast<HeldFlight*>(manager->MG_Fly);
        ASSERT_NE(flight, nullptr);
        events.emplace(scene);

        engine::Node* node = engine::resources().instantiate(MG_UIManager::MenuPanelPath, ui->MenuPanelRoot);
        ASSERT_NE(node, nullptr);
        menu = node->get_component<MG_MenuPanel>();
        ASSERT_NE(menu, nullptr);
        // The menu is instantiated directly here and not through ShowMenuPanel, so the panel
        // manager has to be told about it by hand before it can send flights to the menu's
        // targets.
        ui->MenuPanel = menu;
        // OnEnter is a routine that the panel manager runs; the single frame after it lets the
        // entry work happen before a test looks at the menu.
        ui->start_routine(menu->OnEnter());
        frames(1);
        audio = dynamic_cast<MG_AudioStandIn*>(MG_AudioService::Current());
        ASSERT_NE(audio, nullptr);
        // Sounds played while entering are dropped, so Clicks starts from zero in each test that
        // boots the menu.
        audio->played.clear();
    }

    // A finger down and up on the middle of the node, a frame each, as the runner taps.
    void Tap(const engine::Node* node) {
        // A null node records a fatal failure and returns from this helper, but the calling test
        // goes on unless it wraps the call.
        ASSERT_NE(node, nullptr);
        // The point is taken once and used for both phases, so the finger lifts where it went down
        // even if the node moves or grows in between. What receives the tap is whatever lies on
        // top at that point, which the mask tests rely on. One tap costs two frames, and that
        // counts in the tests with tight timing.
        const engine::Vec2 p = engine::canvas_center(node);
        events->inject(engine::PointerPhase::Down, p);
        frames(1);
        events->inject(engine::PointerPhase::Up, p);
        frames(1);
    }
    // Lets the tests pass buttons directly; a null component becomes a null node, which the other
    // overload reports as a failure.
    void Tap(const engine::Component* c) { Tap(c ? c->node() : nullptr); }

    // The first request for a pop-up writes its resource path to the log.
    bool PopUpRequested(const char* fileName) const { return log.contains(engine::LogLevel::Info, fileName); }

    // Counts button sounds since the list was last cleared. It needs the recorder that Boot finds,
    // so it cannot be called before Boot.
    std::size_t Clicks() const {
        return static_cast<std::size_t>(
            std::count(audio->played.begin(), audio->played.end(), MG_PlayAudioType::Button));
    }

    engine::Node* root = nullptr;
    MG_Manager* manager = nullptr;
    MG_UIManager* ui = nullptr;
    MG_MenuPanel* menu = nullptr;
    HeldFlight* flight = nullptr;
    MG_AudioStandIn* audio = nullptr;
    // Records the switches in call order, so a test can tell a suspend followed by a resume from
    // the reverse, and an empty list shows that the menu left Plinko alone.
    std::vector<bool> plinkoSwitches;
    shell_test::RecordingAds ads;
    VevozuVuzeve::MG_AnalyticsRecorder analytics;
    // Stays empty until Boot has built the scene content, so Tap works only after a successful
    // Boot.
    std::optional<engine::EventSystem> events;
};

// ---------------------------------------------------------------------------------------------
// B mode and the screen's shape, both read when the menu is created

struct PackBCase {
    bool packB;
    const char* cashIcon;
};

// GoogleTest finds this overload through the argument's type and uses it when it reports a
// parameter; without it the struct would be printed as raw bytes. The other case structs have one
// for the same reason.
void PrintTo(const PackBCase& c, std::ostream* os) {
    *os << (c.packB ? "PackB" : "PackA");
}

// The parameter interface is added beside the fixture because the fixture already derives from the
// GoogleTest base class; TestWithParam would bring in a second copy of that base.
class MenuPackBTest : public MenuFixture, public ::testing::WithParamInterface<PackBCase> {};

TEST_P(MenuPackBTest, ShowsTheCashOutPartsOnlyInBModeAndLetsTheCountersOpenTheShopOnlyThen) {
    const PackBCase c = GetParam();
    // Has to be stored before Boot, since the menu takes its mode when it is created and a later
    // change in the store would not rearrange it.
    MG_SaveManager::set_PackB(c.packB);
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u) << "the shipped menu finds every control and sprite";

    // The shop button, the offerwall button, both cash-out tips and the fourth dot exist in the
    // shipped menu in either mode; what B mode decides is whether they are active.
    for (engine::Node* n : {menu->btn_shop->node(), menu->btn_Free->node(), menu->go_cashoutTips_cash,
                            menu->go_cashoutTips_special, menu->Dots.at(3)->node()})
        EXPECT_EQ(n->active_self(), c.packB) << n->name();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(menu->Dots.at(i)->node()->active_self()) << "dot " << i;
    EXPECT_EQ(SpriteName(menu->img_CashIcon), c.cashIcon);
    EXPECT_EQ(menu->BannerView->page_count(), c.packB ? 4 : 3)
        << "the cash-out banner page goes with its dot";

    // With the menu on the dice board the token counter shows the Amazon tokens only in B mode.
    EXPECT_EQ(menu->go_SpecialToken->active_self(), c.packB);

    // Drops the lines from booting, so a shop path found afterwards can come only from the counter
    // taps.
    log.clear();
    for (engine::Button* counter : {menu->btn_Gold, menu->btn_Cash}) {
        Tap(counter);
        // The shop covers the menu: close it so the next counter can be tapped.
        ui->ClosePopPanelAsync(VevozuVuzeve::UI::MG_PopPanelType::ShopPanel);
        // Gives the pop-up time to close; while it is still up it would take the tap meant for the
        // next counter.
        frames(10);
    }
    // Both counters click in either mode, and it is just the shop behind them that depends on B
    // mode.
    EXPECT_EQ(Clicks(), 2u);
    EXPECT_EQ(PopUpRequested("MG_PopPanel_Shop"), c.packB);
    // Two counters make two pairs in B mode: a tap suspends Plinko and closing the shop resumes
    // it, giving false, true, false, true. Outside B mode no shop opens, so nothing is switched.
    const std::vector<bool> suspended =
        c.packB ? std::vector<bool>{false, true, false, true} : std::vector<bool>{};
    EXPECT_EQ(plinkoSwitches, suspended) << "Plinko keeps dropping unless the shop covers it";
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuPackBTest,
                         ::testing::Values(PackBCase{false, "MG_Sprite_Menu_CashA"},
                                           PackBCase{true, "MG_Sprite_Menu_CashB"}),
                         [](const auto& info) { return info.param.packB ? "PackB" : "PackA"; });

// One screen size with the expected top bar offset and the height of the guide bubble.
struct ScreenCase {
    float width, height;
    engine::Vec2 topPos;
    float guidY;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << 'x' << c.height;
}

class MenuScreenShapeTest : public MenuFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MenuScreenShapeTest, TallScreensMoveTheTopBarDownAndTheGuideBubbleUp) {
    const ScreenCase c = GetParam();
    // Replaces the 1080 by 1920 that SetUp chose, and must come before Boot because the shape is
    // measured when the menu is created.
    engine::set_screen_size({c.width, c.height});
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(menu->rect_Top->anchored_position().x, c.topPos.x);
    EXPECT_EQ(menu->rect_Top->anchored_position().y, c.topPos.y);
    EXPECT_EQ(menu->f_guidY, c.guidY);
    // The computed height is checked twice, once as the menu's stored value and once on the bubble
    // itself, so a value that is worked out but not applied would be noticed.
    EXPECT_EQ(menu->trans_guidBase->local_position().y, c.guidY);
    EXPECT_EQ(menu->trans_guidBase->local_position().x, 0);
}

// What counts is the height divided by the width: 2340 / 1080 is about 2.17 and 3200 / 1440 about
// 2.22, so both are tall, while 2159 / 1080 falls just short of 2 and 960 / 540 is about 1.78. The
// two narrow and wide variants show that the ratio matters and not the pixel count.
INSTANTIATE_TEST_SUITE_P(Screens, MenuScreenShapeTest,
                         ::testing::Values(ScreenCase{1080, 2340, {0, -87}, 600}, // 2340 / 1080 = 2
                                           ScreenCase{1080, 1920, {0, 0}, 513},   // 1
                                           ScreenCase{1080, 2159, {0, 0}, 513},   // just under twice
                                           ScreenCase{1440, 3200, {0, -87}, 600}, // 2
                                           ScreenCase{540, 960, {0, 0}, 513}));

// ---------------------------------------------------------------------------------------------
// Game and pop-up buttons

TEST_F(MenuFixture, WhileASpinOrRollRunsTheButtonsOnlyClick) {
    // B mode is used so that the buttons it reveals can be tapped and the counters would otherwise
    // open the shop.
    MG_SaveManager::set_PackB(true);
    ASSERT_NO_FATAL_FAILURE(Boot());
    // This flag stands for a running spin or roll. It is set after Boot, so entering the menu is
    // not affected by it.
    manager->canChangeGame = false;
    // The game and the dice face are remembered before the taps, because the test is about nothing
    // changing and not about particular values.
    const int game = MG_SaveManager::Current_GamePanel();
    const std::string diceFace = SpriteName(menu->img_dicebutton);
    log.clear();

    const std::vector<engine::Button*> guarded{
        menu->btn_Setting, menu->btn_Wheel, menu->btn_Sign,        menu->btn_Free,  menu->btn_shop,
        menu->btn_Scratch, menu->btn_Dice,  menu->btn_Slots,       menu->btn_Plink, menu->btn_RedGreenLight,
        menu->btn_Gold,    menu->btn_Cash,  menu->btn_SpecialToken};
    // The count is compared around each tap, so a failure names the one button that was silent or
    // clicked twice.
    for (engine::Button* b : guarded) {
        const std::size_t before = Clicks();
        Tap(b);
        EXPECT_EQ(Clicks(), before + 1) << b->node()->name() << " still clicks";
    }
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), game);
    EXPECT_EQ(SpriteName(menu->img_dicebutton), diceFace);
    EXPECT_FALSE(menu->Tabs->active_self());
    // The wheel, sign-in, offerwall and slots buttons stop the banner when they act, so a banner
    // that is still scrolling shows that those taps ended at the click.
    EXPECT_TRUE(menu->isScrolling);
    EXPECT_TRUE(plinkoSwitches.empty());
    // The queue, the stack and the log are all checked, since a pop-up could be waiting, already
    // open, or requested and loaded without being in either container yet.
    EXPECT_TRUE(ui->Queue_PopPanel.empty());
    EXPECT_TRUE(ui->Panel_Stack.empty());
    EXPECT_FALSE(log.contains(engine::LogLevel::Info, "MG_Prefabs/MG_PopPanels/"));
}

// What the menu should look like after one game button is tapped. The two faces are listed in
// every case because choosing one game also has to switch the other games' faces off.
struct GameButtonCase {
    const char* button;
    MG_GamePanelType game;
    const char* scratchFace;
    const char* diceFace;
    const char* tokenIcon;
    bool tabs;
    bool suspendsPlinko;
    bool stopsBanner;
    const char* raised; // the one game button standing out of the bar
};

void PrintTo(const GameButtonCase& c, std::ostream* os) {
    *os << c.button;
}

class MenuGameButtonTest : public MenuFixture, public ::testing::WithParamInterface<GameButtonCase> {};

TEST_P(MenuGameButtonTest, SwitchesTheGameAndShowsItsFacesTokenAndTabs) {
    const GameButtonCase c = GetParam();
    MG_SaveManager::set_PackB(true);
    // Three different amounts, so the number shown tells which stored value the counter was read
    // from.
    MG_SaveManager::set_SpecialToken_777(7);
    MG_SaveManager::set_DiceToken(3);
    MG_SaveManager::set_Diamond(12);
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Found by name in the shipped menu, so the same test body serves every button; the names in
    // the table must match the node names there.
    engine::Node* button = menu->node()->find_descendant(c.button);
    ASSERT_NE(button, nullptr);

    Tap(button);
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), static_cast<int>(c.game));
    EXPECT_EQ(SpriteName(menu->img_scratchbutton), c.scratchFace);
    EXPECT_EQ(SpriteName(menu->img_dicebutton), c.diceFace);
    EXPECT_EQ(SpriteName(menu->img_SpecialToken), c.tokenIcon);
    EXPECT_TRUE(menu->go_SpecialToken->active_self());
    // Derives the expected number from the icon: the scratch token shows 7, the dice token 3, and
    // the slots token shows the stored diamonds, 12.
    const std::string tokens = std::string(c.tokenIcon) == "MG_Sprite_Menu_ScratchToken" ? "7"
                               : std::string(c.tokenIcon) == "MG_Sprite_Menu_DiceToken"  ? "3"
                                                                                         : "12";
    EXPECT_EQ(menu->text_SpecialToken->text(), tokens);
    EXPECT_EQ(menu->Tabs->active_self(), c.tabs);
    // One false means that the tap suspended Plinko once. The list stays empty for Plinko itself
    // and for Red Light Green Light.
    EXPECT_EQ(plinkoSwitches, c.suspendsPlinko ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(menu->isScrolling, !c.stopsBanner);

    // The game buttons rest in one row; the current one stands out of it.
    const float rest = menu->btn_Scratch->node()->name() == c.raised
                           ? menu->btn_Dice->node()->anchored_position().y
                           : menu->btn_Scratch->node()->anchored_position().y;
    for (engine::Button* b :
         {menu->btn_Scratch, menu->btn_Dice, menu->btn_Slots, menu->btn_Plink, menu->btn_RedGreenLight}) {
        // Exactly one button may be raised, so the other four are compared with the resting height
        // as well; one left standing from the previous game would fail here.
        const bool up = b->node()->name() == c.raised;
        EXPECT_EQ(b->node()->anchored_position().y, rest + (up ? MG_MenuPanel::CurrentGameRaise : 0))
            << b->node()->name();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, MenuGameButtonTest,
    ::testing::Values(GameButtonCase{"btn_Scratch", MG_GamePanelType::ScratchPanel,
                                     "MG_Sprite_Menu_ScratchOn", "MG_Sprite_Menu_DiceOff",
                                     "MG_Sprite_Menu_ScratchToken", true, true, false, "btn_Scratch"},
                      GameButtonCase{"btn_Dice", MG_GamePanelType::DicePanel, "MG_Sprite_Menu_ScratchOff",
                                     "MG_Sprite_Menu_DiceOn", "MG_Sprite_Menu_DiceToken", true, true, false,
                                     "btn_Dice"},
                      GameButtonCase{"btn_Slots", MG_GamePanelType::SlotsPanel, "MG_Sprite_Menu_ScratchOff",
                                     "MG_Sprite_Menu_DiceOff", "MG_Sprite_Menu_SlotsToken", true, true, true,
                                     "btn_Slots"},
                      GameButtonCase{"btn_Plink", MG_GamePanelType::PlinkPanel, "MG_Sprite_Menu_ScratchOff",
                                     "MG_Sprite_Menu_DiceOff", "MG_Sprite_Menu_SlotsToken", false, false,
                                     false, "btn_Plink"},
                      GameButtonCase{"btn_RedGreenLight", MG_GamePanelType::RedGreenLight,
                                     "MG_Sprite_Menu_ScratchOff", "MG_Sprite_Menu_DiceOff",
                                     "MG_Sprite_Menu_SlotsToken", false, false, false, "btn_RedGreenLight"}),
    [](const auto& info) { return std::string(info.param.button).substr(4); });

// The pop-up file that a button must request, and whether that button also ends the banner's
// scrolling. Settings and the shop leave the banner running.
struct PopUpButtonCase {
    const char* button;
    const char* file;
    bool stopsBanner;
};

void PrintTo(const PopUpButtonCase& c, std::ostream* os) {
    *os << c.button;
}

class MenuPopUpButtonTest : public MenuFixture, public ::testing::WithParamInterface<PopUpButtonCase> {};

TEST_P(MenuPopUpButtonTest, QueuesItsPopUpAndSuspendsPlinko) {
    const PopUpButtonCase c = GetParam();
    // The offerwall and shop buttons are inactive outside B mode and could not be tapped.
    MG_SaveManager::set_PackB(true);
    ASSERT_NO_FATAL_FAILURE(Boot());
    log.clear();
    Tap(menu->node()->find_descendant(c.button));
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(PopUpRequested(c.file)) << c.file;
    // The menu suspends Plinko; a pop-up that suspends it again on opening (the wheel) changes nothing.
    ASSERT_FALSE(plinkoSwitches.empty());
    EXPECT_EQ(std::count(plinkoSwitches.begin(), plinkoSwitches.end(), true), 0);
    EXPECT_EQ(menu->isScrolling, !c.stopsBanner);
}

INSTANTIATE_TEST_SUITE_P(PopUps, MenuPopUpButtonTest,
                         ::testing::Values(PopUpButtonCase{"btn_Setting", "MG_PopPanel_Setting", false},
                                           PopUpButtonCase{"btn_Wheel", "MG_PopPanel_Wheel", true},
                                           PopUpButtonCase{"btn_Sign", "MG_PopPanel_Sign", true},
                                           PopUpButtonCase{"btn_Free", "MG_PopPanel_Offerwall", true},
                                           PopUpButtonCase{"btn_shop", "MG_PopPanel_Shop", false}),
                         [](const auto& info) { return std::string(info.param.button).substr(4); });

TEST_F(MenuFixture, BottomStateSetsTheScratchAndDiceFacesAndLeavesThemForOtherValues) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    struct Row {
        MG_GamePanelType game;
        const char* scratch;
        const char* dice;
    };
    // The order of the rows matters, because the menu keeps its state between them. Plinko follows
    // dice to show that it leaves the faces as they are, and the second scratch row switches a
    // face on again so that Red Light Green Light has something to switch off.
    const Row rows[] = {
        {MG_GamePanelType::ScratchPanel, "MG_Sprite_Menu_ScratchOn", "MG_Sprite_Menu_DiceOff"},
        {MG_GamePanelType::DicePanel, "MG_Sprite_Menu_ScratchOff", "MG_Sprite_Menu_DiceOn"},
        {MG_GamePanelType::PlinkPanel, "MG_Sprite_Menu_ScratchOff", "MG_Sprite_Menu_DiceOn"}, // unchanged
        {MG_GamePanelType::SlotsPanel, "MG_Sprite_Menu_ScratchOff", "MG_Sprite_Menu_DiceOff"},
        {MG_GamePanelType::ScratchPanel, "MG_Sprite_Menu_ScratchOn", "MG_Sprite_Menu_DiceOff"},
        {MG_GamePanelType::RedGreenLight, "MG_Sprite_Menu_ScratchOff", "MG_Sprite_Menu_DiceOff"},
    };
    for (const Row& row : rows) {
        menu->UpdateBottomButtonState(row.game);
        EXPECT_EQ(SpriteName(menu->img_scratchbutton), row.scratch) << ToName(row.game);
        EXPECT_EQ(SpriteName(menu->img_dicebutton), row.dice) << ToName(row.game);
    }
}

TEST_F(MenuFixture, SpecialTokenDisplayFollowsTheKindAndBMode) {
    MG_SaveManager::set_SpecialToken_777(7);
    MG_SaveManager::set_DiceToken(3);
    MG_SaveManager::set_Diamond(12);
    struct Row {
        bool packB;
        MG_SpecialTokenType kind;
        bool shown;
        const char* icon; // none: not looked at
        const char* text;
    };
    // Read from top to bottom, since a Null kind keeps whatever the row before it left: the fourth
    // row repeats the third one's icon and 12, and the last row stays hidden because the dice row
    // hid the counter. Outside B mode the slots token is the one kind that is shown.
    const Row rows[] = {
        {true, MG_SpecialTokenType::ScratchToken, true, "MG_Sprite_Menu_ScratchToken", "7"},
        {true, MG_SpecialTokenType::DiceToken, true, "MG_Sprite_Menu_DiceToken", "3"},
        {true, MG_SpecialTokenType::SlotsToken, true, "MG_Sprite_Menu_SlotsToken", "12"},
        {true, MG_SpecialTokenType::Null, true, "MG_Sprite_Menu_SlotsToken", "12"}, // no change
        {false, MG_SpecialTokenType::SlotsToken, true, "MG_Sprite_Menu_SlotsToken", "12"},
        {false, MG_SpecialTokenType::ScratchToken, false, nullptr, nullptr},
        {false, MG_SpecialTokenType::SlotsToken, true, "MG_Sprite_Menu_SlotsToken", "12"},
        {false, MG_SpecialTokenType::DiceToken, false, nullptr, nullptr},
        {false, MG_SpecialTokenType::Null, false, nullptr, nullptr}, // no change
    };
    ASSERT_NO_FATAL_FAILURE(Boot());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.packB ? "B " : "A ") + ToName(row.kind));
        // The menu's own flag is changed here, because the stored mode is read when the menu is
        // created and these rows switch modes on a living menu.
        menu->packB = row.packB;
        menu->SetSpecialToken(row.kind);
        EXPECT_EQ(menu->go_SpecialToken->active_self(), row.shown);
        if (row.icon) {
            EXPECT_EQ(SpriteName(menu->img_SpecialToken), row.icon);
            EXPECT_EQ(menu->text_SpecialToken->text(), row.text);
        }
    }
}

TEST_F(MenuFixture, PlinkoAndRedLightGreenLightKeepTheSlotsTokenTheirButtonsChose) {
    MG_SaveManager::set_PackB(true);
    ASSERT_NO_FATAL_FAILURE(Boot());
    Tap(menu->btn_Dice);
    // The store is changed behind the menu's back; the counter moves to 5 when the menu is asked
    // to read it again.
    MG_SaveManager::set_DiceToken(5);
    menu->UpdateSpecialTokenText();
    EXPECT_EQ(SpriteName(menu->img_SpecialToken), "MG_Sprite_Menu_DiceToken");
    EXPECT_EQ(menu->text_SpecialToken->text(), "5") << "the dice board's token follows the store";

    // Red Light Green Light last: on a first visit it asks for its terms pop-up, which covers the menu.
    for (engine::Button* b : {menu->btn_Plink, menu->btn_RedGreenLight}) {
        // Puts the store back to 12 before the tap, because the previous round left it at 40. The
        // tap reads 12, and the later update must not pick up the 40 while one of these two games
        // is current.
        MG_SaveManager::set_Diamond(12);
        Tap(b);
        MG_SaveManager::set_Diamond(40);
        menu->UpdateSpecialTokenText();
        EXPECT_EQ(SpriteName(menu->img_SpecialToken), "MG_Sprite_Menu_SlotsToken");
        EXPECT_EQ(menu->text_SpecialToken->text(), "12") << b->node()->name();
    }
}

TEST_F(MenuFixture, CountersAndBadgesShowTheStoredValuesOnEntering) {
    // Written before Boot, so the values seen afterwards were read on entering and did not come
    // from an update call. Cash is stored in hundredths: 1250 is shown as 12.50.
    MG_SaveManager::set_Gold(1234);
    MG_SaveManager::set_Cash(1250);
    MG_SaveManager::set_ScratchTickets(9);
    MG_SaveManager::set_WheelTickets(0);
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(menu->text_Gold->text(), "1234");
    EXPECT_EQ(menu->text_Cash->text(), "12.50");
    EXPECT_EQ(menu->text_ScratchTicketNum->text(), "9");
    EXPECT_FALSE(menu->go_wheelRP->active_self());
    EXPECT_TRUE(menu->go_signRP->active_self()) << "never signed in: today's sign-in is open";
    // Nine tickets are in store and the badge is still off, so owning tickets does not light it; a
    // later test shows that their landing does.
    EXPECT_FALSE(menu->go_scratchRP->active_self());
    EXPECT_EQ(menu->canvasGroup->alpha(), 1);

    MG_SaveManager::set_WheelTickets(2);
    // The fixture's start time is used as the last sign-in date, so today's sign-in counts as
    // taken. Both badges are then worked out again by the two update calls.
    MG_SaveManager::set_LastSignDate(*engine::DateTime::parse(start_time));
    menu->UpdateWheelRP();
    menu->UpdateSignRP();
    EXPECT_TRUE(menu->go_wheelRP->active_self());
    EXPECT_FALSE(menu->go_signRP->active_self());
}

TEST_F(MenuFixture, AFirstVisitAsksForTheWelcomeGift) {
    // Removes the value that SetUp stored. A missing key reads as a first visit, which the next
    // line confirms before the menu depends on it.
    store().delete_key(MG_SaveManager::Save_FirstCome_Key);
    ASSERT_TRUE(MG_SaveManager::FirstCome());
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_TRUE(PopUpRequested("MG_PopPanel_Gift"));
}

TEST_F(MenuFixture, ShowingTheMenuFollowsRedLightGreenLightOnceTheManagerHasShownIt) {
    MG_SaveManager::set_PackB(true);
    // As the loading screen does it: the panel manager creates and enters the menu with the dice
    // stored, then shows Red Light Green Light.
    auto stretch = nlohmann::json{{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}};
    // Built without Boot, because here the panel manager itself has to create and enter the menu.
    // The fixture's manager, ui, menu, audio and events therefore stay unset, and Tap and Clicks
    // cannot be used in this test. No flight node is needed either.
    root = engine::resources().instantiate_layout({{"name", "MG_Manager"},
                                                   {"rect", stretch},
                                                   {"components", {{{"type", "MG_Manager"}}}},
                                                   {"children",
                                                    {{{"name", "Background"}, {"rect", stretch}},
                                                     {{"name", "GameRoot"}, {"rect", stretch}},
                                                     {{"name", "MenuRoot"}, {"rect", stretch}},
                                                     {{"name", "PopRoot"}, {"rect", stretch}},
                                                     {{"name", "MG_AudioRoot"}}}}},
                                                  scene.root(), "menu test shell");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(MG_UIManager::Instance->ShowMenuPanel());
    MG_MenuPanel* shown = MG_UIManager::Instance->MenuPanel;
    EXPECT_EQ(SpriteName(shown->img_dicebutton), "MG_Sprite_Menu_DiceOn")
        << "entered on the stored dice board";
    // Two frames are enough for the panel manager to move on from the stored dice board; the menu
    // must then follow with its faces, its token and its hidden tabs.
    frames(2);
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), static_cast<int>(MG_GamePanelType::RedGreenLight));
    EXPECT_EQ(SpriteName(shown->img_dicebutton), "MG_Sprite_Menu_DiceOff");
    EXPECT_EQ(SpriteName(shown->btn_RedGreenLight->node()->get_component<engine::Image>()),
              "MG_Sprite_Menu_RedGreenLightOn");
    EXPECT_EQ(SpriteName(shown->img_SpecialToken), "MG_Sprite_Menu_SlotsToken");
    EXPECT_FALSE(shown->Tabs->active_self());
}

// ---------------------------------------------------------------------------------------------
// Flights and the pulse

TEST_F(MenuFixture, TheNineMenuTargetsLandOnTheirButtons) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Several rewards share a button: four kinds land on the special token counter and two on the
    // scratch button.
    const std::pair<MG_MenuFlyTarget, engine::Button*> expected[] = {
        {MG_MenuFlyTarget::OneGold, menu->btn_Gold},
        {MG_MenuFlyTarget::Cash, menu->btn_Cash},
        {MG_MenuFlyTarget::Amazon, menu->btn_SpecialToken},
        {MG_MenuFlyTarget::SlotsSpecialToken, menu->btn_SpecialToken},
        {MG_MenuFlyTarget::SSS, menu->btn_SpecialToken},
        {MG_MenuFlyTarget::Diamond, menu->btn_SpecialToken},
        {MG_MenuFlyTarget::ScratchTicket, menu->btn_Scratch},
        {MG_MenuFlyTarget::Scratch, menu->btn_Scratch},
        {MG_MenuFlyTarget::Slots, menu->btn_Slots},
    };
    // Comparing the size as well as the entries catches an extra target that the table above does
    // not list.
    EXPECT_EQ(menu->dic_flytarget_transform.size(), std::size(expected));
    for (const auto& [target, button] : expected) {
        ASSERT_EQ(menu->dic_flytarget_transform.count(target), 1u) << ToName(target);
        EXPECT_EQ(menu->dic_flytarget_transform.at(target), button->node()) << ToName(target);
    }

    // Uses distinct start coordinates and a count of 4, so swapped or dropped arguments would be
    // seen in what the fake recorded.
    ui->FlyEffectTo_MenuTarget({10, 20, 0}, MG_MenuFlyTarget::Cash, 4);
    EXPECT_EQ(flight->flown, MG_MenuFlyTarget::Cash);
    EXPECT_EQ(flight->count, 4);
    EXPECT_EQ(flight->start.x, 10);
    EXPECT_EQ(flight->start.y, 20);
    const engine::Vec3 cash = menu->btn_Cash->node()->world_position();
    // The flight has to end at the button's world position, since the flight layer and the button
    // have different parents and local coordinates would not agree.
    EXPECT_EQ(flight->target.x, cash.x);
    EXPECT_EQ(flight->target.y, cash.y);
}

TEST_F(MenuFixture, AGoldGainShowsWhenTheFirstCoinLandsAndTheButtonHasGrown) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    engine::Node* gold = menu->btn_Gold->node();
    // The gain is saved at once, but the counter keeps its old text until a coin has landed and
    // the button has finished growing.
    manager->Add_Save_Gold(100);
    EXPECT_EQ(menu->text_Gold->text(), "0") << "gains wait for their flight";
    ui->FlyEffectTo_MenuTarget({0, 0, 0}, MG_MenuFlyTarget::OneGold, 8);
    frames(3);
    EXPECT_EQ(menu->text_Gold->text(), "0");

    flight->land(MG_MenuFlyTarget::OneGold);
    int growingFrames = 0;
    // The text is checked before each frame of growth, so a counter that changes too early fails
    // with the scale at which it happened.
    while (gold->local_scale().x < 1.3f) {
        EXPECT_EQ(menu->text_Gold->text(), "0") << "at scale " << gold->local_scale().x;
        frames(1);
        // Ends the test if the button never reaches full size, where the loop would otherwise run
        // forever.
        ASSERT_LT(++growingFrames, 20);
    }
    EXPECT_EQ(menu->text_Gold->text(), "100");
    // Growing by 0.3 at 3 units a second takes 0.1 s, about 6 frames; the bound of 5 leaves a
    // frame for rounding.
    EXPECT_GE(growingFrames, 5) << "3 units of scale a second: 0.1 s from 1 to 1.3";

    int shrinkingFrames = 0;
    while (gold->local_scale().x > 1.0f) {
        frames(1);
        ASSERT_LT(++shrinkingFrames, 20);
    }
    // Two more frames show that the button stays at exactly 1 and does not shrink past its resting
    // size.
    frames(2);
    EXPECT_EQ(gold->local_scale().x, 1.0f);
    EXPECT_EQ(gold->local_scale().y, 1.0f);
}

TEST_F(MenuFixture, APulseCutShortByAnotherCounterLeavesItsButtonAtRestWithItsGainShown) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    manager->Add_Save_Gold(50);
    manager->Add_Save_Cash(125);
    ui->FlyEffectTo_MenuTarget({}, MG_MenuFlyTarget::OneGold, 1);
    flight->land(MG_MenuFlyTarget::OneGold);
    // Two frames grow the button by about 0.1, so the pulse is clearly under way but well short of
    // 1.3, where the text would change. The two assertions below confirm that state before the
    // pulse is interrupted.
    frames(2);
    ASSERT_GT(menu->btn_Gold->node()->local_scale().x, 1.0f);
    ASSERT_EQ(menu->text_Gold->text(), "0");

    ui->FlyEffectTo_MenuTarget({}, MG_MenuFlyTarget::Cash, 1);
    // The next checks follow without a frame in between: the landing itself must put the gold
    // button back to rest and show its 50, because its own pulse will not run on to do so.
    flight->land(MG_MenuFlyTarget::Cash);
    EXPECT_EQ(menu->btn_Gold->node()->local_scale().x, 1.0f);
    EXPECT_EQ(menu->text_Gold->text(), "50");
    // Half a second lets the cash pulse run to its end; 125 hundredths then read as 1.25.
    frames(30);
    EXPECT_EQ(menu->text_Cash->text(), "1.25");
    EXPECT_EQ(menu->btn_Cash->node()->local_scale().x, 1.0f);
}

TEST_F(MenuFixture, FlightsToTargetsNobodyRegisteredGoToTheOriginAndPulseNothing) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Removes a registered target to imitate a panel that never supplied one; the flight must
    // still start and fall back to the origin.
    menu->dic_flytarget_transform.erase(MG_MenuFlyTarget::Amazon);
    ui->FlyEffectTo_MenuTarget({5, 5, 0}, MG_MenuFlyTarget::Amazon, 2);
    EXPECT_EQ(flight->target.x, 0);
    EXPECT_EQ(flight->target.y, 0);
    flight->land(MG_MenuFlyTarget::Amazon);
    // The scale is checked after each single frame, because a short pulse could come and go
    // unnoticed between two distant checks.
    for (int i = 0; i < 10; ++i) {
        frames(1);
        EXPECT_EQ(menu->btn_SpecialToken->node()->local_scale().x, 1.0f);
    }

    // The fruit and wheel-ticket counters belong to other panels: their arrivals refresh those
    // (here not created, which the panel manager reports) and pulse nothing in the menu.
    log.clear();
    ui->FlyEffectTo_MenuTarget({}, MG_MenuFlyTarget::WheelTicket, 1);
    flight->land(MG_MenuFlyTarget::WheelTicket);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Get MG_UIPanel Error : panel has not show."));
    ui->FlyEffectTo_MenuTarget({}, MG_MenuFlyTarget::Orange, 1);
    flight->land(MG_MenuFlyTarget::Orange);
    frames(3);
    for (const auto& [target, node] : menu->dic_flytarget_transform)
        EXPECT_EQ(node->local_scale().x, 1.0f) << ToName(target);
}

TEST_F(MenuFixture, ScratchTicketsLandingOffTheScratchBoardLightTheScratchBadge) {
    MG_SaveManager::set_PackB(true);
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Leaves the scratch board out of view, which is the condition for the badge to light at all.
    Tap(menu->btn_Dice);
    manager->Add_Save_ScratchTicket(3);
    ui->FlyEffectTo_MenuTarget({}, MG_MenuFlyTarget::ScratchTicket, 3);
    flight->land(MG_MenuFlyTarget::ScratchTicket);
    // Five frames are less than the 0.1 s of growth, so the pulse is still running and the badge
    // must still be dark.
    frames(5);
    EXPECT_FALSE(menu->go_scratchRP->active_self()) << "lit when the pulse ends";
    frames(30);
    EXPECT_TRUE(menu->go_scratchRP->active_self());
    // Compared with the store and not with a fixed 3, so the test does not depend on how many
    // tickets a new player starts with.
    EXPECT_EQ(menu->text_ScratchTicketNum->text(), std::to_string(MG_SaveManager::ScratchTickets()));

    // Opening the scratch board answers the badge, so the tap clears it; the flight below then
    // checks that it stays dark there.
    Tap(menu->btn_Scratch);
    EXPECT_FALSE(menu->go_scratchRP->active_self());

    // On the scratch board itself the tickets need no badge.
    ui->FlyEffectTo_MenuTarget({}, MG_MenuFlyTarget::ScratchTicket, 1);
    flight->land(MG_MenuFlyTarget::ScratchTicket);
    frames(40);
    EXPECT_FALSE(menu->go_scratchRP->active_self());
}

// ---------------------------------------------------------------------------------------------
// Banner

TEST_F(MenuFixture, TheBannerAdvancesEveryThreeSecondsRoundAndStopsForGood) {
    MG_SaveManager::set_PackB(true);
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Writes the dots as one character each: "#" for full brightness at full size, "." for half
    // brightness at 0.8, and "?" for any mixture. A dot whose colour changed without its size
    // therefore cannot pass for either state.
    auto dotsLit = [&] {
        std::string out;
        for (engine::Image* dot : menu->Dots)
            out += dot->color().r == 1.0f && dot->node()->local_scale().x == 1.0f   ? "#"
                   : dot->color().r == 0.5f && dot->node()->local_scale().x == 0.8f ? "."
                                                                                    : "?";
        return out;
    };
    EXPECT_EQ(menu->BannerView->current_page(), 0);
    std::vector<int> pages;
    std::vector<std::string> dots;
    // Each round is three seconds. Four pages starting at 0 give 1, 2, 3, then 0 again and 1, so
    // five rounds cover the wrap and one step after it.
    for (int i = 0; i < 5; ++i) {
        frames(180);
        pages.push_back(menu->BannerView->current_page());
        dots.push_back(dotsLit());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(dots, (std::vector<std::string>{".#..", "..#.", "...#", "#...", ".#.."}));

    // Time scale does not slow the banner: its wait is real time.
    engine::time().set_time_scale(0.25f);
    frames(180);
    EXPECT_EQ(menu->BannerView->current_page(), 2);
    engine::time().set_time_scale(1);

    Tap(menu->btn_Wheel);
    EXPECT_FALSE(menu->isScrolling);
    // Ten seconds would be enough for three more pages if the banner were still running.
    frames(600);
    EXPECT_EQ(menu->BannerView->current_page(), 2) << "once stopped the banner stays";
    // Setting the flag again does not revive the banner, because the routine that read it has
    // already finished.
    menu->isScrolling = true;
    frames(600);
    EXPECT_EQ(menu->BannerView->current_page(), 2) << "and its routine has ended";
}

TEST_F(MenuFixture, OutsideBModeTheBannerSkipsTheCashOutPage) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    std::vector<int> pages;
    for (int i = 0; i < 4; ++i) {
        frames(180);
        pages.push_back(menu->BannerView->current_page());
    }
    // With three pages the wrap comes one step earlier than in B mode: 1, 2, then back to 0
    // without stopping at page 3.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 1}));
}

// ---------------------------------------------------------------------------------------------
// Guides

class MenuGuideTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Guides are shown in B mode only. The store is ready once the base set-up has run, and
        // the menu is not created until the test calls Boot, so the mode is in time.
        MG_SaveManager::set_PackB(true);
    }
    bool MaskUp() const { return menu->trans_guidMask->active_self(); }
    // The highlighted counter is drawn right after the mask, in the top bar, and is the last thing there.
    void ExpectHighlighted(engine::Button* button) {
        // Later siblings are drawn over earlier ones, so the last place puts the counter above the
        // mask and the place before it puts the mask above the rest of the bar. Both need the same
        // parent for their indices to be comparable.
        engine::Node* top = menu->rect_Top;
        ASSERT_EQ(menu->trans_guidMask->parent(), top);
        ASSERT_EQ(button->node()->parent(), top);
        EXPECT_EQ(button->node()->sibling_index(), top->child_count() - 1);
        EXPECT_EQ(menu->trans_guidMask->sibling_index(), top->child_count() - 2);
    }
    void ExpectMirrored(bool mirrored) {
        // When the bubble is flipped to point the other way, its text and icon are flipped too: -1
        // times -1 is 1, so they still read the right way round.
        const float x = mirrored ? -1.0f : 1.0f;
        EXPECT_EQ(menu->trans_guidBase->local_scale().x, x);
        EXPECT_EQ(menu->text_guidDes->node()->local_scale().x, x);
        EXPECT_EQ(menu->img_guidIcon->node()->local_scale().x, x);
    }
};

TEST_F(MenuGuideTest, TheDiceGuideShowsTwoPagesEachTakingATapAfterASecond) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Arming a guide just stores its kind; nothing appears until the menu is asked to check.
    manager->next_GuidType = MG_Guid_Type::DiceGuid;
    menu->CheckGuid();

    EXPECT_TRUE(manager->isGuid);
    EXPECT_TRUE(MaskUp());
    EXPECT_TRUE(MG_SaveManager::GuidDice()) << "stored when the first page is shown";
    ExpectHighlighted(menu->btn_Cash);
    ExpectMirrored(true);
    EXPECT_EQ(menu->text_guidDes->text(), MG_MenuPanel::str_guidCashout);
    EXPECT_EQ(SpriteName(menu->img_guidBG), "MG_Sprite_Menu_Guid_B");
    EXPECT_EQ(SpriteName(menu->img_guidIcon), "MG_Sprite_Menu_Guid_Paypal");
    // The bubble stays where the screen shape put it, in the middle, whatever the mask's parent.
    EXPECT_EQ(menu->trans_guidBase->world_position().x, 0);
    EXPECT_EQ(menu->trans_guidBase->world_position().y, 513);

    // Two taps take four frames, far less than a second. One goes to the bubble and one to the
    // highlighted counter, since either would acknowledge the page later.
    Tap(menu->trans_guidMask->find_descendant("img_guidBG"));
    Tap(menu->btn_Cash);
    EXPECT_EQ(menu->text_guidDes->text(), MG_MenuPanel::str_guidCashout)
        << "taps in the first second do nothing";
    // Brings the time since the page appeared past a second, so the next tap on the same counter
    // turns the page.
    frames(60);
    Tap(menu->btn_Cash);
    EXPECT_FALSE(PopUpRequested("MG_PopPanel_Shop")) << "a guide's tap opens no shop";

    EXPECT_EQ(menu->text_guidDes->text(), MG_MenuPanel::str_guidAmazon);
    EXPECT_EQ(SpriteName(menu->img_guidBG), "MG_Sprite_Menu_Guid_O");
    EXPECT_EQ(SpriteName(menu->img_guidIcon), "MG_Sprite_Menu_Guid_Amazon");
    ExpectHighlighted(menu->btn_SpecialToken);
    ExpectMirrored(false);
    // The second page starts a wait of its own; the second already spent on the first page does
    // not count for it.
    Tap(menu->btn_SpecialToken);
    EXPECT_TRUE(MaskUp());

    frames(60);
    Tap(menu->trans_guidMask);
    EXPECT_FALSE(MaskUp());
    // The mask goes back under the menu's own node, while the counters it highlighted stay where
    // they were moved in the top bar.
    EXPECT_EQ(menu->trans_guidMask->parent(), menu->node());
    EXPECT_FALSE(manager->isGuid);
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::Null);
    EXPECT_EQ(menu->btn_SpecialToken->node()->sibling_index(), menu->rect_Top->child_count() - 1)
        << "highlighted buttons keep their drawing place";

    Tap(menu->btn_Cash);
    EXPECT_TRUE(PopUpRequested("MG_PopPanel_Shop")) << "after the guide the counters open the shop again";
}

TEST_F(MenuGuideTest, TheMaskTakesEveryTapButTheHighlightedCounters) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    manager->next_GuidType = MG_Guid_Type::ScratchGuid;
    menu->CheckGuid();
    // Together with the four taps that follow, this makes 18 frames, so they all fall within the
    // first second.
    frames(10);
    audio->played.clear();
    const int game = MG_SaveManager::Current_GamePanel();
    Tap(menu->btn_Wheel);
    Tap(menu->btn_Dice);
    Tap(menu->btn_Gold);
    EXPECT_EQ(Clicks(), 0u) << "the mask takes those taps";
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), game);
    EXPECT_TRUE(menu->isScrolling);
    EXPECT_TRUE(MaskUp()) << "and in the first second they acknowledge nothing";
    Tap(menu->btn_SpecialToken);
    EXPECT_EQ(Clicks(), 1u) << "the highlighted counter is above the mask";
    EXPECT_TRUE(MaskUp());
    frames(60);
    // The wheel button lies under the mask, so this tap closes the guide without a click, and the
    // banner that the wheel would have stopped keeps scrolling.
    Tap(menu->btn_Wheel);
    EXPECT_FALSE(MaskUp()) << "after a second a tap anywhere on the mask acknowledges";
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(menu->isScrolling);
}

// A guide with a single page, with the text and bubble background that tell it from the other one.
struct OnePageCase {
    MG_Guid_Type guide;
    const char* text;
    const char* bg;
};

void PrintTo(const OnePageCase& c, std::ostream* os) {
    *os << ToName(c.guide);
}

class MenuOnePageGuideTest : public MenuGuideTest, public ::testing::WithParamInterface<OnePageCase> {};

TEST_P(MenuOnePageGuideTest, HighlightsTheTokenCounterAndClosesOnTheFirstTapAfterASecond) {
    const OnePageCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Boot());
    manager->next_GuidType = c.guide;
    menu->CheckGuid();
    // Showing a guide stores that guide alone as seen, so the flags of the others must stay unset.
    EXPECT_EQ(MG_SaveManager::GuidScratch(), c.guide == MG_Guid_Type::ScratchGuid);
    EXPECT_EQ(MG_SaveManager::GuidSlots(), c.guide == MG_Guid_Type::SlotsGuid);
    EXPECT_FALSE(MG_SaveManager::GuidDice());
    ExpectHighlighted(menu->btn_SpecialToken);
    ExpectMirrored(false);
    EXPECT_EQ(menu->text_guidDes->text(), c.text);
    EXPECT_EQ(SpriteName(menu->img_guidBG), c.bg);
    EXPECT_EQ(SpriteName(menu->img_guidIcon), "MG_Sprite_Menu_Guid_Cashout");

    menu->CheckGuid(); // asked again while it is up: the same guide stays
    // Fifty frames and the two of the tap make 52, just under a second, so the mask stays. Ten
    // more and the next tap bring it to 64, past the limit, and the guide closes.
    frames(50);
    Tap(menu->trans_guidMask);
    EXPECT_TRUE(MaskUp());
    frames(10);
    Tap(menu->btn_Gold);
    EXPECT_FALSE(MaskUp());
    EXPECT_FALSE(manager->isGuid);
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::Null);
}

INSTANTIATE_TEST_SUITE_P(Guides, MenuOnePageGuideTest,
                         ::testing::Values(OnePageCase{MG_Guid_Type::ScratchGuid, MG_MenuPanel::str_guid7,
                                                       "MG_Sprite_Menu_Guid_B"},
                                           OnePageCase{MG_Guid_Type::SlotsGuid, MG_MenuPanel::str_guidDimond,
                                                       "MG_Sprite_Menu_Guid_G"}),
                         [](const auto& info) { return ToName(info.param.guide); });

TEST_F(MenuGuideTest, AGuideArmedWhileAnotherIsPendingReplacesIt) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    manager->next_GuidType = MG_Guid_Type::ScratchGuid;
    // There is one slot for the pending guide, so the later value wins and the first guide is
    // neither shown nor marked as seen.
    manager->next_GuidType = MG_Guid_Type::SlotsGuid;
    menu->CheckGuid();
    EXPECT_EQ(menu->text_guidDes->text(), MG_MenuPanel::str_guidDimond);
    EXPECT_TRUE(MG_SaveManager::GuidSlots());
    EXPECT_FALSE(MG_SaveManager::GuidScratch()) << "the replaced guide can be armed again later";
}

TEST_F(MenuFixture, OutsideBModeAGuideStaysArmedAndNothingIsShown) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    manager->next_GuidType = MG_Guid_Type::DiceGuid;
    menu->CheckGuid();
    EXPECT_FALSE(manager->isGuid);
    // The guide is kept and not consumed, and it is not stored as seen, so it can still be shown
    // if a later check finds B mode on.
    EXPECT_EQ(manager->next_GuidType, MG_Guid_Type::DiceGuid);
    EXPECT_FALSE(menu->trans_guidMask->active_self());
    EXPECT_FALSE(MG_SaveManager::GuidDice());

    manager->next_GuidType = MG_Guid_Type::Null;
    menu->CheckGuid();
    EXPECT_FALSE(manager->isGuid);
}

TEST_F(MenuGuideTest, PopUpsAskedForDuringAGuideOpenAfterIt) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    manager->next_GuidType = MG_Guid_Type::SlotsGuid;
    menu->CheckGuid();
    log.clear();
    ui->ShowPopPanelAsync(VevozuVuzeve::UI::MG_PopPanelType::Terms);
    // More than a second, for two reasons: the pop-up is shown to be held back and not merely
    // slow, and the guide is ready to accept the tap that follows.
    frames(70);
    EXPECT_FALSE(PopUpRequested("MG_PopPanelTerms"));
    Tap(menu->trans_guidMask);
    // One frame after the guide closes is enough for the waiting pop-up to be requested.
    frames(1);
    EXPECT_TRUE(PopUpRequested("MG_PopPanelTerms"));
}
