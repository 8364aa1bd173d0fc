/*
 * Runs a slot machine whose prize is rolled before the reels move. A press on the spin button
 * leads, depending on state, to an unlock video, a paid spin, or a video or pop-up for lack of
 * gold. BeginSpin rolls and stores the prize, and StartSpin turns the reels to matching stops,
 * pays, and then checks the lock. isSpining guards the whole stretch. Wherever CheckIsLock runs,
 * UpdateSpinButtonState has to follow, because the lock check resets the label without looking at
 * the balance.
 */
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Slots.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/LocalClock.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Other/MG_HourLock.h"
#include "reward_layer/MG_UI_Other/MG_SlotsPayout.h"
#include "reward_layer/MG_UI_Other/MG_SlotsReelTable.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"

#include <string>

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

namespace {

constexpr int SpinsPerLock = 5;
constexpr float LightInterval = 0.1f;
constexpr float PauseAfterStop = 0.5f;
constexpr engine::Vec3 LabelUp{0, 15, 0};
constexpr engine::Vec3 LabelDown{0, -11, 0};

MG_Manager* Manager() { return MG_Manager::Instance; }

// Called when a spin starts, so the lock check at its end already includes that spin.
void CountSpin() {
    if (auto* m = Manager())
        m->Add_Save_SlotsTotalTimes(1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void MG_GamePanel_Slots::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, btn_Spin);
    REQUIRE_FIELD(fields, btn_addMutiple);
    REQUIRE_FIELD(fields, img_L);
    REQUIRE_FIELD(fields, img_M);
    REQUIRE_FIELD(fields, img_R);
    REQUIRE_FIELD(fields, img_Light);
    REQUIRE_FIELD(fields, img_ButtonText);
    REQUIRE_FIELD(fields, text_FruitNum);
    REQUIRE_FIELD(fields, go_lock);
    REQUIRE_FIELD(fields, text_X10);
    REQUIRE_FIELD(fields, text_Locktime);
}

void MG_GamePanel_Slots::on_created() {
    MG_UIBase::on_created();
    if (btn_Spin)
        btn_Spin->on_click = [this] { OnSpinButtonClick(); };
    if (btn_addMutiple)
        btn_addMutiple->on_click = [this] { OnX10ButtonClick(); };
    // The label sinks while the spin button is held and comes back up when it is let go.
    if (btn_Spin && img_ButtonText) {
        btn_Spin->add_press_listener([this] { img_ButtonText->node()->set_local_position(LabelDown); });
        btn_Spin->add_release_listener([this] { img_ButtonText->node()->set_local_position(LabelUp); });
    }

    // Flying fruit icons land on this panel's counter, whatever the menu registered before.
    if (auto* ui = MG_UIManager::Instance; ui && ui->MenuPanel && text_FruitNum) {
        for (MG_MenuFlyTarget target : {MG_MenuFlyTarget::Cherry, MG_MenuFlyTarget::Orange, MG_MenuFlyTarget::Watermalen})
            ui->MenuPanel->dic_flytarget_transform[target] = text_FruitNum->node();
    }

    mutiplesIndex = 0;
    // Needs only the text, so it works before the atlas is fetched and even without one.
    ShowMutiple();

    slotsSA = MG_UIManager::Instance ? MG_UIManager::Instance->GetSpriteAtlas(static_cast<int>(MG_GamePanelType::SlotsPanel))
                                     : nullptr;
    if (slotsSA) {
        sp_LightA = slotsSA->get_sprite("MG_Sprite_Slots_LightA");
        sp_LightB = slotsSA->get_sprite("MG_Sprite_Slots_LightB");
        sp_spin = slotsSA->get_sprite("MG_Sprite_Slots_Spin");
        sp_moreGold = slotsSA->get_sprite("MG_Sprite_Slots_MoreCoins");
        sp_adSpeedup = slotsSA->get_sprite("MG_Sprite_Slots_Speedup");
    } else {
        engine::log_warning("Get MG_GamePanel_Slots Error : the slot machine atlas is missing; the lights and the "
                            "spin button label stay as the layout draws them.");
    }
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving: the machine appears and disappears in one frame. It is hidden by its
// canvas group, so the lock countdown keeps running while another game is shown.

engine::Routine MG_GamePanel_Slots::OnEnter() {
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    MG_SlotReels::ShowAll(ReelImages(), MG_SlotsReelTable::SevenOffset, finalOffsetX);
    CheckIsLock();
    UpdateSpinButtonState(MG_SaveManager::Gold());
    UpdateFruitNumText();
    co_await engine::next_frame();
    // The count passed along with video requests starts over on each visit.
    clickTime = 0;
}

engine::Routine MG_GamePanel_Slots::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    co_await engine::next_frame();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void MG_GamePanel_Slots::ShowMutiple() {
    if (text_X10)
        text_X10->set_text("x" + std::to_string(mutiples[static_cast<std::size_t>(mutiplesIndex)]));
}

// A null sprite is ignored, so without the atlas the label keeps the picture from the layout.
void MG_GamePanel_Slots::ShowLabel(const engine::Sprite* sprite) {
    if (img_ButtonText && sprite)
        img_ButtonText->set_sprite(sprite);
}

// Fits the multiple, the multiple button and the label to the given balance. While locked it
// changes nothing, because the label and the hidden button then belong to the lock; needAd may be
// out of date afterwards, which is why the spin button checks the balance again.
void MG_GamePanel_Slots::UpdateSpinButtonState(int gold) {
    if (isLocked)
        return;
    // A chosen multiple the balance no longer covers drops to the smallest one.
    if (gold < Bet())
        mutiplesIndex = 0;
    ShowMutiple();
    // The button is offered only if the second multiple is affordable; below that there is nothing
    // to switch to.
    if (btn_addMutiple)
        btn_addMutiple->node()->set_active(gold >= mutiples[1] * baseNum);
    // Tests the smallest bet: only when even that is out of reach does the button turn to the
    // offer for more gold.
    needAd = gold < mutiples[0] * baseNum;
    ShowLabel(needAd ? sp_moreGold : sp_spin);
}

void MG_GamePanel_Slots::OnX10ButtonClick() {
    MG_Manager::Play_ButtonClick();
    const int gold = MG_SaveManager::Gold();
    const int next = mutiplesIndex + 1;
    // Steps to the next multiple if the balance covers it, and otherwise wraps round to the first.
    // The same happens after the last multiple.
    if (next < static_cast<int>(mutiples.size()) && gold >= mutiples[static_cast<std::size_t>(next)] * baseNum)
        mutiplesIndex = next;
    else
        mutiplesIndex = 0;
    ShowMutiple();
}

void MG_GamePanel_Slots::OnSpinButtonClick() {
    MG_Manager::Play_ButtonClick();
    // Tested before the lock and the balance, so presses during a spin neither ask for a video nor
    // place another bet.
    if (isSpining)
        return;
    if (isLocked) {
        ++clickTime;
        MG_Manager::ShowRV([self = engine::ComponentRef<MG_GamePanel_Slots>(this)] {
        if (self)
            self->OnUnlockAdCallback();
    }, clickTime, "slots unlock");
        return;
    }
    if (!needAd) {
        // The shown state may be older than the balance (a lock that ran out, a change elsewhere):
        // a bet the player can't pay is never placed, the button shows what is possible instead.
        const int gold = MG_SaveManager::Gold();
        if (gold < Bet()) {
            engine::log_info("MG_GamePanel_Slots: a x{} bet needs {} gold and {} is left; the button state is "
                             "refreshed instead of spinning.",
                             mutiples[static_cast<std::size_t>(mutiplesIndex)], Bet(), gold);
            UpdateSpinButtonState(gold);
            return;
        }
        const int bet = Bet();
        // Set before the spin is counted and started, so a press or a late video callback finds
        // the machine busy.
        isSpining = true;
        CountSpin();
        BeginSpin(bet, true);
        return;
    }
    ++clickTime;
    // This variant opens a pop-up in place of the video; no spin follows from here.
    if (MG_SaveManager::PackB()) {
        if (auto* ui = MG_UIManager::Instance)
            ui->ShowPopPanelAsync(MG_PopPanelType::GetMoreGoldPanel);
        return;
    }
    MG_Manager::ShowRV([self = engine::ComponentRef<MG_GamePanel_Slots>(this)] {
        if (self) // the panel may be gone when a video reports back
            self->OnNoGoldAdCallback();
    }, clickTime, "slots adSpin");
}

void MG_GamePanel_Slots::OnNoGoldAdCallback() {
    // A video that reports back late must not start a second spin over the running one, nor a
    // spin on a machine that locked meanwhile.
    if (isSpining || isLocked) {
        engine::log_warning("OnNoGoldAdCallback MG_GamePanel_Slots Error : {}; the late free spin is dropped.",
                            isSpining ? "a spin is running" : "the machine is locked");
        return;
    }
    clickTime = 0;
    isSpining = true;
    CountSpin();
    // The free spin is the smallest bet, whatever was chosen while the video played.
    mutiplesIndex = 0;
    BeginSpin(Bet(), false);
    // The multiple was set back to the first one above, so the shown number and the button have to
    // be brought in line with it.
    UpdateSpinButtonState(MG_SaveManager::Gold());
}

void MG_GamePanel_Slots::OnUnlockAdCallback() {
    clickTime = 0;
    // A late reward must not lift a lock that began after the one the video was asked for.
    if (!isLocked) {
        engine::log_warning("OnUnlockAdCallback MG_GamePanel_Slots Error : the machine is not locked; nothing to lift.");
        return;
    }
    isLocked = false;
    // The stored start is moved back past the full lock time before CheckIsLock reads it; with the
    // old date the check would find the same lock still running.
    MG_SaveManager::set_SlotsLockDate(engine::local_clock().now().add_seconds(-(MG_HourLock::LockSeconds + 1)));
    CheckIsLock();
    UpdateSpinButtonState(MG_SaveManager::Gold());
}

void MG_GamePanel_Slots::UpdateFruitNumText() {
    if (text_FruitNum)
        text_FruitNum->set_text(std::to_string(MG_SaveManager::SpecialToken_Fruits()));
}

// ---------------------------------------------------------------------------------------------
// The hour lock after every fifth spin

void MG_GamePanel_Slots::CheckIsLock() {
    const engine::DateTime now = engine::local_clock().now();
    const int total = MG_SaveManager::SlotsTotalPlayTimes();
    const auto lock = MG_HourLock::CheckPlayLock(total, MG_SaveManager::SlotsLockPlayTimeIndex(),
                                                 MG_SaveManager::StoredDate(MG_SaveManager::Save_SlotsLockDate_Key),
                                                 now, SpinsPerLock);
    // Saves the spin count and time at which a new lock begins; both are handed to later checks.
    if (lock.started) {
        MG_SaveManager::set_SlotsLockPlayTimeIndex(total);
        MG_SaveManager::set_SlotsLockDate(now);
    }
    isLocked = lock.locked;
    // Stops the previous countdown in either case, so a lifted lock leaves none behind and a
    // continuing one has a single writer for its text.
    stop_routine(m_unlock);
    if (isLocked) {
        m_unlock = start_routine(MG_HourLock::Countdown(text_Locktime, lock.remaining, [this] { OnLockCountdownEnd(); }));
        if (go_lock)
            go_lock->set_active(true);
        ShowLabel(sp_adSpeedup);
        if (btn_addMutiple)
            btn_addMutiple->node()->set_active(false);
    } else {
        if (go_lock)
            go_lock->set_active(false);
        // A provisional label: the caller's UpdateSpinButtonState swaps it if the balance is too
        // low for the smallest bet.
        ShowLabel(sp_spin);
    }
}

void MG_GamePanel_Slots::OnLockCountdownEnd() {
    CheckIsLock();
    // A lock that ran out by itself brings the multiple button and the right label back at once.
    UpdateSpinButtonState(MG_SaveManager::Gold());
}

// ---------------------------------------------------------------------------------------------
// The spin

void MG_GamePanel_Slots::BeginSpin(int bet, bool spendBet) {
    // Without a manager these defaults stand, and the spin runs as a loss with nothing charged.
    int num = 0;
    RewardType rolled = RewardType::Null;
    if (auto* m = Manager()) {
        // The result is fixed here and the reels only act it out. A free spin is rolled with its
        // bet just like a paid one, but spendBet keeps the gold from being taken.
        rolled = m->Random_SlotsReward(bet, num);
        if (spendBet)
            m->Add_Save_Gold(-bet);
    }
    rewardType = static_cast<int>(rolled);
    rewardNum = num;
    m_spin = start_routine(StartSpin());
}

// Cleans up after a spin whose routine was ended before its last lines ran. Otherwise isSpining
// would stay true and block the button, the sound would play on and canChangeGame would stay
// false.
void MG_GamePanel_Slots::on_disable() {
    if (!isSpining || m_spin.is_running())
        return; // only disabled: the spin goes on
    isSpining = false;
    if (m_spinSound)
        m_spinSound->stop();
    m_spinSound = nullptr;
    if (auto* m = Manager())
        m->canChangeGame = true;
}

// Takes the prize from rewardType and rewardNum, which BeginSpin has to set first, and carries the
// spin from the first reel movement to the payout.
engine::Routine MG_GamePanel_Slots::StartSpin() {
    if (auto* m = Manager()) {
        m->SendAdjustSlotsEvent();
        m->canChangeGame = false;
    }
    auto stops = MG_SlotsReelTable::StopsFor(static_cast<RewardType>(rewardType));
    if (!stops) {
        // A kind the strip cannot show pays nothing; the reels show a loss and the machine goes on.
        rewardType = static_cast<int>(RewardType::Null);
        // rewardType was changed along with the stops, so the payout matches what the reels show.
        stops = MG_SlotsReelTable::StopsFor(RewardType::Null);
    }
    m_reels.Start(ReelImages(), *stops, finalOffsetX, "MG_GamePanel_Slots");
    stop_routine(m_light);
    m_light = start_routine(AutoShiningLight());
    m_spinSound = MG_Manager::Play_SpinSlots();

    co_await engine::next_frame();
    // Step is given the real time since the last frame and returns true once the reels have come
    // to rest, so the loop runs one step a frame until then.
    while (!m_reels.Step(engine::time().unscaled_delta_time()))
        co_await engine::next_frame();

    if (m_spinSound)
        m_spinSound->stop();
    m_spinSound = nullptr;
    // The lights keep flashing during this half second, so the player sees the result before the
    // reward appears.
    co_await engine::wait_realtime(PauseAfterStop);
    stop_routine(m_light);
    PresentReward();

    co_await engine::next_frame();
    // Only now can the lock show itself: the spin was counted at its start, but the machine stays
    // as it was until the prize has been presented.
    CheckIsLock();
    UpdateSpinButtonState(MG_SaveManager::Gold());
    // Released after the lock and the button are up to date, so the next press meets the new
    // state.
    isSpining = false;
    if (auto* m = Manager())
        m->canChangeGame = true;
}

// Swaps the two light pictures every 0.1 seconds, a full cycle in 0.2. It has no end of its own
// and runs until StartSpin stops m_light.
engine::Routine MG_GamePanel_Slots::AutoShiningLight() {
    bool a = true;
    while (true) {
        if (img_Light && sp_LightA && sp_LightB)
            img_Light->set_sprite(a ? sp_LightA : sp_LightB);
        a = !a;
        co_await engine::wait_realtime(LightInterval);
    }
}

// Hands over the stored result, losses included; what each kind pays is left to MG_SlotsPayout.
void MG_GamePanel_Slots::PresentReward() {
    if (MG_Manager* m = Manager())
        MG_SlotsPayout::Pay(*m, static_cast<RewardType>(rewardType), rewardNum);
}

} // namespace VevozuVuzeve::UI
