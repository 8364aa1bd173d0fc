// Red Light Green Light over its real layout: the game manager's shell, a menu that records the
// reward flights, ads that answer as each test wants, taps through the event system, and the
// clock and frames advanced by hand.
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MG_GameRedGreenLight.h"

#include "support/GamePanelFixture.h"
#include "engine/tween/NodeRef.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/FlyCash.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/LightIndicatorController.h"
#include "reward_layer/MG_UI_Other/MG_TextFormat.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MoneySphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::FlyCash;
using VevozuVuzeve::UI::MG_GamePanelType;
using VevozuVuzeve::UI::MG_GameRedGreenLight;
using GameState = MG_GameRedGreenLight::GameState;

// Enters and plays the real panel. RecordingAds pays its reward within the request, so a tap on a
// video button shows its result at once; tests about late or missing rewards put a DeferredAds of
// their own in its place.
class RedGreenLightTest : public GamePanelFixture<shell_test::RecordingAds> {
protected:
    // Taps through the event system; the real audio manager plays.
    RedGreenLightTest() {
        inject_taps = true;
        record_audio = false;
    }

    // The terms pop-up belongs to another panel; most tests start with it answered.
    void before_boot() override { store().set_int(MG_GameRedGreenLight::Key_TermsAccepted, 1); }
    void after_boot() override {
        UseTraceMenu();
        shell_test::trace().clear();
        log.clear();
    }

    // Shows the game as the menu does after loading; its entry ends after one frame.
    MG_GameRedGreenLight* Enter() { return EnterGame<MG_GameRedGreenLight>(MG_GamePanelType::RedGreenLight); }

    // Another game in front, as a game button of the menu does it.
    void ShowOtherGame() {
        // A bare panel in the list of loaded ones stands for the dice game, so ShowGamePanel finds
        // it there. It is built on the first call and reused by later ones.
        if (!ui->LoadedPanel_Dic.count(static_cast<int>(MG_GamePanelType::DicePanel))) {
            engine::Node* other = ui->GamePanelRoot->create_child("MG_GamePanel_Dice");
            other->add_component<engine::CanvasGroup>();
            ui->LoadedPanel_Dic[static_cast<int>(MG_GamePanelType::DicePanel)] =
                other->add_component<shell_test::TestPanel>();
        }
        ASSERT_TRUE(ui->ShowGamePanel(MG_GamePanelType::DicePanel));
        frames(1);
    }

    // Enters and starts a round straight away (the tutorial already seen).
    MG_GameRedGreenLight* EnterAndPlay() {
        // The flag is stored before the panel is entered, so the play button goes straight to the
        // round. A wrong state is reported with EXPECT because gtest's fatal ASSERT macros cannot
        // be used in a function that returns a value.
        store().set_int(MG_GameRedGreenLight::Key_IsTutorialEnd, 1);
        MG_GameRedGreenLight* panel = Enter();
        Tap(panel->playButton->node());
        EXPECT_EQ(panel->_currentState, GameState::Green);
        return panel;
    }

    static std::string TextOf(const engine::Text* text) { return text ? text->text() : "<no text>"; }

    std::string StoredUnlock() {
        return store().get_string(MG_GameRedGreenLight::Key_UnlockTimer, "<absent>");
    }
    // Builds the text an unlock time should have when it is set now. Times have whole seconds, so
    // a caller has to compare within the same second in which the panel stored its time.
    static std::string LocalIn(double seconds) {
        return engine::local_clock().now().add_seconds(static_cast<std::int64_t>(seconds)).to_string();
    }
};

// ---------------------------------------------------------------------------------------------
// Entering

TEST_F(RedGreenLightTest, FirstLaunchWaitsForPlayAndTheSphereIgnoresTaps) {
    MG_GameRedGreenLight* panel = Enter();
    ASSERT_NE(panel, nullptr);

    EXPECT_EQ(panel->_currentState, GameState::WaitForPlay);
    EXPECT_EQ(TextOf(panel->winCashText), "You Win: 0.00$");
    EXPECT_TRUE(Shown(panel->winCashText));
    EXPECT_TRUE(Shown(panel->playButton));
    EXPECT_FALSE(Shown(panel->gameEndPanel));
    EXPECT_FALSE(Shown(panel->tutorialPanel));
    EXPECT_FALSE(panel->moneySphereButton->interactable());
    EXPECT_TRUE(log.contains("MG_GameRedGreenLight enters with the stored state Unknown"));

    // The play button lies over the sphere: tap the sphere's edge, where only the sphere is.
    const engine::Vec2 edge = engine::canvas_center(panel->moneySphereButton->node()) + engine::Vec2{0, 200};
    events->inject(engine::PointerPhase::Down, edge);
    frames(1);
    events->inject(engine::PointerPhase::Up, edge);
    frames(1);
    EXPECT_EQ(panel->_currentCash, 0.0f);
    EXPECT_EQ(panel->middle->child_count(), 0u) << "no floating text for an ignored tap";
    EXPECT_EQ(TextOf(panel->winCashText), "You Win: 0.00$");
}

