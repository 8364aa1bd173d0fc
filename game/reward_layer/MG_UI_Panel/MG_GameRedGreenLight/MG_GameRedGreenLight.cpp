/*
 * Runs a tapping game as a state machine in which ChangeGameState records a state and calls its
 * Enter method. A round alternates Green, where taps add to the pot, with Red, where they take
 * from it, driven by a routine that ticks once a second. When the session time is used up the game
 * rests in SaveCash, where a video pays the pot out and leads to NeedUnlock. Both of these share
 * one stored unlock time, and its end, or a second video, leads back to WaitForPlay. Resting
 * states and the pot are written to the store, so OnEnter can resume them.
 */
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MG_GameRedGreenLight.h"
#include "framework/Random.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/NodeRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/LightIndicatorController.h"
#include "reward_layer/MG_UI_Other/MG_TextFormat.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MoneySphere.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace VevozuVuzeve::UI {

using GameState = MG_GameRedGreenLight::GameState;

namespace {

constexpr int kFlyCashMinX = -20; // a floating text lands at a world x from here ...
constexpr int kFlyCashMaxX = 20;  // ... up to this one, excluded

engine::KeyValueStore& Store() {
    return engine::KeyValueStore::instance();
}

engine::DateTime Now() {
    return engine::local_clock().now();
}

// Both overloads accept null, so the Enter methods can list their widgets without checks. The
// component overload switches the whole node that carries the component.
void SetShown(engine::Node* node, bool shown) {
    if (node)
        node->set_active(shown);
}

void SetShown(engine::Component* component, bool shown) {
    if (component)
        component->node()->set_active(shown);
}

// The pot in whole cents, worked out in single precision and truncated as the wallet has always
// been paid; a pot too large for the wallet's integer is capped instead of wrapping.
int CentsOf(float dollars) {
    // Truncation drops the part below a cent: 1.239 dollars becomes 123.9 and is paid as 123.
    const float cents = dollars * 100.0f;
    // The negated comparison also catches NaN, which fails every comparison and so ends up as 0.
    if (!(cents > -2147483648.0f))
        return cents < 0 ? std::numeric_limits<int>::min() : 0;
    // The bound is 2147483648 because a float cannot hold the largest int exactly. Anything below
    // it converts without overflow, which would be undefined behaviour in the cast.
    if (!(cents < 2147483648.0f))
        return std::numeric_limits<int>::max();
    return static_cast<int>(cents);
}

// Only the states a panel rests in are ever stored; anything else is damage.
bool IsStorableState(int value) {
    // Play, Green, Red and Tutorial are refused because they depend on a running routine or an
    // open page that a restart does not bring back. Exit turns them into a resting state before it
    // stores.
    switch (static_cast<GameState>(value)) {
    case GameState::Unknown:
    case GameState::SaveCash:
    case GameState::NeedUnlock:
    case GameState::WaitForPlay:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void MG_GameRedGreenLight::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, sessionTimeDefault);
    READ_FIELD(fields, modeChangeMinTime);
    READ_FIELD(fields, modeChangeMaxTime);
    READ_FIELD(fields, minWinValue);
    READ_FIELD(fields, maxWinValue);
    READ_FIELD(fields, minLoseValue);
    READ_FIELD(fields, maxLoseValue);
    if (sessionTimeDefault <= 0)
        fields.report("sessionTimeDefault", "must be at least 1 second");
    // The two limits must differ, since equal ones would leave the draw in StartModeTimer an empty
    // range.
    if (modeChangeMinTime < 0 || modeChangeMaxTime <= modeChangeMinTime)
        fields.report("modeChangeMaxTime", "must lie above modeChangeMinTime, which must not be negative "
                                           "(a phase draws from min up to max, max excluded)");
    // The value checks are negated comparisons, so a NaN limit is reported as well.
    if (!(minWinValue >= 0 && maxWinValue >= minWinValue))
        fields.report("maxWinValue", "must not lie below minWinValue, which must not be negative");
    if (!(minLoseValue >= 0 && maxLoseValue >= minLoseValue))
        fields.report("maxLoseValue", "must not lie below minLoseValue, which must not be negative");

    for (const char* key :
         {"flyCashPrefab", "middle", "lightController", "moneySphere", "sessionTimerText", "winCashText",
          "timerText", "gameEndPanel", "tutorialPanel", "t1", "t2", "t3", "unlockButton", "saveCashButton",
          "moneySphereButton", "playButton", "tutorialButton"})
        if (!fields.has(key))
            fields.report(key, "is required");
    flyCashPrefab = fields.get_string("flyCashPrefab", "");
    READ_FIELD(fields, middle);
    READ_FIELD(fields, lightController);
    READ_FIELD(fields, moneySphere);
    READ_FIELD(fields, sessionTimerText);
    READ_FIELD(fields, winCashText);
    READ_FIELD(fields, timerText);
    READ_FIELD(fields, gameEndPanel);
    READ_FIELD(fields, tutorialPanel);
    READ_FIELD(fields, t1);
    READ_FIELD(fields, t2);
    READ_FIELD(fields, t3);
    READ_FIELD(fields, unlockButton);
    READ_FIELD(fields, saveCashButton);
    READ_FIELD(fields, moneySphereButton);
    READ_FIELD(fields, playButton);
    READ_FIELD(fields, tutorialButton);
}

void MG_GameRedGreenLight::on_created() {
    MG_UIBase::on_created();
    if (moneySphereButton)
        moneySphereButton->on_click = [this] { OnShake(); };
    if (unlockButton)
        unlockButton->on_click = [this] { OnUnlockClicked(); };
    if (saveCashButton)
        saveCashButton->on_click = [this] { OnSaveCashClicked(); };
    if (playButton)
        playButton->on_click = [this] { OnPlayClicked(); };
    if (tutorialButton)
        tutorialButton->on_click = [this] { OnTutorialClick(); };
}

// ---------------------------------------------------------------------------------------------
// Panel lifecycle and app notifications

engine::Routine MG_GameRedGreenLight::OnEnter() {
    // Undoes what OnExit did to the group, so that a panel entered again is visible and takes
    // taps.
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }

