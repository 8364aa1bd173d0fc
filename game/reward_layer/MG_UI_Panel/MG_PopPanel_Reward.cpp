/*
 * Drives one opening of the reward pop-up from hand-off to payout. OnEnter takes the reward over,
 * SetUpMode turns its panel type into a label, a button position, a shown amount and the needAd
 * flag, and OnButtonClick then either grants or asks for a video whose callback carries on.
 * GetReward is the one place here that adds to the player's balances, and hasLookAd holds it to
 * one grant per opening. The secondary link only closes the panel; OnExit then decides whether the
 * base amount is still owed. RewardNum and RewardMutiple must be final before GetReward runs,
 * since it computes the payout from them.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Reward.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_MenuFlyTarget.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_AfterCloseChain.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

void MG_PopPanel_Reward::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, img_rewardIcon);
    REQUIRE_FIELD(fields, text_rewardNum);
    REQUIRE_FIELD(fields, text_buttonText);
    REQUIRE_FIELD(fields, text_claim);
    REQUIRE_FIELD(fields, text_claimUnderline);
    // The layout may leave this out: the title is not touched by the code below, SetMainButton
    // skips a null face sprite, and both button positions have defaults in the header.
    READ_FIELD(fields, text_title);
    REQUIRE_FIELD(fields, btn_);
    REQUIRE_FIELD(fields, btn_claim);
    REQUIRE_FIELD(fields, go_adIcon);
    REQUIRE_FIELD(fields, cg_nothanks);
    READ_FIELD(fields, sp_adButton);
    READ_FIELD(fields, sp_claimButton);
    READ_FIELD(fields, v2_nogiveup_btnPos);
    READ_FIELD(fields, v2_giveup_btnPos);
}

void MG_PopPanel_Reward::on_created() {
    MG_UIBase::on_created();
    // SetUpMode moves the button through this node, so it has to be set before the first opening.
    // btn_ is used unchecked here and relies on load_fields having required it.
    trans_btn = btn_->node();
    btn_->on_click = [this] { OnButtonClick(); };
    btn_claim->on_click = [this] { OnClaim(); };
    MG_PopAnimation::HideGroup(*cg_nothanks);
}

// ---------------------------------------------------------------------------------------------
// Opening

engine::Routine MG_PopPanel_Reward::OnEnter() {
    MG_Manager* manager = MG_Manager::Instance;
    BeginOpening();
    // The hand-off comes before anything that reads the reward's type, mode or amount; further
    // down, the icon and mode would still be those of the previous reward.
    TakeRewardHandOff();
    // Left true from an earlier opening, this would make GetReward return at once and the new
    // reward would never be paid.
    hasLookAd = false;
    img_rewardIcon->set_sprite(manager->Get_RewardSprite(RewardType));

    // The link can still be visible from the last opening, and WaitShowNothanks gives up when it
    // finds alpha above 0, so hiding it here is what brings the delay back. The flag is cleared
    // too because the mode set-up only ever raises it.
    MG_PopAnimation::HideGroup(*cg_nothanks);
    needShowNothanks = false;

    SetUpMode();

    co_await MG_PopAnimation::Open(*this);
    manager->Play_Effect();
    // Started after the opening animation so that the delay counts from the open panel. The handle
    // is kept because OnAdCallback and OnExit both have to stop the fade.
    if (needShowNothanks)
        m_nothanksRoutine = start_routine(WaitShowNothanks());
}

void MG_PopPanel_Reward::SetUpMode() {
    switch (RewardPanelType) {
    case MG_RewardPanelType::AdRandom:
        needAd = true;
        SetMainButton(AdRandomLabel, true);
        SetLink(ClaimRewardLink, ClaimRewardUnderline);
        MoveMainButton(v2_giveup_btnPos);
        ShowAmount(RewardNum);
        needShowNothanks = true;
        return;
    case MG_RewardPanelType::AdClaim:
        needAd = true;
        SetMainButton(AdClaimLabel, true);
        SetLink(GiveUpLink, GiveUpUnderline);
        MoveMainButton(v2_giveup_btnPos);
        ShowAmount(RewardNum);
        // Has to come last: for special tokens it replaces the button, amount and needAd chosen
        // just above.
        SetUpSpecialTokenClaim();
        return;
    case MG_RewardPanelType::AdDouble:
        needAd = true;
        SetMainButton(AdDoubleLabel, true);
        SetLink(ClaimRewardLink, ClaimRewardUnderline);
        MoveMainButton(v2_giveup_btnPos);
        ShowAmount(RewardNum);
        needShowNothanks = true;
        // Set while the panel opens, so it holds whether the player later watches the video or
        // gives up.
        if (RewardType == MG_RewardType::Diamond && !MG_SaveManager::GuidSlots())
            MG_Manager::Instance->next_GuidType = MG_Guid_Type::SlotsGuid;
        return;
    case MG_RewardPanelType::FreeMutipleClaim:
        needAd = false;
        SetMainButton(FreeClaimLabel, false);
        MoveMainButton(v2_nogiveup_btnPos);
        // Shows the product because that is what a press pays: a base of 50 with a multiple of 3
        // reads "+150".
        ShowAmount(TruncatedAmount(RewardMutiple, RewardNum));
        return;
    case MG_RewardPanelType::FreeClaim:
        break;
    }
    if (RewardPanelType != MG_RewardPanelType::FreeClaim) {
        // A mode from nowhere would leave the player without a way out: it is offered as a
        // free claim of the base amount.
        engine::log_error("Show MG_Reward Panel Error : panelType {} is error, the base amount is offered.",
                          static_cast<int>(RewardPanelType));
        // OnButtonClick switches on the mode again and has no case for an unknown value, so
        // without this rewrite a press would do nothing.
        RewardPanelType = MG_RewardPanelType::FreeClaim;
    }
    needAd = false;
    SetMainButton(FreeClaimLabel, false);
    MoveMainButton(v2_nogiveup_btnPos);
    // A free claim pays the base amount whatever the multiple, so that is what it shows.
    ShowAmount(RewardNum);
}

// The first special tokens of a kind come free and fixed (3, then 2); the third costs a video for
// 2; from then on a video gives a random multiple. The count is of earlier grants of that kind.
void MG_PopPanel_Reward::SetUpSpecialTokenClaim() {
    int c = 0;
    switch (RewardType) {
    // The three fruits share one counter, so a first orange after two cherries already counts as
    // the third fruit.
    case MG_RewardType::Cherry:
    case MG_RewardType::Orange:
    case MG_RewardType::Watermalen:
        c = MG_SaveManager::GetFruitsTimes();
        break;
    case MG_RewardType::Amazon:
        c = MG_SaveManager::GetAmazonTimes();
        break;
    case MG_RewardType::SSS:
        c = MG_SaveManager::Get777Times();
        if (!MG_SaveManager::GuidScratch())
            MG_Manager::Instance->next_GuidType = MG_Guid_Type::ScratchGuid;
        break;
    default:
        // Other rewards keep the amount and video button from SetUpMode and only gain the delayed
        // "Give up" link.
        needShowNothanks = true;
        return;
    }
    if (c <= 1) {
        // With no earlier grant c is 0 and the player gets 3; with one it is 2. RewardNum itself
        // is overwritten because GetReward pays from it, not from the text. needShowNothanks stays
        // false, so a free token shows no "Give up" link.
        RewardNum = c <= 0 ? 3 : 2;
        needAd = false;
        SetMainButton(FreeClaimLabel, false);
        ShowAmount(RewardNum);
        MoveMainButton(v2_nogiveup_btnPos);
    } else if (c == 2) {
        RewardNum = 2;
        needAd = true;
        SetMainButton(AdClaimLabel, true);
        ShowAmount(RewardNum);
        needShowNothanks = true;
    } else {
        // RewardNum and the amount on show stay as handed over; the multiple comes in only when
        // GetReward computes the payout.
        needAd = true;
        SetMainButton(SpecialRandomLabel, true);
        needShowNothanks = true;
    }
}

void MG_PopPanel_Reward::SetMainButton(const char* label, bool video) {
    text_buttonText->set_text(label);
    go_adIcon->set_active(video);
    if (auto* face = btn_->node()->get_component<engine::Image>()) {
        const engine::Sprite* sprite = video ? sp_adButton : sp_claimButton;
        // A missing sprite leaves the button with the face it has.
        if (sprite)
            face->set_sprite(sprite);
    }
    // Runs last, once the label's text and the icon's visibility are settled.
    ArrangeIconAndLabel(go_adIcon, text_buttonText);
}

void MG_PopPanel_Reward::SetLink(const char* label, const char* underline) {
    text_claim->set_text(label);
    text_claimUnderline->set_text(underline);
}

void MG_PopPanel_Reward::ShowAmount(int amount) {
    text_rewardNum->set_text("+" + std::to_string(amount));
}

void MG_PopPanel_Reward::MoveMainButton(engine::Vec2 pos) {
    trans_btn->set_local_position({pos.x, pos.y, 0});
}

engine::Routine MG_PopPanel_Reward::WaitShowNothanks() {
    // An already visible link is left alone instead of being faded in a second time.
    if (cg_nothanks->alpha() > 0)
        co_return;
    co_await MG_PopAnimation::WaitBeforeControl();
    co_await MG_PopAnimation::FadeInGroup(*cg_nothanks);
}

// ---------------------------------------------------------------------------------------------
// Buttons and ad callbacks

std::string MG_PopPanel_Reward::VideoDescription() const {
    return "Get " + ToName(RewardType) + " Reward in " + ToName(RewardPanelType) + " RewardPanel";
}

std::string MG_PopPanel_Reward::InterstitialDescription() const {
    return "Givp up " + ToName(RewardType) + " Reward in " + ToName(RewardPanelType) + " RewardPanel";
}

void MG_PopPanel_Reward::OnButtonClick() {
    MG_Manager::Play_ButtonClick();
    // Reached in the free modes, for the first two special tokens, and on the second press of
    // AdRandom gold after OnAdCallback has cleared needAd.
    if (!needAd) {
        switch (RewardPanelType) {
        case MG_RewardPanelType::AdDouble:
            RewardMutiple = 2;
            GetReward();
            break;
        case MG_RewardPanelType::AdRandom:
        case MG_RewardPanelType::AdClaim:
        case MG_RewardPanelType::FreeMutipleClaim:
            GetReward();
            break;
        case MG_RewardPanelType::FreeClaim:
            // Drops any multiple that came with the hand-off, so the payout equals the base amount
            // SetUpMode displayed.
            RewardMutiple = 1;
            GetReward();
            break;
        }
        return;
    }
    const std::string what = "Pay MG_PopPanel_Reward";
    switch (RewardPanelType) {
    case MG_RewardPanelType::AdRandom: {
        // Counts the presses that ask for a video within one offer; the count goes along with the
        // request and returns to 0 on a grant or on exit.
        ++clickAdTime;
        // Gold is revealed first and claimed with a second press; other rewards are paid at once.
        auto paid = RewardType == MG_RewardType::Gold ? std::function<void()>([this] { OnAdCallback(); })
                                                      : std::function<void()>([this] { GetReward(); });
        MG_Manager::ShowRV(WhileOpen(std::move(paid), what), clickAdTime, VideoDescription());
        break;
    }
    case MG_RewardPanelType::AdClaim:
        ++clickAdTime;
        MG_Manager::ShowRV(WhileOpen([this] { GetReward(); }, what), clickAdTime, VideoDescription());
        break;
    case MG_RewardPanelType::AdDouble:
        ++clickAdTime;
        // Set before the video has been watched. If the player leaves without it, GiveupReward and
        // OnExit put the multiple back to 1, so only the video's callback pays double.
        RewardMutiple = 2;
        MG_Manager::ShowRV(WhileOpen([this] { GetReward(); }, what), clickAdTime, VideoDescription());
        break;
    default:
        break;
    }
}

void MG_PopPanel_Reward::OnAdCallback() {
    // The fade must be stopped before the link is hidden, or it would bring the link back beside
    // the plain "Claim" button.
    stop_routine(m_nothanksRoutine);
    needAd = false;
    SetMainButton(FreeClaimLabel, false);
    // Uses the same computation as GetReward, so the revealed amount is the one the next press
    // pays.
    ShowAmount(TruncatedAmount(RewardMutiple, RewardNum));
    MG_PopAnimation::HideGroup(*cg_nothanks);
    MoveMainButton(v2_nogiveup_btnPos);
}

void MG_PopPanel_Reward::OnClaim() {
    MG_Manager::Play_ButtonClick();
    MG_Manager::ShowIV(WhileOpen([this] { GiveupReward(); }, "Give up MG_PopPanel_Reward"),
                       InterstitialDescription());
}

// Pays nothing itself. After the close, OnExit grants the base amount for AdRandom and AdDouble,
// while a refused AdClaim ends with nothing: giving up a doubled 100 still yields 100.
void MG_PopPanel_Reward::GiveupReward() {
    RewardMutiple = 1;
    Close();
}

void MG_PopPanel_Reward::GetReward() {
    if (hasLookAd)
        return; // one grant per opening, however many presses or callbacks arrive
    // Raised before anything is paid, which also tells OnExit that no base amount is owed.
    hasLookAd = true;
    clickAdTime = 0;
    MG_Manager* manager = MG_Manager::Instance;
    const int amount = TruncatedAmount(RewardMutiple, RewardNum);

    MG_MenuFlyTarget target = MG_MenuFlyTarget::OneGold;
    bool fly = true;
    switch (RewardType) {
    case MG_RewardType::Gold:
        manager->Add_Save_Gold(amount);
        target = MG_MenuFlyTarget::OneGold;
        break;
    case MG_RewardType::Diamond:
        manager->Add_Save_Diamond(amount);
        target = MG_MenuFlyTarget::Diamond;
        break;
    case MG_RewardType::Amazon:
        manager->Add_Save_Amazon(amount);
        target = MG_MenuFlyTarget::Amazon;
        break;
    case MG_RewardType::Cherry:
        manager->Add_Save_Fruits(amount);
        target = MG_MenuFlyTarget::Cherry;
        break;
    case MG_RewardType::Orange:
        manager->Add_Save_Fruits(amount);
        target = MG_MenuFlyTarget::Orange;
        break;
    case MG_RewardType::Watermalen:
        manager->Add_Save_Fruits(amount);
        target = MG_MenuFlyTarget::Watermalen;
        break;
    case MG_RewardType::SSS:
        manager->Add_Save_777(amount);
        target = MG_MenuFlyTarget::SSS;
        break;
    case MG_RewardType::ScratchTicket:
        manager->Add_Save_ScratchTicket(amount);
        target = MG_MenuFlyTarget::ScratchTicket;
        break;
    case MG_RewardType::WheelTicket:
        manager->Add_Save_WheelTickets(amount);
        target = MG_MenuFlyTarget::WheelTicket;
        break;
    case MG_RewardType::Cash:
    default:
        // Cash goes through the cash reward pop-up; here it only closes.
        fly = false;
        break;
    }
    // The balance is already updated by now, so a missing UI manager costs only the flight effect.
    if (fly && MG_UIManager::Instance)
        MG_UIManager::Instance->FlyEffectTo_MenuTarget(img_rewardIcon->node()->world_position(), target,
                                                       amount);
    Close();
}

// ---------------------------------------------------------------------------------------------
// Closing

engine::Routine MG_PopPanel_Reward::OnExit() {
    EndOpening(); // the grant of the exit rule below asks for no second close
    if (MG_MenuPanel::PlinkoSetDroppable)
        MG_MenuPanel::PlinkoSetDroppable(true);
    clickAdTime = 0;
    // Leaving a random or double offer without a video still pays the base amount.
    if (!hasLookAd && (RewardPanelType == MG_RewardPanelType::AdRandom ||
                       RewardPanelType == MG_RewardPanelType::AdDouble)) {
        // Runs before the closing animation, so the reward flies off while the icon is still in
        // its open position.
        RewardMutiple = 1;
        GetReward();
    }
    // Comes after the last possible grant, so whatever the chain starts finds the balances up to
    // date.
    MG_AfterCloseChain::Run();
    co_await MG_PopAnimation::Close(*this);
    // A player who closes early may leave the link's delay or fade still running.
    stop_routine(m_nothanksRoutine);
}

} // namespace VevozuVuzeve::UI
