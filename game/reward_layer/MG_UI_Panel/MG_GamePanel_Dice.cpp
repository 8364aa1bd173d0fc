/*
 * Runs the dice screen on top of MG_DiceBoardRules. A press of the roll button spends a life and
 * fixes the distance and landing kind at once; RollEnd then shows the face and starts
 * WaitMoveStep, which hops the marker and finishes in either CompleteLap or ResolveLanding. While
 * that goes on, m_moving and the manager's canChangeGame hold off a second roll. The step, the
 * board and the gift countdown live in MG_SaveManager, and on_created checks the stored step and
 * board before drawing from them. TimeClock runs alongside and refills energy.
 */
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Dice.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FrameAnimator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Other/MG_TextFormat.h"
#include "reward_layer/MG_UI_Panel/MG_DiceBoardRules.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include <algorithm>
#include <array>

namespace VevozuVuzeve::UI {

using Rules = MG_DiceBoardRules;
using Save::MG_SaveManager;

namespace {

constexpr const char* AtlasPath = "MG_SpriteAltas/MG_GamePanel_Dice";
// The order must follow the values of MG_Dice_BrickType, because SetBrickSprite indexes the
// sprites built from it with the stored kind.
constexpr std::array<const char*, 6> BrickSpriteNames{"MG_Sprite_DiceCash",    "MG_Sprite_DiceGold",
                                                      "MG_Sprite_DiceSlots",   "MG_Sprite_DiceScratch",
                                                      "MG_Sprite_DiceAmazon",  "MG_Sprite_DiceEmpty"};

std::string LifeText(int life) { return std::to_string(life) + " / " + std::to_string(MG_SaveManager::DiceMaxLife); }

void CheckGuidOfMenu() {
    MG_UIManager* ui = MG_UIManager::Instance;
    if (ui && ui->MenuPanel)
        ui->MenuPanel->CheckGuid();
    else
        engine::log_warning("CheckGuid MG_MenuPanel Error : panel has not show.");
}

void ShowPop(MG_PopPanelType type) {
    if (MG_UIManager::Instance)
        MG_UIManager::Instance->ShowPopPanelAsync(type);
}

} // namespace

void MG_GamePanel_Dice::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, img_Bricks);
    if (fields.has("img_Bricks") && img_Bricks.size() != static_cast<std::size_t>(Rules::BrickCount))
        fields.report("img_Bricks", "must list exactly 26 brick images, one per brick, in path order");
    REQUIRE_FIELD(fields, trans_CurrentStep);
    REQUIRE_FIELD(fields, btn_Roll);
    REQUIRE_FIELD(fields, text_RollNum);
    REQUIRE_FIELD(fields, text_GiftNum);
    REQUIRE_FIELD(fields, img_Dice);
    READ_FIELD(fields, img_BG);
}

// Null stands for a missing atlas or sprite. The callers store it in their tables all the same,
// which keeps every later entry at its right index.
const engine::Sprite* MG_GamePanel_Dice::AtlasSprite(const std::string& name) {
    if (!DiceAltas)
        return nullptr;
    const engine::Sprite* sprite = DiceAltas->get_sprite(name);
    if (!sprite)
        engine::log_warning("Get MG_GamePanel_Dice Error : sprite {} is not in {}.", name, AtlasPath);
    return sprite;
}