    int stored = 0;
    if (const engine::StoreValue* value = Store().find(Key_CurrentState)) {
        // The stored value must be an int and also name a resting state. Otherwise the default set
        // above stays in place and the problem is only logged.
        if (const int* i = std::get_if<int>(value); i && IsStorableState(*i)) {
            stored = *i;
        } else {
            engine::log_warning("Enter MG_GameRedGreenLight Error : the stored {} is damaged ({}); the game "
                                "starts idle.",
                                Key_CurrentState, i ? std::to_string(*i) : "not a whole number");
        }
    }
    GameState s = static_cast<GameState>(stored);
    engine::log_info("MG_GameRedGreenLight enters with the stored state {}", ToName(s));
    // Unknown has no screen of its own, and Exit refuses to store while it is current, so the
    // panel moves on to WaitForPlay.
    if (s == GameState::Unknown)
        s = GameState::WaitForPlay;
    // The pot has to be loaded before ChangeGameState. EnterSaveCash displays it, and the save
    // that follows writes _currentCash over the stored amount. The other resting states carry no
    // pot, so the key is not read for them.
    if (s == GameState::SaveCash) {
        _currentCash = 0;
        if (const engine::StoreValue* value = Store().find(Key_CurrentCash)) {
            const float* f = std::get_if<float>(value);
            // NaN, infinity and negative amounts are refused here, because a bad pot would be
            // shown and later paid out.
            if (f && std::isfinite(*f) && *f >= 0)
                _currentCash = *f;
            else
                engine::log_warning("Enter MG_GameRedGreenLight Error : the stored {} is damaged; the pot "
                                    "starts at 0.",
                                    Key_CurrentCash);
        }
    }
    // May end in a different state than s: if the lock ran out while the app was closed,
    // EnableTimer goes straight on to WaitForPlay, and an unclaimed pot of 3.50 is reset to 0.
    ChangeGameState(s);
    // The terms are requested on each entry until the key exists. The state behind the pop-up is
    // already set up by then.
    if (!Store().has_key(Key_TermsAccepted)) {
        if (MG_UIManager::Instance)
            MG_UIManager::Instance->ShowPopPanelAsync(MG_PopPanelType::Terms);
    }
    co_await engine::next_frame();
}

engine::Routine MG_GameRedGreenLight::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    Exit();
    co_return;
}

// Leaving the game in any way (another panel, the app going to the background and coming back,
// quitting) ends a running round.
void MG_GameRedGreenLight::on_application_pause(bool paused) {
    (void)paused;
    Exit();
}