TEST_F(RedGreenLightTest, TheRealLayoutLoadsWithoutComplaints) {
    Enter();
    // Lines that do not name this panel are skipped, so messages of other parts do not count. A
    // missing sprite is searched for in the whole log, whatever its level.
    for (const auto& line : log.lines()) {
        if (line.level != engine::LogLevel::Info) {
            EXPECT_EQ(line.text.find("MG_GameRedGreenLight"), std::string::npos) << line.text;
        }
    }
    EXPECT_FALSE(log.contains("not found in atlas")) << "every sprite of the layout exists";
}

TEST_F(RedGreenLightTest, EnteringQueuesTheTermsPopUpUntilTheyAreAccepted) {
    // before_boot stored the acceptance for the other tests; without the key the panel asks for
    // the pop-up.
    store().delete_key(MG_GameRedGreenLight::Key_TermsAccepted);
    // Queueing a pop-up pauses the menu first, whether or not the pop-up then opens.
    Enter();
    const auto& trace = shell_test::trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "pause menu"), trace.end())
        << "the Terms pop-up was asked for";

    store().set_int(MG_GameRedGreenLight::Key_TermsAccepted, 1);
    // Going to another game first makes the next Enter a real second visit and not a call on a
    // panel already in front.
    ShowOtherGame();
    shell_test::trace().clear();
    Enter();
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "pause menu"), trace.end());
}

// One stored state of an earlier run and what the panel makes of it. prepare writes the keys
// before the panel is entered.
struct StoredStartCase {
    const char* name;
    std::function<void(engine::KeyValueStore&)> prepare;
    GameState expected;
    const char* winText; // nullptr: hidden
    bool warns;
};

// gtest finds this by the type of its argument and prints the case name in failures instead of the
// raw bytes of the struct.
void PrintTo(const StoredStartCase& c, std::ostream* os) {
    *os << c.name;
}

class RedGreenLightStoredStartTest : public RedGreenLightTest,
                                     public ::testing::WithParamInterface<StoredStartCase> {};

