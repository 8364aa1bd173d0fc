/*
 * Runs the reward layer's start-up and then serves as the one place where panels change balances,
 * open reward pop-ups and ask for sprites, ads and sounds. on_created sets the shared pointers,
 * then loads the configuration and the audio. Balances live in the save store, not here: a change
 * reads the old value, adds with saturation, writes it back and then refreshes the counters or
 * starts the particles. Pop-ups get their data through member fields that are filled just before
 * the panel is asked to open. UI calls are skipped while no UI manager exists, so the stored value
 * changes even when nothing can show it.
 */
#include "reward_layer/MG_Manager.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteAtlas.h"
#include "reward_layer/MG_AdService.h"
#include "reward_layer/MG_AudioService.h"
#include "reward_layer/MG_GameConfig/MG_ConfigReader.h"
#include "reward_layer/MG_GameConfig/MG_ConfigValidator.h"
#include "reward_layer/MG_ParticleBurst.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Tips.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace VevozuVuzeve {

using Save::MG_SaveManager;
using UI::MG_UIManager;

MG_Manager* MG_Manager::Instance = nullptr;

namespace {

constexpr int kTargetFrameRate = 60;

// old + value without overflow; the store's own rules clamp the result further.
int Sum(int old, int value) {
    // The addition is done in 64 bits, since two ints cannot overflow there: 2147483600 + 100
    // gives 2147483700, which is above the int limit, so 2147483647 is returned.
    const std::int64_t sum = static_cast<std::int64_t>(old) + value;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// May be null, so callers test the result before using it. The pointer is read again on each call
// rather than kept.
MG_UIManager* UIManager() {
    return MG_UIManager::Instance;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Boot

void MG_Manager::load_fields(engine::FieldReader& fields) {
    // These references come from the scene and may stay null: Play_Effect and Show_PopTipsPanel
    // test theirs before use.
    READ_FIELD(fields, MG_Fly);
    READ_FIELD(fields, ps_effectL);
    READ_FIELD(fields, ps_effectR);
    READ_FIELD(fields, _Tips);
}

// The order matters: Instance and the UI manager are in place before the configuration and audio
// steps, and a failure in a later step is logged without undoing the earlier ones.
void MG_Manager::on_created() {
    Instance = this;
    engine::time().set_target_frame_rate(kTargetFrameRate);

    auto* ui = node()->add_component<MG_UIManager>();
    // The roots are found by position, not by name, so reordering the children of this node in the
    // scene would attach panels to the wrong parent. Index 0 is not used here.
    ui->GamePanelRoot = node()->child(1);
    ui->MenuPanelRoot = node()->child(2);
    ui->PopPanelRoot = node()->child(3);
    if (!ui->GamePanelRoot || !ui->MenuPanelRoot || !ui->PopPanelRoot)
        engine::log_error(
            "Create MG_UIManager Error : '{}' needs children 1, 2 and 3 (game panels, menu, pop-ups); "
            "it has {}.",
            node()->name(), node()->child_count());
    // Published after the roots are assigned, so code that goes through the shared pointer finds
    // them filled in. A missing root is logged above but does not stop the boot.
    MG_UIManager::Instance = ui;

    LoadConfig();

    Audio::MG_AudioService* audio = Audio::MG_AudioService::AddTo(*node());
    engine::Node* audioRoot = node()->find_child("MG_AudioRoot");
    // A missing audio root costs no sound: the node itself takes its place, so Init never gets a
    // null parent.
    if (!audioRoot) {
        engine::log_error(
            "Create MG_AudioManager Error : '{}' has no child MG_AudioRoot; the players go on it instead.",
            node()->name());
        audioRoot = node();
    }
    audio->Init(audioRoot);
}

// A configuration that cannot be read or breaks a rule is not used at all: the rolls then log and
// return neutral results instead of drawing from half-filled tables.
void MG_Manager::LoadConfig() {
    const std::string path(GameConfig::MG_Config_ResourcePath);
    const nlohmann::json* json = engine::resources().load_json(path);
    // Returning early leaves the optional MG_Config empty, which is how the rest of the layer can
    // tell that there is no usable configuration.
    if (!json) {
        engine::log_error("Load MG_Config Error : {} could not be loaded.", path);
        return;
    }
    GameConfig::ConfigReadResult read = GameConfig::ReadConfig(*json);
    std::vector<GameConfig::ConfigProblem> problems = std::move(read.problems);
    // The rules are checked after a clean read only; otherwise fields that could not be read would
    // be reported a second time as broken rules.
    if (problems.empty())
        problems = GameConfig::ValidateConfig(read.config);
    if (!problems.empty()) {
        // All problems are logged, not just the first, so that a faulty file can be corrected in
        // one pass.
        for (const auto& problem : problems)
            engine::log_error("Load MG_Config Error : {}: {}", path, problem.text());
        engine::log_error("Load MG_Config Error : {} has {} problem(s); the configuration is not used.", path,
                          problems.size());
        return;
    }
    MG_Config = std::move(read.config);
}

void MG_Manager::on_destroyed() {
    // The test keeps a newer manager that has already taken over Instance from being cleared when
    // an older one is destroyed.
    if (Instance == this)
        Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool MG_Manager::Get_Save_PackB() {
    return MG_SaveManager::PackB();
}
int MG_Manager::Get_Save_Gold() {
    return MG_SaveManager::Gold();
}
int MG_Manager::Get_Save_Cash() {
    return MG_SaveManager::Cash();
}
int MG_Manager::Get_Save_DiceLife() {
    return MG_SaveManager::DiceLife();
}
int MG_Manager::Get_Save_ScratchTicket() {
    return MG_SaveManager::ScratchTickets();
}
int MG_Manager::Get_Save_WheelTickets() {
    return MG_SaveManager::WheelTickets();
}
// The store keeps this balance as DiceToken; Add_Save_Amazon changes the same value.
int MG_Manager::Get_Save_Amazon() {
    return MG_SaveManager::DiceToken();
}
int MG_Manager::Get_Save_777() {
    return MG_SaveManager::SpecialToken_777();
}
int MG_Manager::Get_Save_Fruits() {
    return MG_SaveManager::SpecialToken_Fruits();
}
int MG_Manager::Get_Save_Diamond() {
    return MG_SaveManager::Diamond();
}
int MG_Manager::Get_Save_DiceTotalTimes() {
    return MG_SaveManager::DiceTotalPlayTimes();
}
int MG_Manager::Get_Save_ScratchTotalTimes() {
    return MG_SaveManager::ScratchTotalPlayTimes();
}
int MG_Manager::Get_Save_SlotsTotalTimes() {
    return MG_SaveManager::SlotsTotalPlayTimes();
}
int MG_Manager::Get_Save_WheelTotalTimes() {
    return MG_SaveManager::WheelTotalPlayTimes();
}
int MG_Manager::Get_Save_TotalTimes() {
    return MG_SaveManager::TotalPlayTimes();
}
int MG_Manager::Get_Save_NextSignDay() {
    return MG_SaveManager::LastSignDay();
}

// ---------------------------------------------------------------------------------------------
// Changes. Decreases refresh the counters at once; gains are shown when the reward flight lands,
// so here they only play the particle effect.

void MG_Manager::Add_Save_Gold(int value) {
    // The button update reads the balance back from the store instead of using the computed sum,
    // because the store may clamp it. It runs for gains too, although the gold text then waits for
    // the reward flight.
    MG_SaveManager::set_Gold(Sum(MG_SaveManager::Gold(), value));
    auto* ui = UIManager();
    if (value < 0 && ui)
        ui->UpdateMenuPanel_GoldText();
    if (ui)
        ui->UpdateSlotsSpinButton(MG_SaveManager::Gold());
    if (value > 0)
        Play_Effect();
}

// Unlike Add_Save_Gold, this shows a gain at once and plays no particles; it does not touch the
// slots spin button either.
void MG_Manager::Add_Save_Gold_Plinko(int value) {
    MG_SaveManager::set_Gold(Sum(MG_SaveManager::Gold(), value));
    if (auto* ui = UIManager())
        ui->UpdateMenuPanel_GoldText();
}

// The amount is in cents, the unit Get_CashShowText expects. A zero value neither refreshes the
// text nor plays the effect.
void MG_Manager::Add_Save_Cash(int value) {
    MG_SaveManager::set_Cash(Sum(MG_SaveManager::Cash(), value));
    if (value < 0) {
        if (auto* ui = UIManager())
            ui->UpdateMenuPanel_CashText();
    }
    if (value > 0)
        Play_Effect();
}

void MG_Manager::Add_Save_Cash_Plinko(int value) {
    MG_SaveManager::set_Cash(Sum(MG_SaveManager::Cash(), value));
    if (auto* ui = UIManager())
        ui->UpdateMenuPanel_CashText();
}

// Spending doubles as the play counter: a value of -1 lowers the energy by 1 and raises the total
// dice plays by 1. Gains leave the counter alone and, unlike gold or cash, play no effect.
void MG_Manager::Add_Save_DiceLife(int value) {
    MG_SaveManager::set_DiceLife(Sum(MG_SaveManager::DiceLife(), value));
    if (value < 0)
        Add_Save_DiceTotalTimes(-value);
    if (auto* ui = UIManager())
        ui->UpdateDicePanel_DiceLifeText();
}

// Reached through Add_Save_DiceLife when energy is spent. The guide test reads the total after the
// write, so the roll that brings it to 3 already makes the guide due.
void MG_Manager::Add_Save_DiceTotalTimes(int value) {
    MG_SaveManager::set_DiceTotalPlayTimes(Sum(MG_SaveManager::DiceTotalPlayTimes(), value));
    // The dice guide is due from the third roll on, until the menu has shown it once.
    if (MG_SaveManager::DiceTotalPlayTimes() >= 3 && !MG_SaveManager::GuidDice())
        next_GuidType = MG_Guid_Type::DiceGuid;
}

void MG_Manager::Add_Save_ScratchTicket(int value) {
    MG_SaveManager::set_ScratchTickets(Sum(MG_SaveManager::ScratchTickets(), value));
    if (value < 0) {
        if (auto* ui = UIManager())
            ui->Update_ScratchTicketText();
        // The sign is flipped because the counter grows while the tickets shrink: using 2 tickets
        // passes -2 here and adds 2 plays.
        Add_Save_ScratchTotalTimes(-value);
    }
    if (value > 0)
        Play_Effect();
}

void MG_Manager::Add_Save_ScratchTotalTimes(int value) {
    MG_SaveManager::set_ScratchTotalPlayTimes(Sum(MG_SaveManager::ScratchTotalPlayTimes(), value));
}

// Spent tickets count as wheel plays, in the same way as scratch tickets; a gain plays the effect
// and leaves the ticket text to be refreshed later.
void MG_Manager::Add_Save_WheelTickets(int value) {
    MG_SaveManager::set_WheelTickets(Sum(MG_SaveManager::WheelTickets(), value));
    if (value < 0) {
        Add_Save_WheelTotalTimes(-value);
        if (auto* ui = UIManager())
            ui->UpdateWheelTicketText();
    }
    if (value > 0)
        Play_Effect();
}

void MG_Manager::Add_Save_WheelTotalTimes(int value) {
    MG_SaveManager::set_WheelTotalPlayTimes(Sum(MG_SaveManager::WheelTotalPlayTimes(), value));
}

void MG_Manager::Add_Save_SlotsTotalTimes(int value) {
    MG_SaveManager::set_SlotsTotalPlayTimes(Sum(MG_SaveManager::SlotsTotalPlayTimes(), value));
}

// Two values are kept: the balance and the number of gains. A gain of 5 raises the balance by 5
// but GetAmazonTimes by 1.
void MG_Manager::Add_Save_Amazon(int value) {
    MG_SaveManager::set_DiceToken(Sum(MG_SaveManager::DiceToken(), value));
    if (value > 0) {
        Play_Effect();
        MG_SaveManager::set_GetAmazonTimes(Sum(MG_SaveManager::GetAmazonTimes(), 1));
    }
}

// Follows the pattern of Add_Save_Amazon, with its own balance and its own count of gains.
void MG_Manager::Add_Save_777(int value) {
    MG_SaveManager::set_SpecialToken_777(Sum(MG_SaveManager::SpecialToken_777(), value));
    if (value > 0) {
        Play_Effect();
        MG_SaveManager::set_Get777Times(Sum(MG_SaveManager::Get777Times(), 1));
    }
}

void MG_Manager::Add_Save_Fruits(int value) {
    MG_SaveManager::set_SpecialToken_Fruits(Sum(MG_SaveManager::SpecialToken_Fruits(), value));
    if (value > 0) {
        Play_Effect();
        MG_SaveManager::set_GetFruitsTimes(Sum(MG_SaveManager::GetFruitsTimes(), 1));
    }
}

void MG_Manager::Add_Save_Fruits_Plinko(int value) {
    MG_SaveManager::set_SpecialToken_Fruits(Sum(MG_SaveManager::SpecialToken_Fruits(), value));
    MG_SaveManager::set_GetFruitsTimes(Sum(MG_SaveManager::GetFruitsTimes(), 1));
    if (auto* ui = UIManager())
        ui->UpdateMenuPanel_SpecialTokenText();
}

// Zero counts as a decrease here, so a call with 0 refreshes the special token text without
// changing the balance.
void MG_Manager::Add_Save_Diamond(int value) {
    MG_SaveManager::set_Diamond(Sum(MG_SaveManager::Diamond(), value));
    if (value <= 0) {
        if (auto* ui = UIManager())
            ui->UpdateMenuPanel_SpecialTokenText();
    }
    if (value > 0)
        Play_Effect();
}

void MG_Manager::Add_Save_Diamond_Plinko(int value) {
    MG_SaveManager::set_Diamond(Sum(MG_SaveManager::Diamond(), value));
    if (auto* ui = UIManager())
        ui->UpdateMenuPanel_SpecialTokenText();
}

// Either side may be missing from the scene; the other one still plays.
void MG_Manager::Play_Effect() {
    if (ps_effectL)
        ps_effectL->Play();
    if (ps_effectR)
        ps_effectR->Play();
}

// ---------------------------------------------------------------------------------------------
// Other operations

void MG_Manager::Set_Save_isPackB() {
    // The early return makes the switch one-way and sends the event once per stored flag, however
    // often this is called. Nothing here sets the flag back to false.
    if (MG_SaveManager::PackB())
        return;
    MG_SaveManager::set_PackB(true);
    SendAdjustPackBEvent();
}

// True when today is a later calendar day than the last sign-in; the time of day is ignored. With
// a last date of 31 January and today 1 February of the same year, the months decide (2 > 1) and
// the day numbers are never compared.
bool MG_Manager::Get_Save_WetherSign() {
    const engine::DateTime today = engine::local_clock().now();
    const engine::DateTime last = MG_SaveManager::LastSignDate();
    // The first field that differs decides; only a later calendar day opens the sign-in.
    if (today.year != last.year)
        return today.year > last.year;
    if (today.month != last.month)
        return today.month > last.month;
    return today.day > last.day;
}

// Turns the time since the last recovery stamp into energy, one point per full interval. With an
// interval of 60 s and 150 s elapsed, 2 points are added, the stamp moves to 30 s ago and
// nextNeedseconds becomes 30. Calling it again at once therefore adds nothing twice.
int MG_Manager::Get_OfflineDiceLifeAndNextRevertTime(int& nextNeedseconds) {
    const engine::DateTime now = engine::local_clock().now();
    const std::int64_t elapsed = now.to_seconds() - MG_SaveManager::LastRevertEnergyDate().to_seconds();
    const std::int64_t per = MG_SaveManager::RevertDiceLifeTimePer;
    const std::int64_t minutes = elapsed / per;
    const std::int64_t rest = elapsed % per;
    // A clock set back gives negative minutes and lowers the energy; the store keeps it in 0..20.
    const std::int64_t life = static_cast<std::int64_t>(MG_SaveManager::DiceLife()) + minutes;
    MG_SaveManager::set_DiceLife(static_cast<int>(
        std::clamp<std::int64_t>(life, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    // The partly elapsed minute carries over to the next point.
    if (elapsed >= per)
        MG_SaveManager::set_LastRevertEnergyDate(now.add_seconds(-rest));
    nextNeedseconds = static_cast<int>(per - rest);
    // Read back from the store, since its limits may have cut the sum.
    return MG_SaveManager::DiceLife();
}

// Restarts the recovery interval from now, so a partly elapsed one is dropped, unlike in
// Get_OfflineDiceLifeAndNextRevertTime. It writes the store directly and leaves the energy text to
// the caller.
int MG_Manager::AddEnergyNatural(int value) {
    MG_SaveManager::set_DiceLife(Sum(MG_SaveManager::DiceLife(), value));
    MG_SaveManager::set_LastRevertEnergyDate(engine::local_clock().now());
    return MG_SaveManager::DiceLife();
}

// The hand-off fields must be filled before the panel is requested, because it reads them when it
// opens. There is one set of them, shared with Show_CashRewardPanel, so the latest call's values
// win.
void MG_Manager::Show_MostRewardPanel(MG_RewardPanelType _RewardPanelType, MG_RewardType _RewardType,
                                      int rewardNum, float rewardMutiple) {
    RewardPanelType = _RewardPanelType;
    RewardType = _RewardType;
    RewardNum = rewardNum;
    RewardMutiple = rewardMutiple;
    if (auto* ui = UIManager())
        ui->ShowPopPanelAsync(UI::MG_PopPanelType::MostRewardPanel);
}

// Same hand-off as Show_MostRewardPanel, with the reward type fixed to cash, so rewardNum is an
// amount in cents.
void MG_Manager::Show_CashRewardPanel(MG_RewardPanelType _RewardPanelType, int rewardNum,
                                      float rewardMutiple) {
    RewardPanelType = _RewardPanelType;
    RewardType = MG_RewardType::Cash;
    RewardNum = rewardNum;
    RewardMutiple = rewardMutiple;
    if (auto* ui = UIManager())
        ui->ShowPopPanelAsync(UI::MG_PopPanelType::CashRewardPanel);
}

void MG_Manager::Show_PopTipsPanel(const std::string& content, float time) {
    // Text and duration are stored before OnEnter so that the panel finds the new values; they
    // stay stored even when no panel is set.
    str_Tips = content;
    time_Tips = time;
    if (!_Tips) {
        engine::log_warning("Show MG_PopPanel_Tips Error : the start scene sets no tips panel.");
        return;
    }
    _Tips->OnEnter();
}

// Looks up in three stages: the per-type cache, then the atlas of the reward pop-up, fetched on
// first need, then the sprite by name. The result can be null, so callers must allow for that.
const engine::Sprite* MG_Manager::Get_RewardSprite(MG_RewardType _RewardType) {
    if (auto cached = dic_rewardType_sp.find(_RewardType); cached != dic_rewardType_sp.end())
        return cached->second;
    if (!rewardSA) {
        if (auto* ui = UIManager())
            rewardSA = ui->GetSpriteAtlas(static_cast<int>(UI::MG_PopPanelType::MostRewardPanel));
    }
    // The enumerator's text is part of the sprite name, so changing a text in ToName breaks the
    // lookup unless the atlas is renamed with it.
    const engine::Sprite* sprite =
        rewardSA ? rewardSA->get_sprite("MG_Sprite_Reward_" + ToName(_RewardType)) : nullptr;
    dic_rewardType_sp[_RewardType] = sprite;
    return sprite;
}

const engine::Sprite* MG_Manager::Get_GamePanelBg() {
    int index = MG_SaveManager::CurrentBgIndex();
    // The index comes from the save and must fit the four slots, 0..3. The fallback applies to
    // this call; the saved index is left as it is.
    if (index < 0 || index >= static_cast<int>(MG_GamePanel_BG.size())) {
        engine::log_warning("Get MG_GamePanel_BG Error : background index {} is out of range, 0 is used.",
                            index);
        index = 0;
    }
    // Loaded on first use and then kept in its slot. The index completes the resource name: 2 asks
    // for "MG_GamePanel_BG2". A failed load leaves the slot null, so the next call tries again.
    if (!MG_GamePanel_BG[index])
        MG_GamePanel_BG[index] =
            engine::resources().load_sprite("MG_GamePanel_BG:MG_GamePanel_BG" + std::to_string(index));
    return MG_GamePanel_BG[index];
}

// Works on the digits as text, which avoids floating-point rounding: 5 gives "0.05", 50 gives
// "0.50", 1234 gives "12.34" and -250 gives "2.50". A caller that needs a minus sign must add it.
std::string MG_Manager::Get_CashShowText(int cashValue) {
    // Cents shown with two decimals and no sign; the magnitude is taken in 64 bits so that the
    // smallest int has one too.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(cashValue)));
    if (digits.size() == 1)
        return "0.0" + digits;
    if (digits.size() == 2)
        return "0." + digits;
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

void MG_Manager::ShowMenuPanel() {
    if (auto* ui = UIManager())
        ui->ShowMenuPanel();
}

// Forwards to whichever ad service is current and passes on its answer; the callback is moved, so
// the service becomes its owner.
bool MG_Manager::ShowRV(std::function<void()> callback, int clickTime, std::string des) {
    return MG_AdService::Current().ShowRV(std::move(callback), clickTime, std::move(des));
}

void MG_Manager::ShowIV(std::function<void()> callback, std::string des) {
    MG_AdService::Current().ShowIV(std::move(callback), std::move(des));
}

namespace {

// Shared by the Play_ functions below, which can be called at any time: without an audio service
// they return null, so callers must test the player before using it.
engine::AudioPlayer* PlaySound(Audio::MG_PlayAudioType type, bool loop) {
    Audio::MG_AudioService* audio = Audio::MG_AudioService::Current();
    if (!audio)
        return nullptr; // before boot: silence
    return loop ? audio->PlayLoop(type) : audio->PlayOneShot(type);
}

} // namespace

engine::AudioPlayer* MG_Manager::Play_ButtonClick() {
    return PlaySound(Audio::MG_PlayAudioType::Button, false);
}
engine::AudioPlayer* MG_Manager::Play_SpinDice() {
    return PlaySound(Audio::MG_PlayAudioType::SpinDice, false);
}
engine::AudioPlayer* MG_Manager::Play_FlyOver() {
    return PlaySound(Audio::MG_PlayAudioType::Fly, false);
}
// The one sound here that takes the loop path; the returned player is the caller's handle on it.
engine::AudioPlayer* MG_Manager::Play_SpinSlots() {
    return PlaySound(Audio::MG_PlayAudioType::SpinSlots, true);
}

} // namespace VevozuVuzeve
