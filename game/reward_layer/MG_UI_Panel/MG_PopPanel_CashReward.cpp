/*
 * Shows a cash reward copied from the game manager and pays it at most once per opening. OnEnter
 * works out the amount and dresses the main button for the panel mode; OnGet then either asks for
 * a video or goes straight to GetReward, which adds the cash, spends one unit of the daily
 * allowance, starts the flying icons and requests the close. The mode has to be treated alike in
 * OnEnter and OnGet, or the amount shown and the amount paid would differ. Two routines, the
 * pulsing light and the delayed give-up button, run beside this and are stopped in OnExit.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_CashReward.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_MenuFlyTarget.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_AfterCloseChain.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

namespace {
// Added once per frame: going from 1 to 1.3 takes about 100 frames, and so does the way back, so
// the pulse follows the frame rate.
constexpr float kLightStep = 0.003f;
constexpr float kLightMax = 1.3f;
} // namespace

void MG_PopPanel_CashReward::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, img_cashIcon);
    REQUIRE_FIELD(fields, text_rewardnum);
    REQUIRE_FIELD(fields, text_get);
    REQUIRE_FIELD(fields, text_reaminTime);
    REQUIRE_FIELD(fields, trans_light);
    REQUIRE_FIELD(fields, go_adicon);
    REQUIRE_FIELD(fields, go_redeem);
    REQUIRE_FIELD(fields, btn_get);
    REQUIRE_FIELD(fields, btn_giveup);
    READ_FIELD(fields, sp_adButton);
    READ_FIELD(fields, sp_claimButton);
    // Reported at load because on_created and the reveal use this image without checking it.
    if (btn_giveup && !btn_giveup->node()->get_component<engine::Image>())
        fields.report("btn_giveup", "the give-up button needs an Image on its own node (it fades in)");
}

void MG_PopPanel_CashReward::on_created() {
    MG_UIBase::on_created();
    btn_get->on_click = [this] { OnGet(); };
    btn_giveup->on_click = [this] { OnGiveup(); };
    img_giveup = btn_giveup->node()->get_component<engine::Image>();
    MG_PopAnimation::HideImage(*img_giveup);

    // The pack is read once, at creation, and from the save directly when there is no game
    // manager.
    isPackB = MG_Manager::Instance ? MG_Manager::Instance->Get_Save_PackB() : MG_SaveManager::PackB();
    const engine::SpriteAtlas* atlas =
        MG_UIManager::Instance
            ? MG_UIManager::Instance->GetSpriteAtlas(static_cast<int>(MG_PopPanelType::CashRewardPanel))
            : nullptr;
    // Without an atlas the icon keeps the sprite given by the layout.
    if (atlas)
        img_cashIcon->set_sprite(atlas->get_sprite(isPackB ? CashIconB : CashIconA));
    go_redeem->set_active(isPackB);
}

// ---------------------------------------------------------------------------------------------
// Opening

engine::Routine MG_PopPanel_CashReward::OnEnter() {
    MG_Manager* manager = MG_Manager::Instance;
    BeginOpening();
    m_granted = false;
    TakeRewardHandOff(); // RewardNum in cents
    // A wrong type is only logged; the number is still shown and paid as cents.
    if (RewardType != MG_RewardType::Cash)
        engine::log_error(RewardTypeError);

    // Read at the opening only: the unit spent by GetReward shows the next time the pop-up opens.
    text_reaminTime->set_text(RemainingPrefix + std::to_string(MG_SaveManager::TodayExtraRewardTimes()));

    // The amount shown is the amount a press adds: the claim modes pay the base amount.
    const bool paysBase =
        RewardPanelType == MG_RewardPanelType::AdClaim || RewardPanelType == MG_RewardPanelType::FreeClaim;
    // With 333 cents and a multiple of 1.15, the claim modes show 333 and the others 382, since
    // 382.95 is truncated.
    const int cents = paysBase ? RewardNum : TruncatedAmount(RewardMutiple, RewardNum);
    text_rewardnum->set_text((isPackB ? "$" : "") + MG_Manager::Get_CashShowText(cents));

    bool offerGiveup = false;
    // Only AdRandom offers the give-up button; in the other modes its image stays transparent and
    // untouchable.
    switch (RewardPanelType) {
    case MG_RewardPanelType::AdRandom:
        SetMainButton(AdRandomLabel, true);
        offerGiveup = true;
        break;
    case MG_RewardPanelType::AdClaim:
        SetMainButton(AdClaimLabel, true);
        break;
    case MG_RewardPanelType::FreeMutipleClaim:
    case MG_RewardPanelType::FreeClaim:
        SetMainButton(FreeLabel, false);
        break;
    // AdDouble is not a cash mode: the main button keeps its earlier label and face, and OnGet
    // pays nothing for it.
    case MG_RewardPanelType::AdDouble:
    default:
        engine::log_error(PanelTypeError);
        break;
    }

    // Started before the opening is awaited, so the light already pulses while the panel grows.
    m_lightRoutine = start_routine(AutoScaleLight());
    // An earlier opening may have left the image white, and WaitShowNothanks returns at once when
    // its alpha is above 0.
    MG_PopAnimation::HideImage(*img_giveup);

    co_await MG_PopAnimation::Open(*this);
    manager->Play_Effect();
    if (offerGiveup)
        m_nothanksRoutine = start_routine(WaitShowNothanks());
}

void MG_PopPanel_CashReward::SetMainButton(const char* label, bool video) {
    text_get->set_text(label);
    go_adicon->set_active(video);
    if (auto* face = btn_get->node()->get_component<engine::Image>()) {
        const engine::Sprite* sprite = video ? sp_adButton : sp_claimButton;
        if (sprite)
            face->set_sprite(sprite);
    }
    // Has to come last: it measures the new label and counts the icon's width only when the icon
    // is active.
    ArrangeIconAndLabel(go_adicon, text_get);
}

engine::Routine MG_PopPanel_CashReward::AutoScaleLight() {
    trans_light->set_local_scale({1, 1, 1});
    bool up = true;
    // The loop has no end of its own; OnExit stops it through m_lightRoutine.
    while (true) {
        const engine::Vec3 s = trans_light->local_scale();
        const float step = up ? kLightStep : -kLightStep;
        trans_light->set_local_scale({s.x + step, s.y + step, s.z});
        // Compared with >= and <= because repeated float steps need not land on the limit exactly;
        // the scale passes it by less than one step before turning.
        if (s.x + step >= kLightMax)
            up = false;
        else if (s.x + step <= 1)
            up = true;
        co_await engine::next_frame();
    }
}

engine::Routine MG_PopPanel_CashReward::WaitShowNothanks() {
    if (img_giveup->color().a > 0)
        co_return;
    co_await MG_PopAnimation::WaitBeforeControl();
    co_await MG_PopAnimation::FadeInFromBlack(*img_giveup);
}

// ---------------------------------------------------------------------------------------------
// Buttons

std::string MG_PopPanel_CashReward::VideoDescription() const {
    return "Get Cash Reward in " + ToName(RewardPanelType) + " RewardPanel";
}

void MG_PopPanel_CashReward::OnGet() {
    MG_Manager::Play_ButtonClick();
    const std::string what = "Pay MG_PopPanel_CashReward";
    switch (RewardPanelType) {
    case MG_RewardPanelType::AdRandom:
        ++clikcAdTime;
        MG_Manager::ShowRV(WhileOpen([this] { GetReward(); }, what), clikcAdTime, VideoDescription());
        break;
    case MG_RewardPanelType::AdClaim:
        // GetReward multiplies in every mode, so the claim modes set the multiple to 1 to pay the
        // base amount that was shown.
        RewardMutiple = 1;
        ++clikcAdTime;
        MG_Manager::ShowRV(WhileOpen([this] { GetReward(); }, what), clikcAdTime, VideoDescription());
        break;
    case MG_RewardPanelType::FreeClaim:
        RewardMutiple = 1;
        GetReward();
        break;
    case MG_RewardPanelType::FreeMutipleClaim:
        GetReward();
        break;
    case MG_RewardPanelType::AdDouble:
    default:
        engine::log_error(GetPanelTypeError);
        break;
    }
}

void MG_PopPanel_CashReward::OnGiveup() {
    MG_Manager::Play_ButtonClick();
    Close();
}

void MG_PopPanel_CashReward::GetReward() {
    if (m_granted)
        return; // one grant per opening, however many presses or callbacks arrive
    // Set before anything is paid, so a second call during the grant already returns.
    m_granted = true;
    clikcAdTime = 0;
    // The same truncation as in OnEnter, so 333 cents at 1.15 add the 382 that were on screen.
    const int cents = TruncatedAmount(RewardMutiple, RewardNum);
    MG_Manager::Instance->Add_Save_Cash(cents);
    MG_SaveManager::set_TodayExtraRewardTimes(MG_SaveManager::TodayExtraRewardTimes() - 1);
    // The flight starts from the icon's position before the close is requested; without a panel
    // manager the cash is still added, only the flight is left out.
    if (MG_UIManager::Instance)
        MG_UIManager::Instance->FlyEffectTo_MenuTarget(img_cashIcon->node()->world_position(),
                                                       MG_MenuFlyTarget::Cash, cents);
    Close();
}

// ---------------------------------------------------------------------------------------------
// Closing

engine::Routine MG_PopPanel_CashReward::OnExit() {
    // Comes before the animation is awaited, so a video that pays while the panel shrinks adds
    // nothing.
    EndOpening();
    clikcAdTime = 0;
    // Called before the closing animation, so the chain does not wait for the panel to shrink.
    MG_AfterCloseChain::Run();
    co_await MG_PopAnimation::Close(*this);
    // Stopped after the animation, so the light keeps pulsing for as long as the panel is visible.
    stop_routine(m_lightRoutine);
    stop_routine(m_nothanksRoutine);
}

} // namespace VevozuVuzeve::UI
