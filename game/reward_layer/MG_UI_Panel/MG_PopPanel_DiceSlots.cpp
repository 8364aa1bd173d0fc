/*
 * Runs a slot machine pop-up whose result is settled by Roll before a reel moves, so StartSpin
 * only acts out what rewardNum already says. OnEnter grants one free spin; after that needAd sends
 * each accepted press through a video, whose callback starts the same Roll and StartSpin pair. A
 * loss hands control back and fades in the decline text, while a win closes the panel and passes
 * the amount to a reward pop-up. isSpining is the lock shared by the buttons and the video
 * callback, and it also tells OnExit that the panel closed on a win.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_DiceSlots.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Other/MG_Slots_ButtonAnimation.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

#include <cmath>
#include <vector>

namespace VevozuVuzeve::UI {

namespace {

// Local positions between which the two callbacks given to _ButtonAnimation move the spin label,
// 26 units apart in y.
constexpr engine::Vec3 LabelDown{0, -11, 0};
constexpr engine::Vec3 LabelUp{0, 15, 0};

// Keeps the table's order and includes the seven, so PickLossStops is offered all ten offsets.
std::vector<float> StripOffsets() {
    std::vector<float> offsets;
    for (const auto& [name, offset] : MG_PopPanel_DiceSlots::dic_name_offsetY)
        offsets.push_back(offset);
    return offsets;
}

} // namespace

std::optional<float> MG_PopPanel_DiceSlots::OffsetOf(std::string_view name) {
    for (const auto& [symbol, offset] : dic_name_offsetY)
        if (symbol == name)
            return offset;
    return std::nullopt;
}

// Gold 3000 has no entry: the loop passes over 5000 and 10000, takes 1000 and keeps it over 500,
// giving Gold1000. Cash 3 lies under every cash entry, so below stays -1 and smallest gives Cash5.
std::string MG_PopPanel_DiceSlots::SymbolFor(bool isGold, int amount, bool& exact) {
    const std::string kind = isGold ? "Gold" : "Cash";
    const std::string key = kind + std::to_string(amount);
    exact = OffsetOf(key).has_value();
    if (exact)
        return key;
    int below = -1;
    int smallest = -1;
    for (const auto& [symbol, offset] : dic_name_offsetY) {
        // Skips the other kind and also the 7, whose one-character name would make the substr
        // below throw.
        if (symbol.rfind(kind, 0) != 0)
            continue;
        const int value = std::stoi(std::string(symbol.substr(kind.size())));
        if (value <= amount && value > below)
            below = value;
        if (smallest < 0 || value < smallest)
            smallest = value;
    }
    return kind + std::to_string(below >= 0 ? below : smallest);
}

void MG_PopPanel_DiceSlots::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, btn_Spin);
    REQUIRE_FIELD(fields, img_buttonText);
    REQUIRE_FIELD(fields, img_L);
    REQUIRE_FIELD(fields, img_M);
    REQUIRE_FIELD(fields, img_R);
    REQUIRE_FIELD(fields, img_Light);
    REQUIRE_FIELD(fields, _ButtonAnimation);
    REQUIRE_FIELD(fields, text_nothanks);
    READ_FIELD(fields, color_EndThanks);
    READ_FIELD(fields, color_StartThanks);
}

void MG_PopPanel_DiceSlots::on_created() {
    MG_UIBase::on_created();
    btn_Spin->on_click = [this] { OnSpinButtonClick(); };
    finalOffsetX = 0.0f;
    slotsSA = MG_UIManager::Instance
                  ? MG_UIManager::Instance->GetSpriteAtlas(static_cast<int>(MG_GamePanelType::SlotsPanel))
                  : nullptr;
    auto take = [this](const char* name) -> const engine::Sprite* {
        // With no atlas or no such sprite the pointer stays null; the code that sets these
        // pictures tests for null and leaves the current one in place.
        const engine::Sprite* sprite = slotsSA ? slotsSA->get_sprite(name) : nullptr;
        if (!sprite)
            engine::log_warning("Create MG_PopPanel_DiceSlots Error : sprite {} is not in the slot atlas.", name);
        return sprite;
    };
    sp_spin = take("MG_Sprite_Slots_Spin");
    sp_adAgain = take("MG_Sprite_Slots_Again");
    sp_LightA = take("MG_Sprite_Slots_LightA");
    sp_LightB = take("MG_Sprite_Slots_LightB");
    if (auto* button = text_nothanks->node()->get_component<engine::Button>())
        button->on_click = [this] { OnNothanksClick(); };
    else
        engine::log_error("Create MG_PopPanel_DiceSlots Error : the no-thanks text has no Button; the machine can "
                          "only be left through a win.");
    _ButtonAnimation->Init([this] { img_buttonText->node()->set_local_position(LabelDown); },
                           [this] { img_buttonText->node()->set_local_position(LabelUp); });
}

// Red, green and blue come from the end colour, so only the alpha moves during the fade.
void MG_PopPanel_DiceSlots::SetNothanksShown(float alpha, bool touchable) {
    text_nothanks->set_color({color_EndThanks.r, color_EndThanks.g, color_EndThanks.b, alpha});
    text_nothanks->set_raycast_target(touchable);
}

engine::Routine MG_PopPanel_DiceSlots::OnEnter() {
    BeginOpening();
    clickTime = 0;
    isSpining = false;
    needAd = false;
    if (sp_spin)
        img_buttonText->set_sprite(sp_spin);
    // The reels rest on three sevens, a symbol that stands for no win: SymbolFor returns only Gold
    // and Cash names.
    MG_SlotReels::ShowAll({img_L, img_M, img_R}, SevenOffset, finalOffsetX);
    // The start colour needs an alpha of zero. WaitShowNothanks returns early when the text is
    // already visible, and that routine is what makes it touchable.
    text_nothanks->set_color(color_StartThanks);
    text_nothanks->set_raycast_target(false);
    co_await MG_PopAnimation::Open(*this);
}

engine::Routine MG_PopPanel_DiceSlots::OnExit() {
    EndOpening();
    co_await MG_PopAnimation::Close(*this);
    if (MG_Manager* manager = MG_Manager::Instance) {
        // Still set only when StartSpin closed the panel on a win; the reward pop-up follows then,
        // so the gift and the menu's check are passed over.
        if (isSpining) {
            manager->canChangeGame = true;
        } else if (manager->hasGift) {
            // Cleared before the extra reward is rolled, so one flag leads to one reward.
            manager->hasGift = false;
            manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
        } else if (MG_UIManager::Instance && MG_UIManager::Instance->MenuPanel) {
            MG_UIManager::Instance->MenuPanel->CheckGuid();
        }
    }
    stop_routine(m_nothanks);
    stop_routine(m_light);
}

// An amount of 0 means a loss, which is also the result when there is no manager. The kind and the
// multiplier are filled in by the same call.
void MG_PopPanel_DiceSlots::Roll() {
    rewardNum = MG_Manager::Instance ? MG_Manager::Instance->Random_DiceSlotsReward(rewardIsGold, rewardMutiple) : 0;
}

// The first press after opening spins free; later ones ask for a video and leave the roll to
// OnSpinAdCallback.
void MG_PopPanel_DiceSlots::OnSpinButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (isSpining || CloseRequested())
        return;
    if (needAd) {
        // Counts presses since the last video that led to a spin: two presses without a callback
        // pass 1 and 2, and after a spin the count starts at 1 again.
        ++clickTime;
        MG_Manager::ShowRV(WhileOpen([this] { OnSpinAdCallback(); }, "Spin MG_PopPanel_DiceSlots"), clickTime,
                           "dice slots extra spin");
        return;
    }
    needAd = true;
    // Set before the routine starts, so further presses are turned away for the whole spin.
    isSpining = true;
    Roll();
    start_routine(StartSpin());
}

void MG_PopPanel_DiceSlots::OnSpinAdCallback() {
    // A video that comes back while the reels still run (a second press during the wait) spins nothing.
    if (isSpining || CloseRequested())
        return;
    clickTime = 0;
    isSpining = true;
    Roll();
    start_routine(StartSpin());
}

// Turns the rolled result into three stops, runs the reels to them, then either closes with the
// win or unlocks the machine. Roll must have run first.
engine::Routine MG_PopPanel_DiceSlots::StartSpin() {
    std::array<float, 3> stops{};
    if (rewardNum == 0) {
        const std::vector<float> offsets = StripOffsets();
        stops = MG_SlotReels::PickLossStops(offsets);
    } else {
        const std::string key = std::string(rewardIsGold ? "Gold" : "Cash") + std::to_string(rewardNum);
        bool exact = false;
        const std::string shown = SymbolFor(rewardIsGold, rewardNum, exact);
        if (!exact) {
            // The roll has already been made and the spin used: the win is paid all the same.
            engine::log_error("Get MG_DiceSlotsRewardOffsetY Error : key is not exist in dict. key : {}", key);
            engine::log_warning("Spin MG_PopPanel_DiceSlots : the reels show {} for the win of {}, which is paid in "
                                "full.",
                                shown, rewardNum);
        }
        // Has a value even for an inexact amount, because SymbolFor builds its answer from entries
        // of the same table.
        const float offset = *OffsetOf(shown);
        stops = {offset, offset, offset};
    }

    m_reels.Start({img_L, img_M, img_R}, stops, finalOffsetX, "MG_PopPanel_DiceSlots");
    m_light = start_routine(AutoShiningLight());
    m_reelSound = MG_Manager::Play_SpinSlots();
    // Skips the frame in which the reels were started, so the first Step gets the time of a later
    // frame.
    co_await engine::next_frame();
    // Step moves the reels by the elapsed time and returns true once they are done. Unscaled time
    // keeps them turning when the game's time scale is zero.
    while (!m_reels.Step(engine::time().unscaled_delta_time()))
        co_await engine::next_frame();

    if (m_reelSound)
        m_reelSound->stop();
    m_reelSound = nullptr;
    if (sp_adAgain)
        img_buttonText->set_sprite(sp_adAgain);
    // Holds the result in view for half a second with the lights still flashing.
    co_await engine::wait_realtime(0.5);
    stop_routine(m_light);

    // isSpining is left set on this path, which keeps the buttons locked while the panel closes
    // and selects the win branch in OnExit.
    if (rewardNum != 0) {
        (void)Close();
        if (MG_Manager* manager = MG_Manager::Instance) {
            if (rewardIsGold)
                manager->Show_MostRewardPanel(MG_RewardPanelType::AdRandom, MG_RewardType::Gold, rewardNum,
                                              rewardMutiple);
            else
                manager->Show_CashRewardPanel(MG_RewardPanelType::AdRandom, rewardNum, rewardMutiple);
        }
        co_return; // isSpining stays true: the machine is closing with the win
    }
    // Only a loss unlocks the buttons and offers the way out.
    isSpining = false;
    m_nothanks = start_routine(WaitShowNothanks());
}

// Never ends by itself: StartSpin stops it after the result is shown, and OnExit stops it as well.
// Each picture stays for 0.1 seconds, so a full cycle takes 0.2.
engine::Routine MG_PopPanel_DiceSlots::AutoShiningLight() {
    bool a = true;
    while (true) {
        if (const engine::Sprite* frame = a ? sp_LightA : sp_LightB)
            img_Light->set_sprite(frame);
        a = !a;
        co_await engine::wait_realtime(0.1);
    }
}

engine::Routine MG_PopPanel_DiceSlots::WaitShowNothanks() {
    // After a second loss the text is already visible and must not fade in again.
    if (text_nothanks->color().a > 0)
        co_return;
    co_await engine::wait_realtime(1);
    float progress = 0;
    while (progress < 1) {
        // Two units a second make the fade last half a second. A progress of 0.5 gives
        // floor(127.5) = 127, an alpha of 127/255; an overshoot such as 1.2 is clamped to 1.
        progress += 2 * engine::time().unscaled_delta_time();
        // As an 8-bit alpha, like the colour field it fades towards.
        const float alpha = std::floor(std::min(progress, 1.0f) * 255.0f) / 255.0f;
        SetNothanksShown(alpha, false);
        if (progress >= 1)
            break;
        co_await engine::next_frame();
    }
    // The text accepts touches only from here on, when the fade is complete.
    text_nothanks->set_color(color_EndThanks);
    text_nothanks->set_raycast_target(true);
}

// Ignored during a spin, so a result already rolled cannot be walked away from. The panel closes
// in the interstitial's callback, not here.
void MG_PopPanel_DiceSlots::OnNothanksClick() {
    MG_Manager::Play_ButtonClick();
    if (isSpining || CloseRequested())
        return;
    MG_Manager::ShowIV(WhileOpen([this] { OnPopAdCallback(); }, "Close MG_PopPanel_DiceSlots"),
                       "dice slots nothanks");
}

void MG_PopPanel_DiceSlots::OnPopAdCallback() { (void)Close(); }

} // namespace VevozuVuzeve::UI