void MG_GameRedGreenLight::on_application_quit() {
    Exit();
}

// Brings the game into a resting state and stores it. Calling it again is harmless, which matters
// because it runs on both edges of a pause and again on quitting.
void MG_GameRedGreenLight::Exit() {
    // A panel that never entered has not read the stored state yet: writing now would wipe it.
    if (_currentState == GameState::Unknown)
        return;
    // A pot above 0 is kept for collection in SaveCash. With an empty pot a round, an open
    // tutorial or SaveCash itself becomes NeedUnlock, so leaving early still costs the lock.
    // WaitForPlay stays as it is.
    if (_currentCash > 0)
        ChangeGameState(GameState::SaveCash);
    else if (_currentState != GameState::WaitForPlay)
        ChangeGameState(GameState::NeedUnlock);
    // Needed for the case in which the state did not change, because ChangeGameState then returns
    // without saving.
    StoreState();
}

// State and pot are written together, so that a restart does not combine the state of one moment
// with the pot of another. It stores _currentState and therefore belongs after a transition.
void MG_GameRedGreenLight::StoreState() {
    Store().set_int(Key_CurrentState, static_cast<int>(_currentState));
    Store().set_float(Key_CurrentCash, _currentCash);
    engine::StoreSaveResult saved = Store().save();
    if (!saved.ok)
        engine::log_error("Save MG_GameRedGreenLight Error : the state could not be written ({}); it is "
                          "kept for the next save.",
                          saved.message);
}

// ---------------------------------------------------------------------------------------------
// States

void MG_GameRedGreenLight::ChangeGameState(GameState s) {
    // Entering the current state again does nothing, so its timers and widgets are not reset.
    if (s == _currentState)
        return;
    // Set before the Enter method runs, because that method may start a further transition which
    // compares against the new state. EnterNeedUnlock can reach WaitForPlay this way, for
    // instance.
    _currentState = s;
    switch (s) {
    case GameState::Play:
        EnterPlay();
        break;
    case GameState::Green:
        EnterGreen();
        break;
    case GameState::Red:
        EnterRed();
        break;
    case GameState::SaveCash:
        EnterSaveCash();
        break;
    case GameState::NeedUnlock:
        EnterNeedUnlock();
        break;
    case GameState::Tutorial:
        EnterTutorial();
        break;
    case GameState::WaitForPlay:
        EnterWaitForPlay();
        break;
    case GameState::Unknown:
        break;
    }
    // The resting states go to disk at once: a lock that has ended or a pot that was paid out
    // must not come back if the app is killed before its next pause.
    if (s == GameState::SaveCash || s == GameState::NeedUnlock || s == GameState::WaitForPlay)
        StoreState();
}

// Starts a round from a clean pot and a full session. Both are set before EnterGreen, since
// StartModeTimer would end the round at once if it found no session time left.
void MG_GameRedGreenLight::EnterPlay() {
    SetShown(tutorialPanel, false);
    if (moneySphereButton)
        moneySphereButton->set_interactable(true);
    SetShown(gameEndPanel, false);
    SetShown(saveCashButton, false);
    SetShown(unlockButton, false);
    SetShown(winCashText, true);
    SetShown(playButton, false);
    _currentCash = 0;
    _currentSessionTime = sessionTimeDefault;
    _currentState = GameState::Green; // Play passes straight on, without the entry check
    RefreshWinCashText();
    RefreshSessionTimerText();
    EnterGreen();
}

// Green and Red differ only in the light they show and in the state handed to the timer, which is
// the one that follows when the phase ends.
void MG_GameRedGreenLight::EnterGreen() {
    if (lightController)
        lightController->EnableGreenLight();
    StartModeTimer(GameState::Red);
}

void MG_GameRedGreenLight::EnterRed() {
    if (lightController)
        lightController->EnableRedLight();
    StartModeTimer(GameState::Green);
}

// Ends the round but leaves _currentCash alone, as the pot is still to be collected. The lock
// begins here and not when the pot is paid.
void MG_GameRedGreenLight::EnterSaveCash() {
    StopModeTimer();
    _currentSessionTime = 0;
    _currentModeTime = 0;
    RefreshSessionTimerText();
    RefreshWinCashText();
    // The tutorial can be under way when the app is paused; it must not stay over the lock.
    SetShown(tutorialPanel, false);
    SetShown(gameEndPanel, true);
    SetShown(saveCashButton, true);
    SetShown(unlockButton, false);
    SetShown(winCashText, true);
    SetShown(playButton, false);
    // Must stay last: with an expired lock it enters WaitForPlay from inside this call, and any
    // widget set afterwards would spoil that screen.
    EnableTimer();
}