TEST_P(RedGreenLightStoredStartTest, EntersWithTheStoredState) {
    const StoredStartCase& c = GetParam();
    c.prepare(store());
    MG_GameRedGreenLight* panel = Enter();
    EXPECT_EQ(panel->_currentState, c.expected);
    if (c.winText) {
        EXPECT_TRUE(Shown(panel->winCashText));
        EXPECT_EQ(TextOf(panel->winCashText), c.winText);
    } else {
        EXPECT_FALSE(Shown(panel->winCashText));
    }
    // Just warnings that name this game count. A stored value that is refused has to leave such a
    // trace, while a good one must not.
    bool warned = false;
    for (const auto& line : log.lines())
        warned |= line.level == engine::LogLevel::Warning &&
                  line.text.find("MG_GameRedGreenLight") != std::string::npos;
    EXPECT_EQ(warned, c.warns);
    EXPECT_GE(panel->_currentCash, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, RedGreenLightStoredStartTest,
    ::testing::Values(
        StoredStartCase{"SaveCashWithItsPot",
                        [](engine::KeyValueStore& s) {
                            // The state is stored as a number: the cases use 4 for SaveCash, 5 for
                            // NeedUnlock and 7 for WaitForPlay. The number 42, the running state 3
                            // and a state stored as text fall back to WaitForPlay with a warning.
                            s.set_int("currentState", 4);
                            s.set_float("currentCash", 0.42f);
                        },
                        GameState::SaveCash, "You Win: 0.42$", false},
        StoredStartCase{"NeedUnlock", [](engine::KeyValueStore& s) { s.set_int("currentState", 5); },
                        GameState::NeedUnlock, nullptr, false},
        StoredStartCase{"WaitForPlay", [](engine::KeyValueStore& s) { s.set_int("currentState", 7); },
                        GameState::WaitForPlay, "You Win: 0.00$", false},
        StoredStartCase{"StateOutOfRange", [](engine::KeyValueStore& s) { s.set_int("currentState", 42); },
                        GameState::WaitForPlay, "You Win: 0.00$", true},
        StoredStartCase{"RunningStateIsNeverStored",
                        [](engine::KeyValueStore& s) { s.set_int("currentState", 3); },
                        GameState::WaitForPlay, "You Win: 0.00$", true},
        StoredStartCase{"StateAsText", [](engine::KeyValueStore& s) { s.set_string("currentState", "4"); },
                        GameState::WaitForPlay, "You Win: 0.00$", true},
        StoredStartCase{"NegativePot",
                        [](engine::KeyValueStore& s) {
                            // The state is good and is kept; just the pot of -1.5 is replaced by
                            // zero, with a warning.
                            s.set_int("currentState", 4);
                            s.set_float("currentCash", -1.5f);
                        },
                        GameState::SaveCash, "You Win: 0.00$", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The round's clock

struct RoundCase {
    const char* name;
    int drawnTicks; // every phase draws this many ticks
    int endSecond;  // the round ends on this tick
    GameState lastLight;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

class RedGreenLightRoundTest : public RedGreenLightTest, public ::testing::WithParamInterface<RoundCase> {};

// Plays a whole round and looks at light and timer once a second. With 6-second phases seconds 1
// to 5 are green (1 / 6 = 0), 6 to 11 are red (6 / 6 = 1), and second 70 is red with the timer at
// 0.
TEST_P(RedGreenLightRoundTest, PhasesLastTheirTicksPlusOneAndTheRoundEndsOnTime) {
    const RoundCase& c = GetParam();
    store().set_int(MG_GameRedGreenLight::Key_IsTutorialEnd, 1);
    MG_GameRedGreenLight* panel = Enter();
    // The upper limit itself is not drawn, so 5 and 6 leave 5 as the one possible draw. Both have
    // to be set before the play button is tapped, because the first phase is drawn when the round
    // starts.
    panel->modeChangeMinTime = c.drawnTicks;
    panel->modeChangeMaxTime = c.drawnTicks + 1;
    Tap(panel->playButton->node());
    EXPECT_EQ(TextOf(panel->sessionTimerText), "TIMER: 70 sec.");
    EXPECT_EQ(TextOf(panel->lightController->title), "GREEN LIGHT: TAP!");

    const int phase = c.drawnTicks + 1;
    // Half a second of distance to the ticks keeps a frame more or less from moving a check to the
    // other side of one.
    Seconds(0.5);
    for (int second = 1; second < c.endSecond; ++second) {
        Seconds(1);
        // Half a second after each tick: the phase that began at a multiple of `phase` is on.
        const bool green = (second / phase) % 2 == 0;
        ASSERT_EQ(panel->_currentState, green ? GameState::Green : GameState::Red)
            << "at " << second << ".5 s";
        ASSERT_EQ(TextOf(panel->sessionTimerText), "TIMER: " + std::to_string(70 - second) + " sec.");
    }
    // Still the light of the last full second: 70 / 6 = 11 is odd, so red; 69 / 10 = 6 is even, so
    // green.
    EXPECT_EQ(panel->_currentState, c.lastLight);
    Seconds(1);
    // The pot is empty, and still a round that runs to its end goes to SaveCash; an empty pot
    // leads to NeedUnlock when the round is broken off.
    EXPECT_EQ(panel->_currentState, GameState::SaveCash) << "the round ends on tick " << c.endSecond;
    EXPECT_EQ(TextOf(panel->sessionTimerText), "TIMER: 0 sec.");
    EXPECT_FALSE(panel->modTimer.is_running());
}

INSTANTIATE_TEST_SUITE_P(Rounds, RedGreenLightRoundTest,
                         ::testing::Values(
                             // 6-second phases: changes at 6, 12 .. 66; the timer shows 0 for a
                             // whole tick and the round ends on the next one.
                             RoundCase{"EndsTheTickAfterZero", 5, 71, GameState::Red},
                             // 10-second phases: a change falls on tick 70 and ends the round there.
                             RoundCase{"EndsWithAPhaseChangeOnTick70", 9, 70, GameState::Green}),
                         [](const auto& info) { return std::string(info.param.name); });

// Measures phases with the panel's own limits by counting frames between light changes. The draw
// is read when a phase begins and compared when it ends, since _currentModeTime then already
// belongs to the next one.
TEST_F(RedGreenLightTest, EveryDrawnPhaseLastsItsTicksPlusOneSecond) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    GameState light = panel->_currentState;
    int drawn = panel->_currentModeTime;
    int framesInPhase = 0;
    int changes = 0;
    while (panel->_currentState == GameState::Green || panel->_currentState == GameState::Red) {
        frames(1);
        ++framesInPhase;
        if (panel->_currentState == light)
            continue;
        if (panel->_currentState == GameState::SaveCash)
            break;
        ASSERT_GE(drawn, 5);
        ASSERT_LE(drawn, 19);
        // A draw of 5 gives 6 x kFps frames. Two frames of tolerance cover those spent in the tap
        // before the count began.
        EXPECT_NEAR(framesInPhase, (drawn + 1) * kFps, 2) << "phase " << changes;
        light = panel->_currentState;
        drawn = panel->_currentModeTime;
        framesInPhase = 0;
        ++changes;
    }
    // Even with the longest phases the changes come after 20, 40 and 60 seconds, which is before
    // second 70.
    EXPECT_GE(changes, 3) << "70 seconds hold at least three changes of 6 to 20 s phases";
    EXPECT_EQ(panel->_currentState, GameState::SaveCash);
}

// ---------------------------------------------------------------------------------------------
// Taps

TEST_F(RedGreenLightTest, GreenTapsWinAndRedTapsLoseButNeverBelowZero) {
    store().set_int(MG_GameRedGreenLight::Key_IsTutorialEnd, 1);
    MG_GameRedGreenLight* panel = Enter();
    panel->modeChangeMinTime = 0; // one-second phases
    panel->modeChangeMaxTime = 1;
    Tap(panel->playButton->node());
    ASSERT_EQ(panel->_currentState, GameState::Green);

    Tap(panel->moneySphereButton->node());
    const float won = panel->_currentCash;
    EXPECT_GE(won, 0.01f);
    EXPECT_LE(won, 0.05f);
    ASSERT_EQ(panel->middle->child_count(), 1u);
    auto* fly = panel->middle->child(0)->get_component<FlyCash>();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(TextOf(fly->_valueText), VevozuVuzeve::UI::Format_0_00(won) + "$");
    EXPECT_EQ(fly->_valueText->color(), (engine::Color{0, 1, 0, 1}));

    while (panel->_currentState != GameState::Red)
        frames(1);
    // The pot is set below the smallest loss of 0.1, so whatever is drawn would take it under
    // zero.
    panel->_currentCash = 0.05f;
    Tap(panel->moneySphereButton->node());
    EXPECT_EQ(panel->_currentCash, 0.0f) << "a loss of 0.1 to 0.3 takes a pot of 0.05 to zero, not below";
    EXPECT_EQ(TextOf(panel->winCashText), "You Win: 0.00$");
    // The newest text is the last child; the one from the green tap may still be in flight before
    // it.
    engine::Node* lossText = panel->middle->child(panel->middle->child_count() - 1);
    auto* loss = lossText->get_component<FlyCash>();
    // The text shows the drawn loss, 0.10 to 0.30, and not the 0.05 that was really taken from the
    // pot.
    EXPECT_TRUE(std::regex_match(TextOf(loss->_valueText), std::regex(R"(-0\.(1\d|2\d|30)\$)")))
        << TextOf(loss->_valueText);
    EXPECT_EQ(loss->_valueText->color(), (engine::Color{1, 0, 0, 1}));
}

TEST_F(RedGreenLightTest, FloatingTextsLandNearTheMiddleAndGoAway) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    // Twelve taps give a random position several chances to leave its range. They fit into the
    // first green phase, which lasts at least 6 seconds.
    for (int i = 0; i < 12; ++i) {
        Tap(panel->moneySphereButton->node());
        const float x = panel->middle->child(panel->middle->child_count() - 1)->world_position().x;
        EXPECT_GE(x, -20.0f);
        EXPECT_LE(x, 19.0f);
        EXPECT_EQ(x, std::floor(x)) << "a whole-numbered x";
    }
    // A text is gone about one and a half seconds after its tap, so two seconds are enough for the
    // last one too.
    Seconds(2);
    EXPECT_EQ(panel->middle->child_count(), 0u) << "each text removes itself after its flight";
}

struct FlyCase {
    const char* name;
    int type;
    const char* text;
    engine::Color color;
    float hop;   // moved at once
    float drift; // then over the animation
};

void PrintTo(const FlyCase& c, std::ostream* os) {
    *os << c.name;
}

class FlyCashTest : public RedGreenLightTest, public ::testing::WithParamInterface<FlyCase> {};

// Watches one text from its start through half its flight to its removal. 0.125 lies exactly
// between two cents and is expected as 0.13, so the text rounds this half up.
TEST_P(FlyCashTest, ShowsTheAmountFadesAndDrifts) {
    const FlyCase& c = GetParam();
    MG_GameRedGreenLight* panel = Enter();
    engine::Node* node = engine::resources().instantiate(panel->flyCashPrefab, panel->middle);
    ASSERT_NE(node, nullptr);
    auto* fly = node->get_component<FlyCash>();
    const float y0 = node->world_position().y;

    fly->Fly(static_cast<FlyCash::ValueType>(c.type), 0.125f);
    EXPECT_EQ(TextOf(fly->_valueText), c.text);
    EXPECT_EQ(fly->_valueText->color(), c.color);
    // Checked before a frame runs, so the hop is part of Fly itself and not of the animation.
    EXPECT_FLOAT_EQ(node->world_position().y, y0 + c.hop);

    Seconds(0.75);
    const float y = node->world_position().y - y0 - c.hop;
    // The product is positive when both have the same sign: for Win a drift of -35 asks for a
    // negative y.
    EXPECT_GT(y * c.drift, 0.0f) << "drifting the right way";
    EXPECT_LT(std::fabs(y), std::fabs(c.drift));
    EXPECT_GT(fly->_group->alpha(), 0.0f);
    EXPECT_LT(fly->_group->alpha(), 1.0f);

    // The reference notices that its node is gone, while the raw pointer could not be looked at
    // after the removal. 0.75 + 0.8 seconds put that check at 1.55.
    engine::NodeRef ref(node);
    Seconds(0.8);
    EXPECT_FALSE(ref) << "gone once the move completes";
}

INSTANTIATE_TEST_SUITE_P(Types, FlyCashTest,
                         ::testing::Values(FlyCase{"Win", 0, "0.13$", {0, 1, 0, 1}, 30, -35},
                                           FlyCase{"Lose", 1, "-0.13$", {1, 0, 0, 1}, 0, 35},
                                           FlyCase{"Other", 2, "0.13$", {0, 0, 1, 1}, 0, 35}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first tap builds one position shake and one rotation shake per child of cashRoot, and later
// taps are to restart these. Building them anew would let the tweens pile up with each tap.
TEST_F(RedGreenLightTest, TheSphereShakesAreBuiltOnceAndReplayed) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    VevozuVuzeve::UI::MoneySphere* sphere = panel->moneySphere;
    const std::size_t pieces = sphere->cashRoot->child_count();
    ASSERT_GT(pieces, 0u);
    const float restRotation = sphere->cashRoot->child(0)->local_rotation();
    auto& tweens = engine::TweenManager::of(scene);

    Tap(panel->moneySphereButton->node());
    const std::size_t liveAfterFirst = tweens.live_count();
    EXPECT_EQ(sphere->_shakeRotationTweener.size(), pieces);
    Seconds(0.3);
    EXPECT_NE(sphere->node()->anchored_position(), (engine::Vec2{0, 0}))
        << "the sphere moves while it shakes";

    // After this the shake has ended and the floating text of the first tap is gone, so a leftover
    // text cannot raise the count taken after the second tap.
    Seconds(2);
    EXPECT_EQ(sphere->node()->anchored_position(), (engine::Vec2{0, 0})) << "and comes back to rest exactly";
    EXPECT_FLOAT_EQ(sphere->cashRoot->child(0)->local_rotation(), restRotation);
    // A tween that was dropped on completion could not be replayed, so it has to stay active while
    // it is no longer playing.
    EXPECT_TRUE(sphere->_shakePositionTweener.is_active()) << "kept after completing";
    EXPECT_FALSE(sphere->_shakePositionTweener.is_playing());

    Tap(panel->moneySphereButton->node());
    EXPECT_TRUE(sphere->_shakePositionTweener.is_playing());
    EXPECT_EQ(sphere->_shakeRotationTweener.size(), pieces);
    EXPECT_EQ(tweens.live_count(), liveAfterFirst) << "the second tap replays, it builds nothing new";
}

// ---------------------------------------------------------------------------------------------
// Leaving and coming back

TEST_F(RedGreenLightTest, LeavingMidRoundWithAnEmptyPotLocksForTwoAndAHalfHours) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    Seconds(3.5);
    ShowOtherGame();

    EXPECT_EQ(panel->_currentState, GameState::NeedUnlock);
    EXPECT_FALSE(panel->modTimer.is_running()) << "the round's clock stops";
    EXPECT_EQ(StoredUnlock(), LocalIn(MG_GameRedGreenLight::LockSeconds));
    // The full lock of 2 x 3600 + 30 x 60 = 9000 seconds is still ahead.
    EXPECT_EQ(TextOf(panel->timerText), "02:30:00");
    EXPECT_TRUE(Shown(panel->unlockButton));
    EXPECT_FALSE(Shown(panel->saveCashButton));
    // The panel is made invisible and not destroyed, which lets its countdown go on.
    EXPECT_EQ(panel->canvasGroup->alpha(), 0.0f);

    // The lock counts down behind the other game.
    Seconds(2);
    EXPECT_EQ(TextOf(panel->timerText), "02:29:58");
    // A second store read from disk shows what a killed app would find, not what is still held in
    // memory.
    auto again = open_store_again();
    EXPECT_EQ(again->get_int("currentState"), 5) << "written to disk at once";
    EXPECT_EQ(again->get_string("unlockTimer"), StoredUnlock());
}

TEST_F(RedGreenLightTest, LeavingWithAPotKeepsItForSavingAcrossARestart) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    panel->_currentCash = 0.42f;
    ShowOtherGame();
    EXPECT_EQ(panel->_currentState, GameState::SaveCash);
    EXPECT_TRUE(Shown(panel->saveCashButton));

    // The app is killed; the next launch reads only what reached the disk.
    auto again = open_store_again();
    // The event system goes before the nodes it works on, and the store from disk is made current
    // before the new shell boots, so the new panel reads the saved values. The old panel pointer
    // is dead from here until Enter gives a new one.
    events.reset();
    scene.clear();
    engine::KeyValueStore::set_instance(again.get());
    events = std::make_unique<engine::EventSystem>(scene);
    BootShell();
    UseTraceMenu();
    panel = Enter();
    EXPECT_EQ(panel->_currentState, GameState::SaveCash);
    EXPECT_EQ(TextOf(panel->winCashText), "You Win: 0.42$");
    EXPECT_TRUE(Shown(panel->saveCashButton));
    // The store in again ends with this test, so the scene that may still use it is cleared first
    // and the fixture's own store is put back.
    events.reset();
    scene.clear();
    engine::KeyValueStore::set_instance(&store());
}

struct NotificationCase {
    const char* name;
    std::function<void(engine::Scene&)> send;
};

void PrintTo(const NotificationCase& c, std::ostream* os) {
    *os << c.name;
}

class RedGreenLightNotificationTest : public RedGreenLightTest,
                                      public ::testing::WithParamInterface<NotificationCase> {};

// A pause, a resume and a quit each break the round off. The first pass has an empty pot and
// locks; the second has 0.30 in it and offers saving. Both are read back from disk, because the
// app may end right after such a message.
TEST_P(RedGreenLightNotificationTest, EndsTheRound) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    GetParam().send(scene);
    EXPECT_EQ(panel->_currentState, GameState::NeedUnlock);
    EXPECT_EQ(open_store_again()->get_int("currentState"), 5);

    panel->ChangeGameState(GameState::WaitForPlay);
    panel->ChangeGameState(GameState::Play);
    panel->_currentCash = 0.3f;
    GetParam().send(scene);
    EXPECT_EQ(panel->_currentState, GameState::SaveCash);
    EXPECT_FLOAT_EQ(open_store_again()->get_float("currentCash"), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Notifications, RedGreenLightNotificationTest,
    ::testing::Values(NotificationCase{"Pause", [](engine::Scene& s) { s.send_pause(true); }},
                      NotificationCase{"Resume", [](engine::Scene& s) { s.send_pause(false); }},
                      NotificationCase{"Quit", [](engine::Scene& s) { s.send_quit(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedGreenLightTest, LeavingWhileIdleChangesNothing) {
    // No round is running, so there is nothing to break off: neither a pause nor another game may
    // start a lock.
    MG_GameRedGreenLight* panel = Enter();
    scene.send_pause(true);
    scene.send_pause(false);
    ShowOtherGame();
    EXPECT_EQ(panel->_currentState, GameState::WaitForPlay);
    EXPECT_EQ(StoredUnlock(), "<absent>");
}

// ---------------------------------------------------------------------------------------------
// The lock

TEST_F(RedGreenLightTest, ASaveCashNotSavedInTimeFallsBackAndThePotIsGone) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    panel->_currentCash = 0.3f;
    // The pause ends the round with a pot, which sets SaveCash and starts the lock that limits the
    // time for saving.
    scene.send_pause(true);
    ASSERT_EQ(panel->_currentState, GameState::SaveCash);
    const int walletBefore = MG_SaveManager::Cash();

    // The clock jumps without frames, and the 1.1 seconds of frames after it let the countdown
    // notice. About a second is left then; the next one ends the lock.
    advance_clock(MG_GameRedGreenLight::LockSeconds - 2);
    Seconds(1.1);
    EXPECT_EQ(panel->_currentState, GameState::SaveCash);
    EXPECT_EQ(TextOf(panel->timerText), "00:00:01");
    Seconds(1);
    EXPECT_EQ(panel->_currentState, GameState::WaitForPlay);
    EXPECT_EQ(panel->_currentCash, 0.0f);
    EXPECT_EQ(TextOf(panel->winCashText), "You Win: 0.00$");
    EXPECT_EQ(StoredUnlock(), "<absent>");
    EXPECT_EQ(MG_SaveManager::Cash(), walletBefore);
    EXPECT_FALSE(panel->timer.is_running());

    // Killed now, the game comes back idle, not with the lost pot.
    auto again = open_store_again();
    EXPECT_EQ(again->get_int("currentState"), 7);
}

TEST_F(RedGreenLightTest, ALockThatEndedWhileTheAppWasClosedOpensAtOnce) {
    store().set_int("currentState", 4);
    store().set_float("currentCash", 0.3f);
    // One second before the clock of the test, so the lock is already over at entry and the stored
    // pot of 0.30 is lost with it.
    store().set_string("unlockTimer", "2026-01-05 09:59:59");
    MG_GameRedGreenLight* panel = Enter();
    EXPECT_EQ(panel->_currentState, GameState::WaitForPlay);
    EXPECT_EQ(panel->_currentCash, 0.0f);
    EXPECT_EQ(StoredUnlock(), "<absent>");
}

TEST_F(RedGreenLightTest, ADamagedLockTimeStartsAFreshLock) {
    store().set_int("currentState", 5);
    // A text that is no date must neither open the game at once nor block it for good; it is
    // replaced by a full lock from now.
    store().set_string("unlockTimer", "soon");
    MG_GameRedGreenLight* panel = Enter();
    EXPECT_EQ(panel->_currentState, GameState::NeedUnlock);
    EXPECT_EQ(StoredUnlock(), LocalIn(MG_GameRedGreenLight::LockSeconds));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "'soon' is not a"));
}

// ---------------------------------------------------------------------------------------------
// Videos

struct SaveCase {
    const char* name;
    float pot;
    int cents;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class RedGreenLightSaveTest : public RedGreenLightTest, public ::testing::WithParamInterface<SaveCase> {};

// The pot is paid in whole cents with the rest cut off: 0.999 x 100 = 99.9 gives 99. An empty pot
// goes the same way, with a flight of 0 cents and NeedUnlock at the end.
TEST_P(RedGreenLightSaveTest, SavingPaysThePotInTruncatedCents) {
    const SaveCase& c = GetParam();
    store().set_int("currentState", 4);
    store().set_float("currentCash", c.pot);
    MG_GameRedGreenLight* panel = Enter();
    ASSERT_EQ(panel->_currentState, GameState::SaveCash);
    // Read after entry and before the tap, so the comparison at the end shows that paying out does
    // not extend the waiting time.
    const std::string lock = StoredUnlock();
    const int walletBefore = MG_SaveManager::Cash();

    Tap(panel->saveCashButton->node());
    EXPECT_EQ(ads.requests, (std::vector<std::string>{"RV save cash 1"}));
    EXPECT_EQ(MG_SaveManager::Cash(), walletBefore + c.cents);
    EXPECT_EQ(panel->_currentState, GameState::NeedUnlock);
    EXPECT_EQ(panel->_currentCash, 0.0f);
    EXPECT_EQ(StoredUnlock(), lock) << "the lock of the round goes on";
    const auto& trace = shell_test::trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "menu fly Cash " + std::to_string(c.cents)), trace.end());
}

INSTANTIATE_TEST_SUITE_P(Pots, RedGreenLightSaveTest,
                         ::testing::Values(SaveCase{"Truncated", 0.999f, 99},
                                           // 0.57f is 0.56999999..; times 100 in single precision it
                                           // rounds to 57 (in double it would truncate to 56).
                                           SaveCase{"SinglePrecision", 0.57f, 57},
                                           SaveCase{"Round", 0.42f, 42}, SaveCase{"EmptyPot", 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedGreenLightTest, AVideoWithoutRewardChangesNothing) {
    shell_test::DeferredAds deferred;
    // The local service replaces the fixture's for this test. It has to be taken out again before
    // the end, because the pointer would outlive the object.
    VevozuVuzeve::MG_AdService::SetCurrent(&deferred);
    store().set_int("currentState", 4);
    store().set_float("currentCash", 0.25f);
    MG_GameRedGreenLight* panel = Enter();
    Tap(panel->saveCashButton->node());
    Tap(panel->saveCashButton->node());
    EXPECT_EQ(deferred.requests.size(), 2u) << "the player may ask again";
    EXPECT_EQ(panel->_currentState, GameState::SaveCash);
    EXPECT_FLOAT_EQ(panel->_currentCash, 0.25f);
    deferred.pending.clear(); // closed before the reward
    VevozuVuzeve::MG_AdService::SetCurrent(&ads);
}

TEST_F(RedGreenLightTest, ASaveRewardAfterTheLockEndedPaysNothing) {
    shell_test::DeferredAds deferred;
    VevozuVuzeve::MG_AdService::SetCurrent(&deferred);
    store().set_int("currentState", 4);
    store().set_float("currentCash", 0.25f);
    MG_GameRedGreenLight* panel = Enter();
    const int walletBefore = MG_SaveManager::Cash();
    Tap(panel->saveCashButton->node());
    // The lock runs out while the video is open, and the frames let the panel fall back to
    // WaitForPlay and empty the pot before the reward comes.
    advance_clock(MG_GameRedGreenLight::LockSeconds + 1);
    Seconds(1.1);
    ASSERT_EQ(panel->_currentState, GameState::WaitForPlay);

    // Paying now would hand out a pot that is already lost, and moving to NeedUnlock would lock a
    // game that has just opened.
    deferred.Reward();
    EXPECT_EQ(panel->_currentState, GameState::WaitForPlay) << "a late reward does not lock the game again";
    EXPECT_EQ(MG_SaveManager::Cash(), walletBefore);
    EXPECT_EQ(StoredUnlock(), "<absent>");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "there is no pot to save"));
    VevozuVuzeve::MG_AdService::SetCurrent(&ads);
}

TEST_F(RedGreenLightTest, ARewardForAPanelThatIsGoneIsDropped) {
    shell_test::DeferredAds deferred;
    VevozuVuzeve::MG_AdService::SetCurrent(&deferred);
    store().set_int("currentState", 5);
    MG_GameRedGreenLight* panel = Enter();
    const std::string lock = StoredUnlock();
    Tap(panel->unlockButton->node());
    ASSERT_EQ(deferred.pending.size(), 1u);
    // Destroys the panel while its request is pending. The callback stays in deferred, which lives
    // on outside the scene.
    events.reset();
    scene.clear();
    deferred.Reward(); // must not touch the destroyed panel
    EXPECT_EQ(StoredUnlock(), lock) << "still locked";
    events = std::make_unique<engine::EventSystem>(scene);
    VevozuVuzeve::MG_AdService::SetCurrent(&ads);
}

TEST_F(RedGreenLightTest, AnUnlockByVideoStartsAFreshLockAfterTheNextRound) {
    MG_GameRedGreenLight* panel = EnterAndPlay();
    ShowOtherGame();
    Enter();
    ASSERT_EQ(panel->_currentState, GameState::NeedUnlock);
    const std::string firstLock = StoredUnlock();

    Tap(panel->unlockButton->node());
    EXPECT_EQ(ads.requests, (std::vector<std::string>{"RV unlock cash sphere 1"}));
    EXPECT_EQ(panel->_currentState, GameState::WaitForPlay);
    EXPECT_EQ(StoredUnlock(), "<absent>");
    EXPECT_FALSE(panel->timer.is_running());
    EXPECT_EQ(open_store_again()->get_int("currentState"), 7) << "the unlock is on disk at once";

    // Ten minutes pass between the two locks, so an old lock time that was kept could not equal a
    // fresh one.
    advance_clock(600);
    Tap(panel->playButton->node());
    ASSERT_EQ(panel->_currentState, GameState::Green);
    scene.send_pause(true);
    EXPECT_EQ(panel->_currentState, GameState::NeedUnlock);
    EXPECT_NE(StoredUnlock(), firstLock);
    EXPECT_EQ(StoredUnlock(), LocalIn(MG_GameRedGreenLight::LockSeconds));
}

// ---------------------------------------------------------------------------------------------
// Tutorial

TEST_F(RedGreenLightTest, TheTutorialShowsThreePagesThenPlays) {
    MG_GameRedGreenLight* panel = Enter();
    Tap(panel->playButton->node());
    ASSERT_EQ(panel->_currentState, GameState::Tutorial);
    EXPECT_FALSE(Shown(panel->playButton));

    // tPoints counts from 1 and the list from 0, so page k is entry k - 1. Each tap moves one page
    // on, and the third leaves the tutorial for the round.
    const std::vector<engine::Node*> pages{panel->t1, panel->t2, panel->t3};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(panel->tPoints, k);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shown(pages[i]), i == k - 1) << "page " << k;
        Tap(panel->tutorialButton->node());
    }
    EXPECT_EQ(panel->_currentState, GameState::Green);
    EXPECT_FALSE(Shown(panel->tutorialPanel));
    EXPECT_EQ(store().get_int("isTutorialEnd"), 1);

    // Round over and unlocked: the next play skips the tutorial.
    panel->ChangeGameState(GameState::WaitForPlay);
    Tap(panel->playButton->node());
    EXPECT_EQ(panel->_currentState, GameState::Green);
}

TEST_F(RedGreenLightTest, APauseDuringTheTutorialLocksTheGame) {
    MG_GameRedGreenLight* panel = Enter();
    Tap(panel->playButton->node());
    Tap(panel->tutorialButton->node());
    ASSERT_EQ(panel->tPoints, 2);

    // The tutorial counts like a started round: with an empty pot the pause locks the game, unlike
    // a pause before the play button is pressed.
    scene.send_pause(true);
    EXPECT_EQ(panel->_currentState, GameState::NeedUnlock);
    EXPECT_EQ(StoredUnlock(), LocalIn(MG_GameRedGreenLight::LockSeconds));
    EXPECT_FALSE(Shown(panel->tutorialPanel)) << "the lock card is not hidden behind the pages";
    // From page 2 two clicks would go past page 3 and start a round. They are called directly
    // because the hidden pages cannot be tapped.
    panel->OnTutorialClick();
    panel->OnTutorialClick();
    EXPECT_EQ(panel->_currentState, GameState::NeedUnlock) << "no round past the lock";
}
