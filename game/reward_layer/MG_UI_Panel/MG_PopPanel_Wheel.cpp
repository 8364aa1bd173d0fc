/*
 * Runs the prize wheel, whose single button either starts a spin or, while a video lock is on,
 * asks for the unlocking video. A spin rolls its segment first, then takes a ticket, turns the
 * wheel to that segment and opens the matching reward panel, with an interstitial in between after
 * some spins. rewardIndex carries the roll from the click to the payout, and isRotating blocks new
 * spins and the close button until then. CheckLock decides what the button offers; it runs at each
 * opening, after each payout, after an unlock and when a countdown ends.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Wheel.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_MenuFlyTarget.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_PopRewardPanel_RewardType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Other/MG_HourLock.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VevozuVuzeve::UI {

using GameConfig::MG_Wheel_RewardType;
using Save::MG_SaveManager;

namespace {

// The hook may be unset, so it is tested before the call.
void SetPlinkoDroppable(bool on) {
    if (MG_MenuPanel::PlinkoSetDroppable)
        MG_MenuPanel::PlinkoSetDroppable(on);
}

// fmod keeps the sign of its input, so negative angles get a full turn added: -450 becomes -90 and
// then 270.
float Normalized(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0)
        a += 360.0f;
    return a;
}

// The frame time the spin steps by.
float SpinStep() {
    // A long frame counts as MaxSpinStep at most, so the wheel does not leap after a stall; the
    // spin then takes longer in real time.
    return std::min(engine::time().unscaled_delta_time(), MG_PopPanel_Wheel::MaxSpinStep);
}

} // namespace

void MG_PopPanel_Wheel::load_fields(engine::FieldReader& fields) {
    img_AllIcons = fields.get_component_list<engine::Image>("img_AllIcons");
    text_AllTexts = fields.get_component_list<engine::Text>("text_AllTexts");
    rect_wheel = RequiredNode(fields, "rect_wheel");
    go_lock = RequiredNode(fields, "go_lock");
    go_adicon = RequiredNode(fields, "go_adicon");
    img_midhandle = RequiredComponent<engine::Image>(fields, "img_midhandle");
    text_locktime = RequiredComponent<engine::Text>(fields, "text_locktime");
    text_wheelticket = RequiredComponent<engine::Text>(fields, "text_wheelticket");
    text_speedup = RequiredComponent<engine::Text>(fields, "text_speedup");
    rect_speedup = RequiredNode(fields, "rect_speedup");
    btn_Speedup = RequiredComponent<engine::Button>(fields, "btn_Speedup");
    btn_Close = RequiredComponent<engine::Button>(fields, "btn_Close");
    // The lights, the hint and the two button sprites are optional, and the code tests them before
    // use. The required parts above are used without such tests.
    trans_lights = fields.get_node("trans_lights");
    text_lockhint = fields.get_component<engine::Text>("text_lockhint");
    sp_spinButton = fields.get_sprite("sp_spinButton");
    sp_videoButton = fields.get_sprite("sp_videoButton");
}

void MG_PopPanel_Wheel::on_created() {
    MG_UIBase::on_created();
    btn_Close->on_click = [this] { OnCloseClick(); };
    btn_Speedup->on_click = [this] { OnSpinClick(); };

    MG_UIManager* ui = MG_UIManager::Instance;
    // Enters the ticket text of this panel as the menu's fly target for wheel tickets.
    if (ui && ui->MenuPanel)
        ui->MenuPanel->dic_flytarget_transform[MG_MenuFlyTarget::WheelTicket] = text_wheelticket->node();

    const engine::SpriteAtlas* atlas =
        ui ? ui->GetSpriteAtlas(static_cast<int>(MG_PopPanelType::WheelPanel)) : nullptr;
    // Sprite names are built from the names of the reward types, so a new type before TypeNum also
    // needs an atlas sprite with the matching name.
    for (int t = 0; t < static_cast<int>(MG_Wheel_RewardType::TypeNum); ++t) {
        const auto type = static_cast<MG_Wheel_RewardType>(t);
        dic_type_sprite[type] =
            atlas ? atlas->get_sprite("MG_Sprite_Wheel_" + std::string(GameConfig::ToName(type))) : nullptr;
    }

    // The call returns the types and fills _Wheel_RewardNums through its argument. Both lists, the
    // icons and the texts are indexed by the same segment number.
    if (MG_Manager::Instance)
        _Wheel_RewardTypes = MG_Manager::Instance->Get_Config_WheelReward(_Wheel_RewardNums);
    // An empty configuration counts as a mismatch too. The icons and texts then stay as the layout
    // draws them.
    m_configMatched = !_Wheel_RewardTypes.empty() && img_AllIcons.size() == _Wheel_RewardTypes.size() &&
                      text_AllTexts.size() == _Wheel_RewardTypes.size() &&
                      _Wheel_RewardNums.size() == _Wheel_RewardTypes.size();
    if (!m_configMatched) {
        engine::log_error(ConfigMismatchError);
    } else {
        for (std::size_t i = 0; i < _Wheel_RewardTypes.size(); ++i) {
            if (img_AllIcons[i])
                img_AllIcons[i]->set_sprite(dic_type_sprite[_Wheel_RewardTypes[i]]);
            if (text_AllTexts[i])
                text_AllTexts[i]->set_text("x" + GetShowNumString(_Wheel_RewardNums[i]));
        }
    }
    SetMidhandle(0);
    if (trans_lights)
        start_routine(ChaseLights());
}

// ---------------------------------------------------------------------------------------------
// Texts

std::string MG_PopPanel_Wheel::GetShowNumString(int num) {
    // The comma goes in front of the last three digits, so 2000 reads "2,000" and 150000 reads
    // "150,000". Outside 1000 to 999999 the digits stay plain.
    std::string digits = std::to_string(num);
    if (num >= 1000 && num <= 999999)
        digits.insert(digits.size() - 3, ",");
    return digits;
}

// The wheel angle at which a segment is the winning one. Segment 0 rests at 270, which is -90
// brought into one turn, and each further segment lies SegmentDegrees lower.
float MG_PopPanel_Wheel::TargetAngle(int index) {
    return Normalized(-SegmentDegrees * static_cast<float>(index) - 90.0f);
}

// The short signed way between two angles, positive when the angle has to grow. From 350 to 10 the
// raw difference of -340 becomes 20, and from 10 to 350 it becomes -20.
float MG_PopPanel_Wheel::WrapDifference(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return d;
}

void MG_PopPanel_Wheel::UpdateWheelTicketShow() {
    text_wheelticket->set_text(TicketPrefix + std::to_string(MG_SaveManager::WheelTickets()));
}

void MG_PopPanel_Wheel::SetMidhandle(float alpha) {
    img_midhandle->set_color({1, 1, 1, alpha});
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

engine::Routine MG_PopPanel_Wheel::OnEnter() {
    BeginOpening();
    SetPlinkoDroppable(false);
    // During a spin, RotateToReward controls the flashing handle, so an opening must not hide it
    // then.
    if (!isRotating)
        SetMidhandle(0);
    UpdateWheelTicketShow();
    CheckLock();
    co_await MG_PopAnimation::Open(*this);
}

engine::Routine MG_PopPanel_Wheel::OnExit() {
    EndOpening();
    clickTime = 0;
    SetPlinkoDroppable(true);
    co_await MG_PopAnimation::Close(*this);
    if (MG_UIManager::Instance)
        MG_UIManager::Instance->UpdateWheelRP();
}

void MG_PopPanel_Wheel::OnPause() {
    btn_Close->node()->set_active(false);
}

void MG_PopPanel_Wheel::OnResume() {
    btn_Close->node()->set_active(true);
}

void MG_PopPanel_Wheel::OnCloseClick() {
    MG_Manager::Play_ButtonClick();
    // isRotating stays true until the reward is handed over, so this button cannot close the panel
    // between the ticket and its prize.
    if (!isRotating)
        Close();
}

// ---------------------------------------------------------------------------------------------
// Spinning

void MG_PopPanel_Wheel::OnSpinClick() {
    MG_Manager::Play_ButtonClick();
    MG_Manager* manager = MG_Manager::Instance;
    if (isRotating || !manager)
        return;
    // Tested before the tickets: under a video lock the press asks for the video and costs no
    // ticket.
    if (isAdLock) {
        ++clickTime;
        // Unlocking twice changes nothing, so a video that pays late still opens the wheel.
        MG_Manager::ShowRV(
            [self = engine::ComponentRef<MG_PopPanel_Wheel>(this)] {
                // The answer may come after this component is gone, so the reference is tested
                // before it is used.
                if (self)
                    self->AdCallback();
            },
            clickTime, UnlockVideoDes);
        return;
    }
    // CheckLock hides the button when there are no tickets; a press that still gets here closes
    // the panel instead of spinning.
    if (MG_SaveManager::WheelTickets() <= 0) {
        Close();
        return;
    }
    // The roll comes first: a roll that finds nothing must not cost a ticket or leave the wheel
    // turning. The spin count still excludes this spin, so a segment forced for spin p + 1 wins.
    const int index = manager->Random_WheelReward();
    // Leaves isRotating false and the tickets untouched, so the player can press again.
    if (index < 0 || index >= static_cast<int>(_Wheel_RewardTypes.size())) {
        engine::log_error(NoRollError);
        rewardIndex = -1;
        return;
    }
    isRotating = true;
    manager->SendAdjustWheelEvent();
    // Has to be set before the routine starts, because RotateToReward works out its target from
    // it.
    rewardIndex = index;
    manager->Add_Save_WheelTickets(-1);
    m_rotation = start_routine(RotateToReward());
}

// Plays one spin in four parts: steady turning for SpinSeconds, a jump to the rolled segment, an
// overshoot that swings back to it, and a flashing handle. The prize was fixed before the routine
// began, so the motion has no influence on it.
engine::Routine MG_PopPanel_Wheel::RotateToReward() {
    SetMidhandle(0);
    const float target = TargetAngle(rewardIndex);
    float time = SpinSeconds;
    float backSpeed = BackSpeedStart;
    m_spinSound = MG_Manager::Play_SpinSlots();

    while (time > 0) {
        const float dt = SpinStep();
        time -= dt;
        rect_wheel->set_local_rotation(Normalized(rect_wheel->local_rotation() - SpinSpeed * dt));
        co_await engine::next_frame();
    }

    // Set on the target, then overshoot clockwise while slowing down, then come back. The stop is
    // found from the signed way round to the target, so the segment at 0 degrees stops as surely as
    // any other, and a step that jumps across the target stops there instead of running on.
    rect_wheel->set_local_rotation(target);
    bool goingBack = false;
    while (true) {
        co_await engine::next_frame();
        const float dt = SpinStep();
        if (!goingBack) {
            // The speed drops by a fixed amount on each frame. The frame in which it is no longer
            // above zero already takes the first step of the way back.
            backSpeed -= BackSlowdown;
            if (backSpeed > 0) {
                rect_wheel->set_local_rotation(Normalized(rect_wheel->local_rotation() - backSpeed * dt));
                continue;
            }
            goingBack = true;
        }
        backSpeed += BackSpeedup;
        // On the way back the target lies ahead, so the difference is positive and shrinks. With
        // the target at 0 and the wheel at 350, before is 10; a step of 15 degrees gives after as
        // -5, which counts as crossed. The limit of 180 keeps a jump from one end of the
        // difference range to the other, such as 179 to -179, from counting.
        const float before = WrapDifference(rect_wheel->local_rotation(), target);
        rect_wheel->set_local_rotation(Normalized(rect_wheel->local_rotation() + backSpeed * dt));
        const float after = WrapDifference(rect_wheel->local_rotation(), target);
        const bool crossed = before > 0 && after <= 0 && before - after < 180.0f;
        if (std::fabs(after) <= StopWindow || crossed)
            break;
    }
    // The loop ends close to the target or just past it, so the wheel is set on it exactly.
    rect_wheel->set_local_rotation(target);
    StopSpinSound();

    // On, off and on again; the handle then stays lit until the next spin or the next opening
    // hides it.
    SetMidhandle(1);
    co_await engine::wait_seconds(FlashSeconds);
    SetMidhandle(0);
    co_await engine::wait_seconds(FlashSeconds);
    SetMidhandle(1);
    co_await engine::wait_seconds(FlashSeconds);

    // An odd play total pays at once and an even one shows an interstitial first: total 3 pays
    // directly, total 4 goes through the ad. Both ways end in the same callback.
    if (MG_SaveManager::WheelTotalPlayTimes() % 2 != 0)
        OnIntersititialCallback();
    else
        MG_Manager::ShowIV(
            [self = engine::ComponentRef<MG_PopPanel_Wheel>(this)] {
                if (self)
                    self->OnIntersititialCallback();
            },
            InterstitialDes);
}

void MG_PopPanel_Wheel::StopSpinSound() {
    if (m_spinSound)
        m_spinSound->stop();
    // Cleared so that a later call does not stop the same sound again.
    m_spinSound = nullptr;
}

void MG_PopPanel_Wheel::OnIntersititialCallback() {
    // Taking the index and leaving -1 in one step makes each roll pay at most once, however often
    // the callback comes.
    const int index = std::exchange(rewardIndex, -1);
    MG_Manager* manager = MG_Manager::Instance;
    if (index < 0 || index >= static_cast<int>(_Wheel_RewardTypes.size()) || !manager) {
        // Paid already (a second answer of the same interstitial) or never rolled.
        isRotating = false;
        return;
    }
    const int amount = _Wheel_RewardNums[index];
    // Each prize opens its panel with a multiple of 1. Gift is the exception: it goes to the extra
    // reward roll and does not use the amount. TypeNum only marks the end of the list and pays
    // nothing.
    switch (_Wheel_RewardTypes[index]) {
    case MG_Wheel_RewardType::Gold:
        manager->Show_MostRewardPanel(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, amount, 1);
        break;
    case MG_Wheel_RewardType::Cash:
        manager->Show_CashRewardPanel(MG_RewardPanelType::AdClaim, amount, 1);
        break;
    case MG_Wheel_RewardType::Scratch:
        manager->Show_MostRewardPanel(MG_RewardPanelType::AdDouble, MG_RewardType::ScratchTicket, amount, 1);
        break;
    case MG_Wheel_RewardType::Gift:
        manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
        break;
    case MG_Wheel_RewardType::Amazon:
        manager->Show_MostRewardPanel(MG_RewardPanelType::AdClaim, MG_RewardType::Amazon, amount, 1);
        break;
    case MG_Wheel_RewardType::WheelTicket:
        manager->Show_MostRewardPanel(MG_RewardPanelType::AdDouble, MG_RewardType::WheelTicket, amount, 1);
        break;
    case MG_Wheel_RewardType::TypeNum:
        break;
    }
    // The finished spin may have used the last ticket or brought a video lock, so the button is
    // worked out anew before the next press.
    CheckLock();
    isRotating = false;
}

engine::Routine MG_PopPanel_Wheel::ChaseLights() {
    while (true) {
        // The pause is chosen anew for each step, so the lights step five times as fast during a
        // spin; a pause that has begun still runs to its end.
        co_await engine::wait_realtime(isRotating ? 0.08 : 0.4);
        trans_lights->set_local_rotation(Normalized(trans_lights->local_rotation() + LightsStepDegrees));
    }
}

// ---------------------------------------------------------------------------------------------
// Locks

void MG_PopPanel_Wheel::CheckLock() {
    const engine::DateTime now = engine::local_clock().now();
    // Stopped before a new one can start, so that two countdowns never write to the same time
    // text.
    stop_routine(m_countdown);
    auto recheck = [this] { CheckLock(); };
    UpdateWheelTicketShow(); // a lock that ends with the day also brings the day's tickets
    if (MG_SaveManager::WheelTickets() <= 0) {
        // Shut until the tickets come back with the new day: the countdown runs to midnight, so
        // the check after it finds the new day (a countdown to 23:59:59 would end a second early).
        btn_Speedup->node()->set_active(false);
        go_lock->set_active(true);
        if (text_lockhint)
            text_lockhint->set_text(TicketLockHint);
        m_countdown =
            start_routine(MG_HourLock::Countdown(text_locktime, MG_HourLock::SecondsToMidnight(now), recheck));
        return;
    }
    // Undoes the hiding done by the ticket lock, for instance after midnight.
    btn_Speedup->node()->set_active(true);
    const int n = MG_SaveManager::WheelTotalPlayTimes();
    const MG_HourLock::PlayLock lock = MG_HourLock::CheckPlayLock(
        n, MG_SaveManager::WheelLockTimeIndex(),
        MG_SaveManager::StoredDate(MG_SaveManager::Save_WheelLockDate_Key), now, SpinsPerLock);
    // A lock that begins with this check is stored with its play total and start time, the two
    // values that the next call of CheckPlayLock is given.
    if (lock.started) {
        MG_SaveManager::set_WheelLockTimeIndex(n);
        MG_SaveManager::set_WheelLastLockDate(now);
    }
    isAdLock = lock.locked;
    if (isAdLock)
        m_countdown = start_routine(MG_HourLock::Countdown(text_locktime, lock.remaining, recheck));

    go_lock->set_active(isAdLock);
    go_adicon->set_active(isAdLock);
    if (text_lockhint)
        text_lockhint->set_text(VideoLockHint);
    text_speedup->set_text(isAdLock ? LockedLabel : SpinLabel);
    rect_speedup->set_local_position({isAdLock ? LockedLabelX : 0.0f, LabelY, 0.0f});
    if (auto* face = btn_Speedup->node()->get_component<engine::Image>()) {
        // Without the matching sprite the button keeps the picture it has, which may be the one of
        // the other state.
        if (const engine::Sprite* sprite = isAdLock ? sp_videoButton : sp_spinButton)
            face->set_sprite(sprite);
    }
}

// ---------------------------------------------------------------------------------------------
// Video unlock

void MG_PopPanel_Wheel::AdCallback() {
    clickTime = 0;
    if (!isAdLock)
        return; // a second answer of the same video: the wheel is open already
    // Moves the start of the lock one second further back than its full length, so its time has
    // run out when CheckLock looks at it. The stored play total is left as it is.
    MG_SaveManager::set_WheelLastLockDate(
        engine::local_clock().now().add_seconds(-(MG_HourLock::LockSeconds + 1)));
    stop_routine(m_countdown);
    CheckLock();
}

} // namespace VevozuVuzeve::UI