// The order matters here: sprites and configs come first, then the stored step is repaired, then
// the board is settled, and only then are bricks and marker drawn from them.
void MG_GamePanel_Dice::on_created() {
    MG_UIBase::on_created();
    btn_Roll->on_click = [this] { OnRollButtonClick(); };
    ac_Dice = img_Dice->node()->get_component<engine::FrameAnimator>();
    if (!ac_Dice)
        engine::log_warning("Create MG_GamePanel_Dice Error : the die has no FrameAnimator; rolls skip the animation.");

    DiceAltas = MG_UIManager::Instance ? MG_UIManager::Instance->GetSpriteAtlas(static_cast<int>(MG_GamePanelType::DicePanel))
                                       : engine::resources().load_atlas(AtlasPath);
    sp_DiceResults.clear();
    for (int i = 0; i < 6; ++i)
        sp_DiceResults.push_back(AtlasSprite("MG_Sprites_Dice" + std::to_string(i)));
    sp_BrickTypes.clear();
    for (const char* name : BrickSpriteNames)
        sp_BrickTypes.push_back(AtlasSprite(name));
    sp_oldbrick = AtlasSprite("MG_Sprites_DiceOldBrick");

    if (MG_Manager::Instance)
        dic_DiceConfig = MG_Manager::Instance->Get_Config_DiceBrick();
    for (int k = 0; k < Rules::KindCount; ++k)
        if (!dic_DiceConfig.contains(static_cast<BrickType>(k)))
            engine::log_error("Create MG_GamePanel_Dice Error : no brick config for {}; it counts as weight 0 and "
                              "is never dealt.",
                              GameConfig::ToName(static_cast<BrickType>(k)));

    // A step outside 0..24 is no place a roll can leave the marker: the lap starts again.
    const int step = MG_SaveManager::DiceCurrentStep();
    // LastBrick - 1 is 24, the furthest brick ChooseLanding can pick; brick 25 is only hopped
    // across on the way to the lap end.
    if (step < 0 || step > Rules::LastBrick - 1) {
        engine::log_warning("Read MG_DiceCurrentStep Error : stored step {} is out of the path; it starts at 0.", step);
        MG_SaveManager::set_DiceCurrentStep(0);
    }

    if (auto stored = MG_SaveManager::DiceRewardEveryBrick()) {
        if (Rules::IsUsableBoard(*stored)) {
            brick_reward = *stored;
        } else {
            engine::log_warning("Read MG_DiceRewardEveryBrick Error : the stored board has a brick kind outside "
                                "0..5; a new board is dealt.");
        }
    }
    // Empty means either that nothing was stored or that the stored board was refused above.
    if (brick_reward.empty())
        RandomBrickReward();
    SetBrickSprite();
    PlaceMarker(MG_SaveManager::DiceCurrentStep());
    ShowBackground();

    // Without a manager the first refill is simply one full interval away.
    int nextNeedseconds = MG_SaveManager::RevertDiceLifeTimePer;
    if (MG_Manager::Instance)
        MG_Manager::Instance->Get_OfflineDiceLifeAndNextRevertTime(nextNeedseconds);
    // Started once here and not in OnEnter: the clock never ends by itself, so a second one would
    // refill energy at twice the pace.
    start_routine(TimeClock(nextNeedseconds));
}

engine::Routine MG_GamePanel_Dice::OnEnter() {
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    // A roll in flight keeps its marker where the hop has it.
    if (!m_moving)
        PlaceMarker(MG_SaveManager::DiceCurrentStep());
    UpdateDiceLifeAndGiftStepText();
    // Besides giving up a frame, this co_await is what makes the function a coroutine, as its
    // Routine return type expects.
    co_await engine::next_frame();
}