// Same lock screen as SaveCash, but with the unlock button in place of the save button and the pot
// hidden. Coming from SaveCash the stored unlock time is reused: a lock begun at 12:00 still ends
// at 14:30 when the pot is collected at 12:10.
void MG_GameRedGreenLight::EnterNeedUnlock() {
    StopModeTimer();
    _currentSessionTime = 0;
    _currentModeTime = 0;
    RefreshSessionTimerText();
    SetShown(tutorialPanel, false);
    SetShown(gameEndPanel, true);
    SetShown(saveCashButton, false);
    SetShown(unlockButton, true);
    SetShown(winCashText, false);
    SetShown(playButton, false);
    // Last for the same reason as in EnterSaveCash.
    EnableTimer();
}

void MG_GameRedGreenLight::EnterTutorial() {
    SetShown(playButton, false);
    SetShown(tutorialPanel, true);
    ShowTutorialPage(1);
}

// Drops whatever pot is left, so a pot not collected before the lock ends is lost. The sphere
// stays disabled until EnterPlay enables it.
void MG_GameRedGreenLight::EnterWaitForPlay() {
    _currentCash = 0;
    RefreshWinCashText();
    if (moneySphereButton)
        moneySphereButton->set_interactable(false);
    SetShown(tutorialPanel, false);
    SetShown(playButton, true);
    SetShown(winCashText, true);
    SetShown(gameEndPanel, false);
}

// ---------------------------------------------------------------------------------------------
// The light routine

void MG_GameRedGreenLight::StartModeTimer(GameState n) {
    // No phase may start once the game is locked, or the lights would run on behind the end panel.
    if (_currentState == GameState::SaveCash || _currentState == GameState::NeedUnlock)
        return;
    // Covers a phase that ends on the very tick that used up the session, so the round closes
    // without opening another phase.
    if (_currentSessionTime <= 0) {
        ChangeGameState(GameState::SaveCash);
        return;
    }
    // The upper limit is excluded: limits of 2 and 5 give 2, 3 or 4.
    _currentModeTime = Random::RandInt(modeChangeMinTime, modeChangeMaxTime);
    // Normally the routine that called this is the one ending; stopping it is then a no-op.
    StopModeTimer();
    modTimer = start_routine(ModeTimer(n));
}

// Counts session and phase down together, one tick a second, and hands over to n when the phase is
// used up. Each exit follows a state change, because the next phase has its own routine.
engine::Routine MG_GameRedGreenLight::ModeTimer(GameState n) {
    while (true) {
        co_await engine::wait_realtime(1);
        // Tested before the decrement, so the timer text shows 0 for a full tick before the round
        // ends.
        if (_currentSessionTime <= 0) {
            ChangeGameState(GameState::SaveCash);
            co_return;
        }
        --_currentSessionTime;
        RefreshSessionTimerText();
        // Also tested before its decrement, so a draw of 3 gives a phase of four ticks: three
        // bring it to 0 and the fourth changes the light.
        if (_currentModeTime <= 0) {
            ChangeGameState(n);
            co_return;
        }
        --_currentModeTime;
    }
}

// Clears the handle as well, so it does not keep pointing at a routine that has ended. It may be
// called when no routine was started.
void MG_GameRedGreenLight::StopModeTimer() {
    if (modTimer.is_running())
        stop_routine(modTimer);
    modTimer = {};
}

// ---------------------------------------------------------------------------------------------
// The unlock countdown

