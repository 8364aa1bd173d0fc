/*
 * Runs the sign-in calendar from two stored values, the count of sign-ins and a string with one
 * video mark per cell. OnEnter asks the manager whether today can still be signed and draws the
 * cells and the button label from that answer. The sign button goes through a video and the
 * no-thanks link goes directly, but both end in Sign, which checks the day again, closes the
 * panel, stores the sign-in and opens the reward panel. The no-thanks link and the close button
 * fade in late when signing is possible and show at once when it is not.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Sign.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Sign_Day.h"

#include <charconv>
#include <cmath>

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

namespace {

const engine::Sprite* SignSprite(const engine::SpriteAtlas* atlas, const char* name) {
    return atlas ? atlas->get_sprite(name) : nullptr;
}

} // namespace

void MG_PopPanel_Sign::load_fields(engine::FieldReader& fields) {
    list_alldays = fields.get_component_list<MG_PopPanel_Sign_Day>("list_alldays");
    btn_Sign = RequiredComponent<engine::Button>(fields, "btn_Sign");
    btn_Nothanks = RequiredComponent<engine::Button>(fields, "btn_Nothanks");
    btn_Close = RequiredComponent<engine::Button>(fields, "btn_Close");
    cg_nothanks = RequiredComponent<engine::CanvasGroup>(fields, "cg_nothanks");
    text_sign = fields.get_component<engine::Text>("text_sign");
    go_adIcon = fields.get_node("go_adIcon");
    // on_created takes this Image and the opening code uses it unchecked, so a layout without one
    // is reported while loading.
    if (btn_Close && !btn_Close->node()->get_component<engine::Image>())
        fields.report("btn_Close", "the close button needs an Image on its own node (it fades in)");
}

void MG_PopPanel_Sign::on_created() {
    MG_UIBase::on_created();
    btn_Sign->on_click = [this] { OnSignButtonClick(); };
    btn_Nothanks->on_click = [this] { OnNothanksClick(); };
    btn_Close->on_click = [this] { OnCloseClick(); };
    img_close = btn_Close->node()->get_component<engine::Image>();

    // Without a UI manager or an atlas the sprites stay null, and SetDay then leaves the pictures
    // of the layout in place.
    signSA = MG_UIManager::Instance
                 ? MG_UIManager::Instance->GetSpriteAtlas(static_cast<int>(MG_PopPanelType::SignPanel))
                 : nullptr;
    sp_gold = SignSprite(signSA, "MG_Sprite_Sign_Gold");
    sp_cash = SignSprite(signSA, "MG_Sprite_Sign_Cash");
    sp_reawrd7 = SignSprite(signSA, "MG_Sprite_Sign_DayFinalReward");
    sp_scratchTicket = SignSprite(signSA, "MG_Sprite_Sign_ScratchTicket");
    sp_yestodayBg = SignSprite(signSA, "MG_Sprite_Sign_Yestoday");
    sp_todayBg = SignSprite(signSA, "MG_Sprite_Sign_Today");
    sp_today7Bg = SignSprite(signSA, "MG_Sprite_Sign_Today7");
    sp_tomorrowBg = SignSprite(signSA, "MG_Sprite_Sign_Tomorrow");
    sp_tomorrow7Bg = SignSprite(signSA, "MG_Sprite_Sign_Tomorrow7");
    MG_PopAnimation::HideGroup(*cg_nothanks);
    MG_PopAnimation::HideImage(*img_close);
}

// ---------------------------------------------------------------------------------------------
// Stored progress

int MG_PopPanel_Sign::ReadSignDay() {
    // The count indexes the reward tables and, modulo seven, the state string. A negative one
    // would index before their start (-1 % 7 is -1), so it is reset in the store as well as in the
    // result.
    const int day = MG_SaveManager::LastSignDay();
    if (day >= 0)
        return day;
    engine::log_error("Read MG_CurrentSignDay Error : stored day counter {} is below zero, started again from day 1.",
                      day);
    MG_SaveManager::RepairLastSignDay(0);
    return 0;
}

// Returns exactly seven characters, each 0 or 1, which lets FillDays and Sign index the result
// without a check. Valid marks keep their place, bad ones become 0, a short string is filled up
// with 0 and extra characters are dropped: "01x1" becomes "0101000".
std::string MG_PopPanel_Sign::ReadSignState() {
    const std::string stored = MG_SaveManager::SignState();
    bool sound = stored.size() == Days;
    std::string repaired = DefaultSignState;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c != '0' && c != '1')
            sound = false;
        else if (i < repaired.size())
            repaired[i] = c;
    }
    if (sound)
        return stored;
    engine::log_error("Read MG_SignState Error : stored state '{}' is not seven 0/1 characters, repaired to '{}'.",
                      stored, repaired);
    MG_SaveManager::set_SignState(repaired);
    return repaired;
}

// to_chars without a format picks the shorter of plain and scientific notation, and plain wins a
// tie. So 5 times 2000 gives "10000", which is as long as "1e+04". Should the conversion fail, the
// amount is shown without its multiple.
std::string MG_PopPanel_Sign::ShowMutiplied(int reward, float mutiple) {
    const float product = mutiple * static_cast<float>(reward);
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, product);
    if (ec != std::errc())
        return std::to_string(reward);
    return std::string(buffer, end);
}

// ---------------------------------------------------------------------------------------------
// Opening

engine::Routine MG_PopPanel_Sign::OnEnter() {
    BeginOpening();
    clickTime = 0;
    MG_Manager* manager = MG_Manager::Instance;
    // Asked once, so that the cells, the label and the late controls of one opening all follow the
    // same answer.
    const bool can = manager && manager->Get_Save_WetherSign();
    FillDays(can);
    ShowSignLabel(can);

    if (can) {
        MG_PopAnimation::HideGroup(*cg_nothanks);
        MG_PopAnimation::HideImage(*img_close);
    } else {
        ShowControlsAtOnce();
    }

    co_await MG_PopAnimation::Open(*this);
    // The wait for the late controls starts only after the opening animation has finished. The
    // handle is kept so that OnExit can stop it.
    if (can)
        m_nothanksRoutine = start_routine(WaitShowNothanks());
}

void MG_PopPanel_Sign::ShowControlsAtOnce() {
    cg_nothanks->set_alpha(1);
    cg_nothanks->set_interactable(true);
    cg_nothanks->set_blocks_raycasts(true);
    img_close->set_color(engine::Color::white());
    img_close->set_raycast_target(true);
}

void MG_PopPanel_Sign::FillDays(bool can) {
    if (list_alldays.size() != Days) {
        engine::log_error(CellsError);
        return;
    }
    const int a = ReadSignDay();
    const std::string s = ReadSignState();
    // The position inside the current round of seven: a count of 3 makes cell 3 the next one, 7
    // starts a new round at cell 0, and 9 gives cell 2 with cells 0 and 1 signed.
    const int n = a < Days ? a : a % Days;
    for (int i = 0; i < Days; ++i) {
        MG_PopPanel_Sign_Day* cell = list_alldays[i];
        if (!cell)
            continue;
        const bool signedDay = i < n;
        // Cells from n on may still carry marks of the previous round, so the texts below use the
        // mark only for signed cells.
        const bool withVideo = s[i] == '1';
        const engine::Sprite* bg = nullptr;
        bool check = false;
        // When today is signed already, cell n is the next day's cell and falls through to the
        // tomorrow background. The last cell has its own variants of both backgrounds.
        if (i == n && can) {
            bg = i == Days - 1 ? sp_today7Bg : sp_todayBg;
        } else if (signedDay) {
            bg = sp_yestodayBg;
            check = true;
        } else {
            bg = i == Days - 1 ? sp_tomorrow7Bg : sp_tomorrowBg;
        }

        const engine::Sprite* icon = nullptr;
        std::string text;
        if (a >= Days) {
            icon = sp_scratchTicket;
            // These texts repeat what Sign pays after the first week: LaterTickets is 1, and
            // LaterVideoMutiple makes it 5. They have to change together with those constants.
            text = !signedDay ? "?" : withVideo ? "5" : "1";
        } else {
            icon = i == Days - 1 ? sp_reawrd7 : isGold[i] ? sp_gold : sp_cash;
            if (isGold[i]) {
                // A gold cell shows its plain amount before it is signed, while a cash cell shows
                // a question mark until then. Cell 0 reads 2000, and 6000 once it was signed with
                // a video.
                text = signedDay && withVideo ? ShowMutiplied(rewards[i], rewardmutiples[i])
                                              : std::to_string(rewards[i]);
            } else if (!signedDay) {
                text = "?";
            } else {
                const int cents = withVideo ? TruncatedAmount(rewardmutiples[i], rewards[i]) : rewards[i];
                text = MG_Manager::Get_CashShowText(cents);
            }
        }
        cell->SetDay(i + 1, check, bg, icon, text);
    }
}

void MG_PopPanel_Sign::ShowSignLabel(bool can) {
    if (!text_sign)
        return;
    const int a = ReadSignDay();
    // The table covers counts 0 to 6 only; from 7 on the fixed later multiple applies. Count 1
    // gives "Claim x1.5" and count 3 gives "Claim x5".
    const float mutiple = a < Days ? rewardmutiples[a] : LaterVideoMutiple;
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, mutiple);
    text_sign->set_text(can && ec == std::errc() ? SignLabelPrefix + std::string(buffer, end) : "    Claim");
    ArrangeIconAndLabel(go_adIcon, text_sign);
}

engine::Routine MG_PopPanel_Sign::WaitShowNothanks() {
    // Controls that are visible already must not be faded in again from nothing.
    if (cg_nothanks->alpha() > 0 || img_close->color().a > 0)
        co_return;
    co_await MG_PopAnimation::WaitBeforeControl();
    // The link and the close button fade in together.
    m_closeFade = start_routine(MG_PopAnimation::FadeInFromBlack(*img_close));
    co_await MG_PopAnimation::FadeInGroup(*cg_nothanks);
}

// ---------------------------------------------------------------------------------------------
// Signing

void MG_PopPanel_Sign::OnSignButtonClick() {
    MG_Manager::Play_ButtonClick();
    MG_Manager* manager = MG_Manager::Instance;
    // Checked before the video is requested, so nobody watches one for a day that is already
    // signed.
    if (!manager || !manager->Get_Save_WetherSign()) {
        CloseWithSignedTip();
        return;
    }
    // Counts the requests since the last paid video or the last opening or closing, and goes along
    // with each request.
    ++clickTime;
    MG_Manager::ShowRV(WhileOpen([this] { OnAdCallback(); }, "Sign MG_PopPanel_Sign"), clickTime, VideoDes);
}

void MG_PopPanel_Sign::OnAdCallback() {
    clickTime = 0;
    if (!Sign(true))
        engine::log_warning("Sign MG_PopPanel_Sign Error : the video paid after today was signed; nothing is paid.");
}

void MG_PopPanel_Sign::OnNothanksClick() {
    MG_Manager::Play_ButtonClick();
    if (!Sign(false))
        CloseWithSignedTip();
}

bool MG_PopPanel_Sign::Sign(bool withVideo) {
    MG_Manager* manager = MG_Manager::Instance;
    // Whatever asks (a video that pays late or twice, the link pressed while a video loads), a
    // calendar day signs once: the day is looked at again at the moment of paying.
    if (!manager || !manager->Get_Save_WetherSign())
        return false;
    // Count and marks are read before anything is written, so the mark, the multiple and the
    // reward below all belong to the same day.
    const int a = ReadSignDay();
    std::string state = ReadSignState();
    Close();
    MG_SaveManager::set_LastSignDate(engine::local_clock().now());
    // Overwrites the mark that the previous round left in this cell: count 9 writes index 2.
    state[a % Days] = withVideo ? '1' : '0';
    MG_SaveManager::set_SignState(state);

    // In the first week the count picks the row of the tables. Count 0 pays 2000 gold, times 3
    // with a video and times 1 without; count 1 pays 100 through the cash panel, times 1.5 with a
    // video.
    if (a < Days) {
        const float mutiple = withVideo ? rewardmutiples[a] : 1.0f;
        if (isGold[a])
            manager->Show_MostRewardPanel(MG_RewardPanelType::FreeMutipleClaim, MG_RewardType::Gold, rewards[a],
                                          mutiple);
        else
            manager->Show_CashRewardPanel(MG_RewardPanelType::FreeMutipleClaim, rewards[a], mutiple);
    } else {
        manager->Show_MostRewardPanel(MG_RewardPanelType::FreeMutipleClaim, MG_RewardType::ScratchTicket,
                                      LaterTickets, withVideo ? LaterVideoMutiple : 1.0f);
    }
    if (MG_UIManager::Instance)
        MG_UIManager::Instance->UpdateSignRP();
    return true;
}

void MG_PopPanel_Sign::CloseWithSignedTip() {
    Close();
    if (MG_Manager::Instance)
        MG_Manager::Instance->Show_PopTipsPanel(SignedTip, 1.0f);
}

void MG_PopPanel_Sign::OnCloseClick() {
    Close();
}

// ---------------------------------------------------------------------------------------------
// Closing

engine::Routine MG_PopPanel_Sign::OnExit() {
    EndOpening();
    clickTime = 0;
    co_await MG_PopAnimation::Close(*this);
    if (MG_UIManager::Instance) {
        MG_UIManager::Instance->UpdateWheelRP();
        MG_UIManager::Instance->UpdateSignRP();
    }
    if (MG_MenuPanel::PlinkoSetDroppable)
        MG_MenuPanel::PlinkoSetDroppable(true);
    // If the panel is closed during the wait or the fade, these routines would otherwise go on
    // changing the controls of a closed panel.
    stop_routine(m_nothanksRoutine);
    stop_routine(m_closeFade);
}

} // namespace VevozuVuzeve::UI