engine::Routine MG_GamePanel_Dice::OnExit() {
    if (canvasGroup) {
        // The panel is hidden through its canvas group alone; nothing here stops a roll in flight
        // or the energy clock.
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    co_await engine::next_frame();
}

// ---------------------------------------------------------------------------------------------
// The board.

void MG_GamePanel_Dice::RandomBrickReward() {
    brick_reward = Rules::DealBoard(dic_DiceConfig, MG_SaveManager::PackB());
    // Saved as soon as it is dealt, so reopening the panel shows the same board and not a fresh
    // deal.
    MG_SaveManager::set_DiceRewardEveryBrick(brick_reward);
}

void MG_GamePanel_Dice::SetBrickSprite() {
    const int step = MG_SaveManager::DiceCurrentStep();
    // Brick 0, the start, is left with its layout sprite. With the marker on step 7, bricks 1 to 7
    // show the used sprite and 8 to 25 show their kinds.
    for (int i = 1; i < Rules::BrickCount; ++i) {
        engine::Image* brick = i < static_cast<int>(img_Bricks.size()) ? img_Bricks[static_cast<std::size_t>(i)] : nullptr;
        if (!brick)
            continue;
        // Past the end of the board the kind falls back to 5, the last entry of the sprite table.
        // Other values must already be within 0..5, which IsUsableBoard or DealBoard has ensured.
        const int kind = i < static_cast<int>(brick_reward.size()) ? brick_reward[static_cast<std::size_t>(i)] : 5;
        brick->set_sprite(i > step ? sp_BrickTypes[static_cast<std::size_t>(kind)] : sp_oldbrick);
    }
}

// A brick without an image yields the marker's present position, so the marker stays put instead
// of jumping. Positions are local, so bricks and marker need the same parent space.
engine::Vec3 MG_GamePanel_Dice::BrickPosition(int index) const {
    if (index < 0 || index >= static_cast<int>(img_Bricks.size()) || !img_Bricks[static_cast<std::size_t>(index)])
        return trans_CurrentStep->local_position();
    return img_Bricks[static_cast<std::size_t>(index)]->node()->local_position();
}

void MG_GamePanel_Dice::PlaceMarker(int index) { trans_CurrentStep->set_local_position(BrickPosition(index)); }

void MG_GamePanel_Dice::ShowBackground() {
    if (!img_BG || !MG_Manager::Instance)
        return;
    // Without its picture the layout's plain colour stays.
    if (const engine::Sprite* bg = MG_Manager::Instance->Get_GamePanelBg()) {
        img_BG->set_sprite(bg);
        img_BG->set_color(engine::Color::white());
    }
}

// ---------------------------------------------------------------------------------------------
// The roll.

void MG_GamePanel_Dice::OnRollButtonClick() {
    // Called ahead of the checks, so it also runs for a press that is refused below.
    MG_Manager::Play_SpinDice();
    MG_Manager* manager = MG_Manager::Instance;
    // canChangeGame is the lock: it goes false when a roll starts and comes back when the roll is
    // over, so a second press in between does nothing.
    if (!manager || !manager->canChangeGame)
        return;
    if (MG_SaveManager::DiceLife() <= 0) {
        ShowPop(MG_PopPanelType::BuyDiceEnergy);
        return;
    }
    // RollEnd switches the animator off after each roll, so it has to be enabled again before its
    // parameter is set.
    if (ac_Dice)
        ac_Dice->set_enabled(true);
    manager->Add_Save_DiceLife(-1);
    if (ac_Dice)
        ac_Dice->set_bool(RollParameter, true);

    // The outcome is settled here, before the die has finished its animation; what follows only
    // presents it.
    nextStep = RandomStep();
    // The countdown drops by one per accepted roll, but only while extra rewards are left today.
    // Reaching 0 takes effect the next time UpdateDiceLifeAndGiftStepText runs.
    if (MG_SaveManager::TodayExtraRewardTimes() > 0)
        MG_SaveManager::set_DiceNextGiftTime(MG_SaveManager::DiceNextGiftTime() - 1);
    // Both flags must be set before the direct RollEnd call below, which returns early when
    // m_moving is false and may itself release the lock.
    manager->canChangeGame = false;
    m_moving = true;
    manager->SendAdjustDiceEvent();
    // Without an animator there is no end event to wait for.
    if (!ac_Dice)
        RollEnd();
}

int MG_GamePanel_Dice::RandomStep() {
    // The cash and token balances go in so that kinds at their cap are left out. The landing kind
    // is kept for ResolveLanding and the distance is returned for the hops.
    const Rules::Landing landing = Rules::ChooseLanding(brick_reward, MG_SaveManager::DiceCurrentStep(), dic_DiceConfig,
                                                        MG_SaveManager::Cash(), MG_SaveManager::DiceToken());
    _moveOverReward = landing.kind;
    return landing.step;
}

void MG_GamePanel_Dice::RollEnd() {
    if (ac_Dice) {
        ac_Dice->set_bool(RollParameter, false);
        ac_Dice->set_enabled(false);
    }
    if (!m_moving)
        return; // an end event with no roll under way
    if (nextStep > 0) {
        // Element 0 shows the number 1, so 3 steps use element 2. The longest move is 6, the lap
        // end from brick 20, and the min keeps the index inside the table. A missing face leaves
        // the old one showing.
        if (const engine::Sprite* face = sp_DiceResults[static_cast<std::size_t>(std::min(nextStep, 6) - 1)])
            img_Dice->set_sprite(face);
        start_routine(WaitMoveStep());
        return;
    }
    // No weighted candidate: the roll ends here. The energy point stays spent, the marker stays,
    // and the board can be rolled again.
    m_moving = false;
    if (MG_Manager::Instance)
        MG_Manager::Instance->canChangeGame = true;
}

// Moves the marker one brick at a time and saves the new step only after the last hop. If the
// routine is cut short, the stored step is still the one before the roll.
engine::Routine MG_GamePanel_Dice::WaitMoveStep() {
    const int c = MG_SaveManager::DiceCurrentStep();
    const engine::Vec3 up{0, 1, 0};
    for (int i = 0; i < nextStep; ++i) {
        const int reached = c + i + 1;
        const engine::Vec3 start = BrickPosition(c + i);
        // Index 26 wraps to the start brick: 4 steps from brick 22 pass 23, 24 and 25 and end on
        // brick 0.
        const engine::Vec3 end = BrickPosition(reached > Rules::LastBrick ? 0 : reached);
        float p = 0;
        while (true) {
            co_await engine::next_frame();
            // Unscaled time keeps the pace at a quarter second per hop whatever the game's time
            // scale is.
            p += HopSpeed * engine::time().unscaled_delta_time();
            const float t = std::clamp(p, 0.0f, 1.0f);
            // The arc is two straight slopes: p of 0.25 lifts the marker 25 units, 0.5 lifts it 50
            // and 0.75 brings it back to 25. It uses the raw p, while the path uses the clamped t.
            const float height = upMaxY * (p <= 0.5f ? p : 1.0f - p);
            trans_CurrentStep->set_local_position(start + (end - start) * t + up * height);
            // Summed frame times fall a hair short of 1 after exactly 0.25 s.
            if (p >= 1 - HopEpsilon)
                break;
        }
        // The hop's last frame may overshoot the arc; the marker rests exactly on its brick.
        trans_CurrentStep->set_local_position(end);
        // Each brick turns to the used sprite as the marker lands on it. The wrap to the start has
        // no brick 26 to change, hence the bounds check.
        if (reached <= Rules::LastBrick && reached < static_cast<int>(img_Bricks.size()) &&
            img_Bricks[static_cast<std::size_t>(reached)])
            img_Bricks[static_cast<std::size_t>(reached)]->set_sprite(sp_oldbrick);
    }

    // Only the lap end adds up to 26, since an ordinary landing is brick 24 at most.
    if (c + nextStep == Rules::BrickCount)
        CompleteLap();
    else {
        // Stored before the reward is requested, so the move is kept even if the game closes while
        // a pop-up is open.
        MG_SaveManager::set_DiceCurrentStep(c + nextStep);
        ResolveLanding();
    }
    // The roll counts as over once the reward has been requested; this routine does not wait for a
    // pop-up to close.
    m_moving = false;
    if (MG_Manager::Instance)
        MG_Manager::Instance->canChangeGame = true;
}

void MG_GamePanel_Dice::CompleteLap() {
    MG_Manager* manager = MG_Manager::Instance;
    // The step goes back to 0 before SetBrickSprite, which would otherwise draw the new board's
    // bricks as used up to the old step. The background index likewise moves on before
    // ShowBackground.
    MG_SaveManager::set_DiceCurrentStep(0);
    MG_SaveManager::set_CurrentBgIndex(MG_SaveManager::CurrentBgIndex() + 1);
    RandomBrickReward();
    SetBrickSprite();
    ShowBackground();
    if (!manager)
        return;
    // The rate-us pop-up is due at each lap end in B mode until HasRateus is set.
    const bool rateusDue = !MG_SaveManager::HasRateus() && MG_SaveManager::PackB();
    if (MG_SaveManager::TodayExtraRewardTimes() > 0) {
        manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
        // The extra reward takes the screen first, so the rate-us request is left as a flag for
        // MG_AfterCloseChain.
        if (rateusDue)
            manager->willRateus = true;
    } else if (rateusDue) {
        ShowPop(MG_PopPanelType::Rateus);
    }
}

void MG_GamePanel_Dice::ResolveLanding() {
    MG_Manager* manager = MG_Manager::Instance;
    if (!manager)
        return;
    // Goes by the kind stored at the roll and not by the board. The lap end never gets here,
    // although its kind is Empty too, because WaitMoveStep sends it to CompleteLap.
    switch (_moveOverReward) {
    case BrickType::Cash:
        manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Cash);
        break;
    case BrickType::Gold:
        manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Gold);
        break;
    case BrickType::Slots:
        ShowPop(MG_PopPanelType::DiceSlotsPanel);
        break;
    case BrickType::Scratch:
        manager->Show_MostRewardPanel(MG_RewardPanelType::AdDouble, MG_RewardType::ScratchTicket, 1, 1.0f);
        break;
    case BrickType::Amazon:
        manager->Show_MostRewardPanel(MG_RewardPanelType::AdClaim, MG_RewardType::Amazon, 1, 1.0f);
        break;
    case BrickType::Empty:
        // An Empty landing opens no reward of its own, so a due gift is given right away. On the
        // other kinds hasGift stays set for MG_AfterCloseChain to pick up later.
        if (MG_SaveManager::TodayExtraRewardTimes() > 0 && manager->hasGift) {
            manager->hasGift = false;
            manager->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
        } else {
            CheckGuidOfMenu();
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Texts and the energy clock.

void MG_GamePanel_Dice::UpdateDiceLifeAndGiftStepText() {
    MG_Manager* manager = MG_Manager::Instance;
    // A countdown at 0 marks the gift as due and draws the next distance before the text is
    // written, so the label shows the new count. Without a manager it stays at 0.
    if (MG_SaveManager::DiceNextGiftTime() == 0 && manager) {
        MG_SaveManager::set_DiceNextGiftTime(manager->Get_Config_NextGiftStep());
        manager->hasGift = true;
    }
    text_RollNum->set_text(LifeText(MG_SaveManager::DiceLife()));
    if (MG_SaveManager::TodayExtraRewardTimes() <= 0) {
        // noGift tells TimeClock to rewrite this label every second, as it now shows a running
        // time.
        noGift = true;
        text_GiftNum->set_text("After " + GetStringTime());
    } else {
        text_GiftNum->set_text("Next in <color=#7CFFBB>" + std::to_string(MG_SaveManager::DiceNextGiftTime()) +
                               "</color> rolls");
        noGift = false;
    }
}

std::string MG_GamePanel_Dice::GetStringTime() {
    const engine::DateTime now = engine::LocalClock::instance().now();
    // Counts to 23:59:59 of the local day: at 21:30:00 it gives 2 h, 29 min and 59 s, shown as
    // "02:29:59", and in the day's last second "00:00:00".
    return Format_HHMMSS(static_cast<std::int64_t>(23 - now.hour) * 3600 + (59 - now.minute) * 60 + (59 - now.second));
}

engine::Routine MG_GamePanel_Dice::TimeClock(int nextEnergyTime) {
    int counter = nextEnergyTime;
    while (true) {
        co_await engine::wait_realtime(1);
        // Testing for 1 before counting down makes a start value of 3 refill on the third tick. A
        // start of 0 or less refills on the first.
        if (counter <= 1) {
            // Without a manager no energy is added and the label just repeats the stored life.
            const int life = MG_Manager::Instance ? MG_Manager::Instance->AddEnergyNatural(1) : MG_SaveManager::DiceLife();
            text_RollNum->set_text(LifeText(life));
            counter = MG_SaveManager::RevertDiceLifeTimePer;
        } else {
            --counter;
        }
        if (noGift)
            text_GiftNum->set_text("After " + GetStringTime());
    }
}

} // namespace VevozuVuzeve::UI