void MG_GameRedGreenLight::EnableTimer() {
    // Returns the same text it stores, so a new lock passes through the same parsing as a loaded
    // one.
    auto fresh_lock = [] {
        const std::string text = Now().add_seconds(LockSeconds).to_string();
        Store().set_string(Key_UnlockTimer, text);
        return text;
    };
    std::string text;
    if (Store().has_key(Key_UnlockTimer))
        text = Store().get_string(Key_UnlockTimer);
    else
        text = fresh_lock();

    std::optional<engine::DateTime> parsed = engine::DateTime::parse(text);
    if (!parsed) {
        engine::log_warning("Load MG_GameRedGreenLight Error : the stored {} '{}' is not a \"YYYY-MM-DD "
                            "HH:MM:SS\" time; a new lock of 2 h 30 min starts now.",
                            Key_UnlockTimer, text);
        // The replacement overwrites the unreadable text in the store, so the next entry does not
        // meet it again.
        parsed = engine::DateTime::parse(fresh_lock());
    }
    time = *parsed;

    if (Now().to_seconds() >= time.to_seconds()) {
        // The key has to go when a lock ends, otherwise the next round would find the old time and
        // be unlocked immediately.
        Store().delete_key(Key_UnlockTimer);
        StopCountdown();
        ChangeGameState(GameState::WaitForPlay);
        return;
    }
    // SaveCash and NeedUnlock both come through here, so without this stop the first countdown
    // would keep running beside the second.
    StopCountdown();
    timer = start_routine(UnlockCountdown());
}

// Writes the text before the first wait, so the remaining time is visible at once. The clock is
// compared on every pass instead of counting ticks, so late ticks do not lengthen the lock.
engine::Routine MG_GameRedGreenLight::UnlockCountdown() {
    while (true) {
        RefreshTimerText();
        co_await engine::wait_realtime(1);
        if (Now().to_seconds() >= time.to_seconds()) {
            // Deleted before the state change, so that the save made for WaitForPlay no longer
            // contains the lock.
            Store().delete_key(Key_UnlockTimer);
            ChangeGameState(GameState::WaitForPlay);
            co_return;
        }
    }
}

void MG_GameRedGreenLight::StopCountdown() {
    if (timer.is_running())
        stop_routine(timer);
    timer = {};
}

// ---------------------------------------------------------------------------------------------
// Taps

void MG_GameRedGreenLight::OnShake() {
    MG_Manager::Play_ButtonClick();
    if (_currentState == GameState::Green) {
        if (moneySphere)
            moneySphere->Shake();
        const float v = Random::RandFloat(minWinValue, maxWinValue);
        _currentCash = _currentCash + std::fabs(v);
        RefreshWinCashText();
        SpawnFlyCash(FlyCash::ValueType::Win, v);
    } else if (_currentState == GameState::Red) {
        if (moneySphere)
            moneySphere->Shake();
        const float v = Random::RandFloat(minLoseValue, maxLoseValue);
        // The pot stops at 0, while the floating text shows the full roll: a pot of 0.10 hit by
        // 0.25 becomes 0 and the text reads "-0.25$".
        _currentCash = std::max(0.0f, _currentCash - std::fabs(v));
        RefreshWinCashText();
        SpawnFlyCash(FlyCash::ValueType::Lose, v);
    }
}

void MG_GameRedGreenLight::SpawnFlyCash(FlyCash::ValueType type, float v) {
    if (!middle)
        return;
    engine::Node* instance = engine::resources().instantiate(flyCashPrefab, middle);
    if (!instance)
        return; // the loader has said what is wrong with the template
    auto* fly = instance->get_component<FlyCash>();
    if (!fly) {
        engine::log_error("Spawn FlyCash Error : the template {} carries no FlyCash.", flyCashPrefab);
        instance->destroy();
        return;
    }
    // Fly comes before the sideways placement. It may raise the node first, and the position read
    // below then includes that hop, so setting x does not undo it.
    fly->Fly(type, v);
    engine::Vec3 p = instance->world_position();
    p.x = static_cast<float>(Random::RandInt(kFlyCashMinX, kFlyCashMaxX));
    instance->set_world_position(p);
}

void MG_GameRedGreenLight::OnSaveCashClicked() {
    MG_Manager::Play_ButtonClick();
    // The reward may come after this panel is gone (a restart while the video plays).
    engine::NodeRef self(node());
    MG_Manager::ShowRV(
        [self] {
            if (engine::Node* n = self.get())
                if (auto* panel = n->get_component<MG_GameRedGreenLight>())
                    panel->OnSaveCashRewarded();
        },
        1, "save cash");
}

