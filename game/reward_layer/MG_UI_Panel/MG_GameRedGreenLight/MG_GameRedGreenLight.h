// Red Light Green Light, the game shown after loading: a 70-second round in which taps on the money
// sphere fill a pot while the light is green and drain it while it is red. The pot is saved into
// the wallet by a rewarded video, and each round locks the game for 2 h 30 min unless another
// video unlocks it. The game keeps its few values directly in the key-value store.
#pragma once

#include "engine/core/LocalClock.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_EnumName.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/FlyCash.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Node;
class Text;
} // namespace engine

namespace VevozuVuzeve::UI {

class LightIndicatorController;
class MoneySphere;

class MG_GameRedGreenLight : public MG_UIBase {
public:
    // Stored under "currentState" as its number.
    enum class GameState : int {
        Unknown = 0,     // a new panel, never stored
        Play = 1,        // passing: starts a round and becomes Green at once
        Red = 2,         // round running, taps lose
        Green = 3,       // round running, taps win
        SaveCash = 4,    // round over, the pot waits for its video; the lock counts down
        NeedUnlock = 5,  // locked; the lock counts down
        Tutorial = 6,    // the three pages before the first round
        WaitForPlay = 7, // idle, the play button shows
    };

    // Store keys; they carry no "MG_" prefix, unlike the player state.
    static constexpr const char* Key_CurrentState = "currentState";
    static constexpr const char* Key_CurrentCash = "currentCash";
    static constexpr const char* Key_UnlockTimer = "unlockTimer";
    static constexpr const char* Key_IsTutorialEnd = "isTutorialEnd";
    static constexpr const char* Key_TermsAccepted = "termsAccepted";
    static constexpr int LockSeconds = 2 * 3600 + 30 * 60;

    // --- Tuning (the layout may override these) ---
    int sessionTimeDefault = 70;
    int modeChangeMinTime = 5;  // a light phase draws its ticks from here ...
    int modeChangeMaxTime = 20; // ... up to this one, excluded
    float minWinValue = 0.01f;
    float maxWinValue = 0.05f;
    float minLoseValue = 0.1f;
    float maxLoseValue = 0.3f;

    // --- Layout references ---
    std::string flyCashPrefab; // resource path of the floating text's template, which carries a FlyCash
    engine::Node* middle = nullptr;
    LightIndicatorController* lightController = nullptr;
    MoneySphere* moneySphere = nullptr;
    engine::Text* sessionTimerText = nullptr;
    engine::Text* winCashText = nullptr;
    engine::Text* timerText = nullptr;
    engine::Node* gameEndPanel = nullptr;
    engine::Node* tutorialPanel = nullptr;
    engine::Node* t1 = nullptr;
    engine::Node* t2 = nullptr;
    engine::Node* t3 = nullptr;
    engine::Button* unlockButton = nullptr;
    engine::Button* saveCashButton = nullptr;
    engine::Button* moneySphereButton = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* tutorialButton = nullptr;

    // --- Run-time state ---
    GameState _currentState = GameState::Unknown;
    int tPoints = 0;                // tutorial page shown, 0..3
    int _currentSessionTime = 0;    // seconds left in the round
    int _currentModeTime = 0;       // ticks left in the light phase
    engine::RoutineHandle timer;    // the unlock countdown
    engine::RoutineHandle modTimer; // the light routine
    engine::DateTime time;          // when the game unlocks
    float _currentCash = 0;         // the round's pot in dollars

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;
    void on_application_pause(bool paused) override;
    void on_application_quit() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    // The one way the state changes: runs the entry actions of s unless s is the current state.
    void ChangeGameState(GameState s);

    // Button handlers (wired in on_created).
    void OnShake();
    void OnUnlockClicked();
    void OnSaveCashClicked();
    void OnPlayClicked();
    void OnTutorialClick();

private:
    void EnterPlay();
    void EnterGreen();
    void EnterRed();
    void EnterSaveCash();
    void EnterNeedUnlock();
    void EnterTutorial();
    void EnterWaitForPlay();

    void StartModeTimer(GameState n);
    [[nodiscard]] engine::Routine ModeTimer(GameState n);
    void EnableTimer();
    [[nodiscard]] engine::Routine UnlockCountdown();
    void StopCountdown();
    void StopModeTimer();
    void OnSaveCashRewarded();
    void OnUnlockRewarded();

    void SpawnFlyCash(FlyCash::ValueType type, float v);
    void ShowTutorialPage(int k);
    // Ends a running round, then stores the state and the pot and flushes the store.
    void Exit();
    void StoreState();

    void RefreshWinCashText();
    void RefreshSessionTimerText();
    void RefreshTimerText();
};

inline constexpr std::array<std::string_view, 8> MG_GameRedGreenLight_GameState_Names{
    "Unknown", "Play", "Red", "Green", "SaveCash", "NeedUnlock", "Tutorial", "WaitForPlay"};

inline std::string ToName(MG_GameRedGreenLight::GameState value) {
    return MG_EnumName(static_cast<int>(value), MG_GameRedGreenLight_GameState_Names);
}

} // namespace VevozuVuzeve::UI