void MG_GameRedGreenLight::OnSaveCashRewarded() {
    // A countdown that ran out while the video played has already dropped the pot.
    if (_currentState != GameState::SaveCash) {
        engine::log_warning("Save MG_GameRedGreenLight Error : the video ended in state {}; there is no pot "
                            "to save.",
                            ToName(_currentState));
        return;
    }
    // Leaving SaveCash before paying means that a repeated reward call fails the check above and
    // cannot pay twice.
    ChangeGameState(GameState::NeedUnlock);
    const float v = _currentCash;
    // The save made inside ChangeGameState ran while the pot was still set, hence the second save
    // after clearing it.
    _currentCash = 0;
    StoreState(); // the paid pot must not come back with the stored state
    const int cents = CentsOf(v);
    if (MG_Manager::Instance)
        MG_Manager::Instance->Add_Save_Cash(cents);
    else
        engine::log_error("Save MG_GameRedGreenLight Error : no MG_Manager; {} cents could not be paid.",
                          cents);
    // Purely the visible part, as the amount has been booked above. The pot text is hidden by now,
    // but its node still gives the starting point.
    if (MG_UIManager::Instance && winCashText)
        MG_UIManager::Instance->FlyEffectTo_MenuTarget(winCashText->node()->world_position(),
                                                       MG_MenuFlyTarget::Cash, cents);
}

// The lock is lifted only in the reward callback. The panel is looked up again there through the
// NodeRef, since it may be gone by then.
void MG_GameRedGreenLight::OnUnlockClicked() {
    MG_Manager::Play_ButtonClick();
    engine::NodeRef self(node());
    MG_Manager::ShowRV(
        [self] {
            if (engine::Node* n = self.get())
                if (auto* panel = n->get_component<MG_GameRedGreenLight>())
                    panel->OnUnlockRewarded();
        },
        1, "unlock cash sphere");
}

// Removes the stored time and the running countdown before the change, so neither can affect the
// next round. If the countdown has already led to WaitForPlay, the state change does nothing.
void MG_GameRedGreenLight::OnUnlockRewarded() {
    Store().delete_key(Key_UnlockTimer);
    StopCountdown();
    ChangeGameState(GameState::WaitForPlay);
}

// The tutorial comes before the first round and again on later taps until its last page has been
// confirmed, which sets the flag to 1.
void MG_GameRedGreenLight::OnPlayClicked() {
    MG_Manager::Play_ButtonClick();
    if (Store().get_int(Key_IsTutorialEnd, 0) == 1) {
        ChangeGameState(GameState::Play);
    } else {
        tPoints = 0;
        ChangeGameState(GameState::Tutorial);
    }
}

// ---------------------------------------------------------------------------------------------
// Tutorial

void MG_GameRedGreenLight::OnTutorialClick() {
    MG_Manager::Play_ButtonClick();
    // Pages left on screen by an ended tutorial must not start a round past the lock.
    if (_currentState != GameState::Tutorial)
        return;
    // tPoints is the page on screen, so a tap on page 1 or 2 shows the next one and a tap on page
    // 3 starts the round. The flag is set only there, so a tutorial left early is shown again.
    switch (tPoints) {
    case 1:
        ShowTutorialPage(2);
        break;
    case 2:
        ShowTutorialPage(3);
        break;
    case 3:
        Store().set_int(Key_IsTutorialEnd, 1);
        ChangeGameState(GameState::Play);
        break;
    default:
        break;
    }
}

// Sets all three pages each time, so just the page with number k is visible whatever was shown
// before.
void MG_GameRedGreenLight::ShowTutorialPage(int k) {
    tPoints = k;
    SetShown(t1, k == 1);
    SetShown(t2, k == 2);
    SetShown(t3, k == 3);
}

// ---------------------------------------------------------------------------------------------
// Texts

void MG_GameRedGreenLight::RefreshWinCashText() {
    if (winCashText)
        winCashText->set_text("You Win: " + Format_0_00(_currentCash) + "$");
}

void MG_GameRedGreenLight::RefreshSessionTimerText() {
    if (sessionTimerText)
        sessionTimerText->set_text("TIMER: " + std::to_string(_currentSessionTime) + " sec.");
}

// Works out the remaining seconds from the clock on each call. A new lock of 2 h 30 min starts at
// 9000.
void MG_GameRedGreenLight::RefreshTimerText() {
    if (timerText)
        timerText->set_text(Format_HHMMSS(time.to_seconds() - Now().to_seconds()));
}

} // namespace VevozuVuzeve::UI
