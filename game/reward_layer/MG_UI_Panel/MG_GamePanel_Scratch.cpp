/*
 * Deals, shows and pays one scratch card at a time. A card is nine integers in cardsIndex plus a
 * target symbol, drawn by RandomCards or restored by StartAwake, and saved so that the same card
 * can come back later. Brush strokes shrink trans_UnShow; once few enough fields remain,
 * TestFinish closes the card and WaitForClearScratchCard fades the coating, opens the prize pop-up
 * and takes the ticket. OnResume then deals the next card, but only if a touch has cleared
 * hasRefesh. The lock check has to run before the ticket check, which builds on the overlay state
 * the first one leaves.
 */
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Scratch.h"
#include "framework/Random.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Other/MG_HourLock.h"

#include <algorithm>
#include <cmath>

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

namespace {

// One sweep of the hint hand takes 7.6 / 4 = 1.9 seconds. The running value serves both as the x
// position (times 100) and as the sine's angle in radians.
constexpr float HandFrom = -3.8f;
constexpr float HandTo = 3.8f;
constexpr float HandSpeed = 4.0f;  // angle per unscaled second
constexpr float FadeSpeed = 5.0f;  // coating alpha per unscaled second: a 0.2 s fade
constexpr float PrizeDelay = 0.5f; // real seconds between the fade and the pop-up
constexpr const char* NoTicketText = "Play more and collect more tickets.";
// Each value needs its own case in BigPrizeText; one without a case would be shown as 0.
constexpr std::array<int, 4> BigPrizes{500, 1000, 1000000, 2000000};

MG_Manager* Manager() { return MG_Manager::Instance; }
int RandInt(int from, int to) { return Random::RandInt(from, to); } // to excluded

void SetActive(engine::Node* n, bool on) {
    if (n)
        n->set_active(on);
}
void SetText(engine::Text* t, const std::string& s) {
    if (t)
        t->set_text(s);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void MG_GamePanel_Scratch::load_fields(engine::FieldReader& fields) {
    auto cards = fields.get_component_list<engine::Image>("img_Cards");
    if (cards.size() != FieldCount)
        fields.report("img_Cards", "must name exactly nine field images; the card cannot work without them");
    // Bounded by both sizes: a short list leaves the remaining slots null, which the drawing code
    // tolerates, and surplus images are ignored.
    for (std::size_t i = 0; i < FieldCount && i < cards.size(); ++i)
        img_Cards[i] = cards[i];
    REQUIRE_FIELD(fields, img_TargetCard);
    REQUIRE_FIELD(fields, img_BigPrizeIcon);
    REQUIRE_FIELD(fields, img_SpecialRewardIcon);
    REQUIRE_FIELD(fields, img_Mask);
    REQUIRE_FIELD(fields, trans_Handle);
    REQUIRE_FIELD(fields, btn_AD);
    REQUIRE_FIELD(fields, go_AddToken);
    REQUIRE_FIELD(fields, go_Lock);
    REQUIRE_FIELD(fields, go_SpecialRewardCard);
    REQUIRE_FIELD(fields, text_RewardNum);
    REQUIRE_FIELD(fields, text_BigPrizeNum);
    REQUIRE_FIELD(fields, text_LockDes);
    REQUIRE_FIELD(fields, text_btn);
    REQUIRE_FIELD(fields, text_LockTime);
    REQUIRE_FIELD(fields, text_ScratchTicketNum);
}

void MG_GamePanel_Scratch::on_created() {
    MG_UIBase::on_created();
    if (btn_AD)
        btn_AD->on_click = [this] { OnAdButtonClick(); };

    if (auto* ui = MG_UIManager::Instance) {
        scratchAtlas = ui->GetSpriteAtlas(static_cast<int>(MG_GamePanelType::ScratchPanel));
        shopAtlas = ui->GetSpriteAtlas(static_cast<int>(MG_PopPanelType::ShopPanel));
        menuAtlas = ui->GetMenuSpriteAtlas();
    }
    if (shopAtlas) {
        sp_sss = shopAtlas->get_sprite("MG_Sprite_Shop_SSS");
        sp_gold = shopAtlas->get_sprite("MG_Sprite_Shop_Gold");
        sp_cash = shopAtlas->get_sprite("MG_Sprite_Shop_Cash");
    }
    if (menuAtlas)
        sp_dollar = menuAtlas->get_sprite(std::string("MG_Sprite_Menu_Cash") + (MG_SaveManager::PackB() ? "B" : "A"));
    if (img_BigPrizeIcon && sp_dollar)
        img_BigPrizeIcon->set_sprite(sp_dollar);

    // Comes last because it draws the first card with the sprites fetched above. The symbol
    // lookups also remember a null result, so drawing before the atlas is set would leave those
    // symbols blank for good.
    StartAwake();
}

// Restores the saved card if it is complete and valid, and deals a new one otherwise. How far a
// saved card had been scratched is not restored: all nine fields start as not passed.
void MG_GamePanel_Scratch::StartAwake() {
    for (int i = 0; i < FieldCount; ++i)
        trans_Cards[static_cast<std::size_t>(i)] = img_Cards[static_cast<std::size_t>(i)] ? img_Cards[static_cast<std::size_t>(i)]->node() : nullptr;
    trans_UnShow.clear();
    for (int i = 0; i < FieldCount; ++i)
        trans_UnShow.push_back(i);
    CheckWehtherLock();
    CheckWetherNoTickets();
    // Loaded before any field is drawn, since ShowPrizeField prints rewardNum on the prize card.
    rewardNum = MG_SaveManager::ScratchCardRewardNum();
    rewardType = MG_SaveManager::ScratchCardRewardType();

    rect_Mask = img_Mask ? img_Mask->node() : nullptr;
    if (rect_Mask) {
        const engine::Vec2 size = rect_Mask->rect_size();
        f_halfW = size.x * 0.5f;
        f_halfH = size.y * 0.5f;
    }
    m_coating.Attach(img_Mask);
    // The card set up below counts as fresh, so OnResume keeps it until the player has touched it.
    hasRefesh = true;

    const auto stored = MG_SaveManager::ScratchCardIndexs();
    if (!stored || stored->size() < FieldCount) {
        RandomCards();
        return;
    }
    const int target = MG_SaveManager::ScratchTargetCardIndex();
    if (!IsValidCard(*stored, target)) {
        std::string values;
        for (int v : *stored)
            values += (values.empty() ? "" : ",") + std::to_string(v);
        engine::log_warning("MG_GamePanel_Scratch: the stored card [{}] with target {} names no sprite; a new card is "
                            "dealt",
                            values, target);
        RandomCards();
        return;
    }
    ShowTarget(target);
    for (int i = 0; i < FieldCount; ++i)
        ShowField(i, (*stored)[static_cast<std::size_t>(i)]);
    // Drawing the fields can only switch the special card on, so a restored card without gold or
    // cash has to switch it off here.
    if (std::none_of(cardsIndex.begin(), cardsIndex.end(), [](int v) { return v == GoldPrize || v == CashPrize; }))
        SetActive(go_SpecialRewardCard, false);
    ShowBigPrize(MG_SaveManager::ScratchBigPrizeNum());
}

// Accepts the prize codes, the target itself and 10 to 19. With target 4, the values 4, 14 and -2
// pass, while 5, 20 and -4 fail: a bare symbol number is only valid if it matches the target.
bool MG_GamePanel_Scratch::IsValidCard(const std::vector<int>& values, int target) {
    if (values.size() < FieldCount || target < 0 || target >= CardSpriteCount)
        return false;
    for (std::size_t i = 0; i < FieldCount; ++i) {
        const int v = values[i];
        const bool prize = v == GoldPrize || v == CashPrize || v == SSSField;
        const bool match = v == target;
        const bool normal = v >= NormalBase && v < NormalBase + CardSpriteCount;
        if (!prize && !match && !normal)
            return false;
    }
    return true;
}

// Anything outside the four dealt jackpots is shown as 0, which also covers a save that holds no
// usable number.
std::string MG_GamePanel_Scratch::BigPrizeText(int bigPrizeNum) {
    switch (bigPrizeNum) {
    case 500: return "500";
    case 1000: return "1,000";
    case 1000000: return "1,000,000";
    case 2000000: return "2,000,000";
    default: return "0";
    }
}

// ---------------------------------------------------------------------------------------------
// Showing a card

const engine::Sprite* MG_GamePanel_Scratch::GetTargetSprite(int index) {
    // Each index is looked up once and then served from the map. A missing sprite is stored as
    // null too, so it is not searched for again.
    if (auto it = dic_index_TargetCard.find(index); it != dic_index_TargetCard.end())
        return it->second;
    const engine::Sprite* s = scratchAtlas ? scratchAtlas->get_sprite("MG_Sprite_Scratch_T" + std::to_string(index)) : nullptr;
    dic_index_TargetCard[index] = s;
    return s;
}

// Expects the symbol number with NormalBase already taken off, 0 to 9, not the stored 10 to 19.
const engine::Sprite* MG_GamePanel_Scratch::GetNormalSprite(int index) {
    if (auto it = dic_index_NormalCard.find(index); it != dic_index_NormalCard.end())
        return it->second;
    const engine::Sprite* s = scratchAtlas ? scratchAtlas->get_sprite("MG_Sprite_Scratch_N" + std::to_string(index)) : nullptr;
    dic_index_NormalCard[index] = s;
    return s;
}

void MG_GamePanel_Scratch::ShowTarget(int target) {
    if (img_TargetCard)
        img_TargetCard->set_sprite(GetTargetSprite(target));
}

void MG_GamePanel_Scratch::ShowBigPrize(int bigPrizeNum) { SetText(text_BigPrizeNum, BigPrizeText(bigPrizeNum)); }

// Gold and cash are not drawn in the field's own image: that image is switched off and the one
// shared special card is moved to its place. A card can therefore show only one such prize.
void MG_GamePanel_Scratch::ShowPrizeField(int index) {
    engine::Image* field = img_Cards[static_cast<std::size_t>(index)];
    if (field)
        field->set_enabled(false);
    if (go_SpecialRewardCard) {
        go_SpecialRewardCard->set_active(true);
        if (field)
            go_SpecialRewardCard->set_anchored_position(field->node()->anchored_position());
    }
    // Reads the value back from cardsIndex, so ShowField has to store it before calling here.
    if (img_SpecialRewardIcon)
        img_SpecialRewardIcon->set_sprite(cardsIndex[static_cast<std::size_t>(index)] == CashPrize ? sp_cash : sp_gold);
    SetText(text_RewardNum, std::to_string(rewardNum));
}

// Records the value first and draws it second, so a field whose image is missing still counts for
// the prize and for the saved card. The value picks the sprite set: with target 4, value 4 uses
// the target sprite 4 and value 14 the ordinary sprite 4.
void MG_GamePanel_Scratch::ShowField(int index, int value) {
    cardsIndex[static_cast<std::size_t>(index)] = value;
    engine::Image* field = img_Cards[static_cast<std::size_t>(index)];
    if (value == GoldPrize || value == CashPrize) {
        ShowPrizeField(index);
        return;
    }
    if (!field)
        return;
    // An earlier card may have switched this image off to make room for the special card.
    field->set_enabled(true);
    if (value == SSSField)
        field->set_sprite(sp_sss);
    else if (value >= NormalBase)
        field->set_sprite(GetNormalSprite(value - NormalBase));
    else
        field->set_sprite(GetTargetSprite(value));
}

// Fills all nine fields in three passes: the prize, then one or two copies of the target, then
// ordinary symbols. The used flags keep a later pass from overwriting an earlier one, and the
// result is saved only when every field has its value.
void MG_GamePanel_Scratch::RandomCards() {
    trans_UnShow.clear();
    for (int i = 0; i < FieldCount; ++i)
        trans_UnShow.push_back(i);

    int kind = 0;
    // The amount has to be known before the prize field is drawn, because drawing it prints
    // rewardNum. The kind comes back through the reference and uses the same negative codes as the
    // fields.
    rewardNum = Manager() ? Manager()->Random_ScratchCardReward(kind) : 0;
    rewardType = kind;

    std::array<bool, FieldCount> used{};
    // Hidden up front, since an SSS prize or a card without a prize never touches the special card
    // and would keep the previous one on show.
    SetActive(go_SpecialRewardCard, false);
    const int p = RandInt(0, FieldCount);
    if (rewardType == SSSField || rewardType == CashPrize || rewardType == GoldPrize) {
        used[static_cast<std::size_t>(p)] = true;
        ShowField(p, rewardType);
    }
    // A card without a prize (no scratch configuration) gets an ordinary symbol where the prize
    // would be, so no value of an earlier card is left to pay.

    const int t = RandInt(0, CardSpriteCount);
    MG_SaveManager::set_ScratchTargetCardIndex(t);
    ShowTarget(t);

    // The upper bound is excluded, so this gives 1 or 2 matching fields.
    const int matches = RandInt(1, 3);
    for (int m = 0; m < matches; ++m) {
        int f = RandInt(0, FieldCount);
        // Draws again until a free field turns up. At most two of the nine are taken at this
        // point, so the loop ends quickly.
        while (used[static_cast<std::size_t>(f)])
            f = RandInt(0, FieldCount);
        used[static_cast<std::size_t>(f)] = true;
        ShowField(f, t);
    }
    for (int i = 0; i < FieldCount; ++i)
        if (!used[static_cast<std::size_t>(i)])
            ShowField(i, NormalBase + RandInt(0, CardSpriteCount));

    const int big = BigPrizes[static_cast<std::size_t>(RandInt(0, static_cast<int>(BigPrizes.size())))];
    ShowBigPrize(big);
    MG_SaveManager::set_ScratchBigPrizeNum(big);
    MG_SaveManager::set_ScratchCardIndexs(std::vector<int>(cardsIndex.begin(), cardsIndex.end()));
}

// ---------------------------------------------------------------------------------------------
// Entering, leaving and coming back from a pop-up

engine::Routine MG_GamePanel_Scratch::OnEnter() {
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    // Has to be set before the hint is considered, because CanHint refuses while the panel is not
    // shown.
    m_shown = true;
    CheckWehtherLock();
    CheckWetherNoTickets();
    UpdateScratchTicketNumText();
    if (notTouch && CanHint())
        StartHandHint();
    co_await engine::next_frame();
    clickTime = 0;
}

engine::Routine MG_GamePanel_Scratch::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    // Cleared before the hint is stopped, so that a countdown ending while the panel is hidden
    // cannot bring the hand back.
    m_shown = false;
    StopHandHint();
    co_await engine::next_frame();
}

void MG_GamePanel_Scratch::OnResume() {
    // The fade of a finished card leaves the coating at alpha 0, so it is made opaque again before
    // the next card is dealt underneath.
    m_coating.SetAlpha(1.0f);
    OnRefresh();
}

void MG_GamePanel_Scratch::OnRefresh() {
    // An untouched card stays as it is. StartBrush clears the flag, so coming back from a pop-up
    // replaces a card only after it has been touched.
    if (hasRefesh)
        return;
    hasRefesh = true;
    RandomCards();
    ClearBrush();
    m_cardDone = false;
    CheckWehtherLock();
    CheckWetherNoTickets();
    // CanHint requires an untouched card, so this comes before the call below.
    notTouch = true;
    if (CanHint())
        StartHandHint();
}

void MG_GamePanel_Scratch::ClearBrush() {
    m_brushDown = false;
    m_coating.Reset();
}

void MG_GamePanel_Scratch::UpdateScratchTicketNumText() {
    SetText(text_ScratchTicketNum, std::to_string(MG_SaveManager::ScratchTickets()));
}

// ---------------------------------------------------------------------------------------------
// The finger on the coating

bool MG_GamePanel_Scratch::BrushAllowed() const {
    // The lock overlay covers the card, but the coating must not pay out a card behind it either:
    // without a ticket or while locked the brush does nothing.
    return !isClearing && !m_cardDone && !isLock && !isNoTicket;
}

engine::Vec2 MG_GamePanel_Scratch::FieldCenter(int index) const {
    const engine::Node* n = trans_Cards[static_cast<std::size_t>(index)];
    // A missing field is placed about 1.4 million units away, so no stroke ever reaches it. Up to
    // two such fields still let a card finish; with three it never would.
    return n ? engine::canvas_center(n) : engine::Vec2{-1e6f, -1e6f};
}

// Begins a stroke with a single dab. The first touch also ends the hint and marks the card as
// used, which lets OnRefresh replace it later.
void MG_GamePanel_Scratch::StartBrush(engine::Vec2 pos) {
    if (!BrushAllowed())
        return;
    notTouch = false;
    hasRefesh = false;
    StopHandHint();
    m_brushDown = true;
    lastPos = pos;
    m_coating.Scratch(pos, pos);
    CheckAllCardShowWithPoint(pos);
    TestFinish();
}

// Handles one piece of the stroke, from lastPos to pos. Measuring against the whole piece catches
// a field that a fast finger jumped over between two events.
void MG_GamePanel_Scratch::SetBrushPos(engine::Vec2 pos) {
    if (!BrushAllowed() || !m_brushDown)
        return;
    m_coating.Scratch(lastPos, pos);
    CheckAllCardShow(pos);
    // Moved on only after both the coating and the field check have used the old position as the
    // start of the piece.
    lastPos = pos;
    TestFinish();
}

// Scratches the last piece up to where the finger lifted, which may itself finish the card.
void MG_GamePanel_Scratch::EndBrush(engine::Vec2 pos) {
    SetBrushPos(pos);
    m_brushDown = false;
}

float MG_GamePanel_Scratch::DistancePoint2Line(engine::Vec2 point, engine::Vec2 linePoint1, engine::Vec2 linePoint2) {
    // Projected onto the segment and clamped to its ends: no slope, so a level, an upright and a
    // single-point stroke are all measured alike.
    const engine::Vec2 d{linePoint2.x - linePoint1.x, linePoint2.y - linePoint1.y};
    const float len2 = d.x * d.x + d.y * d.y;
    float t = 0.0f;
    // For the segment (0,0) to (100,0), the point (50,40) gives t = 0.5 and distance 40. The point
    // (130,40) would give 1.3, is clamped to 1 and measures 50 from the end.
    if (len2 > 0.0f)
        t = std::clamp(((point.x - linePoint1.x) * d.x + (point.y - linePoint1.y) * d.y) / len2, 0.0f, 1.0f);
    return std::hypot(point.x - (linePoint1.x + t * d.x), point.y - (linePoint1.y + t * d.y));
}

void MG_GamePanel_Scratch::CheckAllCardShowWithPoint(engine::Vec2 pos) {
    std::erase_if(trans_UnShow, [&](int i) { return DistancePoint2Line(FieldCenter(i), pos, pos) < RevealDistance; });
}

void MG_GamePanel_Scratch::CheckAllCardShow(engine::Vec2 pos) {
    std::erase_if(trans_UnShow, [&](int i) { return DistancePoint2Line(FieldCenter(i), lastPos, pos) < RevealDistance; });
}

void MG_GamePanel_Scratch::TestFinish() {
    // With nine fields and two allowed to remain, the seventh passed field finishes the card.
    if (static_cast<int>(trans_UnShow.size()) > FieldsLeftToFinish)
        return;
    // Two flags because they end at different times: isClearing falls when the pop-up has been
    // requested, m_cardDone only when the next card is dealt.
    isClearing = true;
    m_cardDone = true;
    m_brushDown = false;
    if (auto* m = Manager())
        m->SendAdjustScratchEvent();
    // The ticket of this card is spent after the pop-up, so an even total means the 3rd, 5th, 7th card.
    const int total = MG_SaveManager::ScratchTotalPlayTimes();
    // Zero is even as well, so the first test keeps the very first card free of the video. The
    // callback holds a component reference because the panel may be gone by the time it reports
    // back.
    if (total >= 1 && total % 2 == 0)
        MG_Manager::ShowIV(
            [self = engine::ComponentRef<MG_GamePanel_Scratch>(this)] {
                if (self)
                    self->OnPopAdCallback();
            },
            "scratch per 2 time iv");
    else
        OnPopAdCallback();
}

// ---------------------------------------------------------------------------------------------
// Finishing a card

void MG_GamePanel_Scratch::OnPopAdCallback() {
    // A clear that is still running is stopped first, so a repeated callback cannot run two
    // payouts side by side.
    stop_routine(m_clear);
    m_clear = start_routine(WaitForClearScratchCard());
}

engine::Routine MG_GamePanel_Scratch::WaitForClearScratchCard() {
    co_await engine::next_frame();
    // All prize codes are negative and all symbols are 0 or higher, so the sign alone tells a
    // prize.
    const bool hasPrize = std::any_of(cardsIndex.begin(), cardsIndex.end(), [](int v) { return v < 0; });
    if (!hasPrize) {
        // Nothing to pay: the card is replaced at once (no ticket spent), so later touches don't
        // finish the same card again and again.
        engine::log_info("MG_GamePanel_Scratch: the finished card carries no prize; a new card is dealt");
        // OnRefresh returns at once while this flag is set, so it is cleared to force the new
        // deal.
        hasRefesh = false;
        isClearing = false;
        OnRefresh();
        co_return;
    }
    float alpha = m_coating.Alpha();
    while (alpha > 0.0f) {
        // Follows real time, so a changed time scale does not stall the fade. At 60 frames a
        // second each step takes 5 / 60, about 0.083, and the coating is gone after some twelve
        // frames; the lower bound makes the last step land on 0.
        alpha = std::max(0.0f, alpha - FadeSpeed * engine::time().unscaled_delta_time());
        m_coating.SetAlpha(alpha);
        co_await engine::next_frame();
    }
    co_await engine::wait_realtime(PrizeDelay);
    if (auto* m = Manager()) {
        switch (rewardType) {
        case SSSField: m->Show_MostRewardPanel(MG_RewardPanelType::AdClaim, MG_RewardType::SSS, rewardNum, 1); break;
        case CashPrize: m->Show_CashRewardPanel(MG_RewardPanelType::AdClaim, rewardNum, 1); break;
        case GoldPrize: m->Show_MostRewardPanel(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, rewardNum, 1); break;
        default:
            engine::log_warning("MG_GamePanel_Scratch: the card's prize kind {} is unknown; nothing is paid", rewardType);
            break;
        }
        // Taken right after the pop-up is requested, so the ticket check made when it closes
        // already sees the reduced count.
        m->Add_Save_ScratchTicket(-1);
    }
    // The brush stays blocked by m_cardDone until OnRefresh deals the next card.
    isClearing = false;
}

// ---------------------------------------------------------------------------------------------
// The hour lock and the tickets

void MG_GamePanel_Scratch::CheckWehtherLock() {
    const engine::DateTime now = engine::local_clock().now();
    const int total = MG_SaveManager::ScratchTotalPlayTimes();
    const auto lock = MG_HourLock::CheckPlayLock(total, MG_SaveManager::ScratchLockPlayTimesIndex(),
                                                 MG_SaveManager::StoredDate(MG_SaveManager::Save_ScratchLockDate_Key),
                                                 now, CardsPerLock);
    // A lock that begins now is saved with the play count and time it began at, which later checks
    // are given for comparison.
    if (lock.started) {
        MG_SaveManager::set_ScratchLockPlayTimesIndex(total);
        MG_SaveManager::set_ScratchLockDate(now);
    }
    isLock = lock.locked;
    // Any earlier countdown ends here, so two never write to the same text. With a lock still
    // active, the next one starts from the remaining time.
    stop_routine(m_unlock);
    if (isLock) {
        SetActive(text_LockTime ? text_LockTime->node() : nullptr, true);
        m_unlock = start_routine(MG_HourLock::Countdown(text_LockTime, lock.remaining, [this] { OnLockCountdownEnd(); }));
        SetText(text_LockDes, "");
        SetText(text_btn, "SPEED UP");
        StopHandHint();
    }
    SetActive(go_Lock, isLock);
    SetActive(btn_AD ? btn_AD->node() : nullptr, isLock);
    SetActive(go_AddToken, !isLock);
}

// Run this after CheckWehtherLock. With tickets left it keeps the overlay exactly as that check
// set it; without any it shows the overlay even when no lock is active and replaces the lock's
// texts with the ticket offer.
void MG_GamePanel_Scratch::CheckWetherNoTickets() {
    if (MG_SaveManager::ScratchTickets() > 0) {
        isNoTicket = false;
        return;
    }
    isNoTicket = true;
    // Only the text is hidden. The countdown behind it goes on, so OnTicketAdCallback merely has
    // to show it again.
    SetActive(text_LockTime ? text_LockTime->node() : nullptr, false);
    if (!isLock) {
        SetActive(go_Lock, true);
        SetActive(btn_AD ? btn_AD->node() : nullptr, true);
    }
    SetActive(go_AddToken, true);
    SetText(text_LockDes, NoTicketText);
    SetText(text_btn, "FREE");
    StopHandHint();
}

// Can fire while another game is on screen; CanHint then keeps the hand hidden, and OnEnter starts
// it later.
void MG_GamePanel_Scratch::OnLockCountdownEnd() {
    CheckWehtherLock();
    CheckWetherNoTickets();
    if (notTouch && CanHint())
        StartHandHint();
}

void MG_GamePanel_Scratch::OnAdButtonClick() {
    MG_Manager::Play_ButtonClick();
    // The missing ticket is dealt with first. A player who is both locked and out of tickets gets
    // a ticket from the first video and needs a second one to lift the lock.
    if (isNoTicket) {
        ++clickTime;
        MG_Manager::ShowRV(
            [self = engine::ComponentRef<MG_GamePanel_Scratch>(this)] {
                if (self)
                    self->OnTicketAdCallback();
            },
            clickTime, "scratch get ticket");
    } else if (isLock) {
        ++clickTime;
        MG_Manager::ShowRV(
            [self = engine::ComponentRef<MG_GamePanel_Scratch>(this)] {
                if (self)
                    self->OnLockAdCallback();
            },
            clickTime, "scratch unlock");
    }
}

void MG_GamePanel_Scratch::OnTicketAdCallback() {
    clickTime = 0;
    if (auto* m = Manager())
        m->Add_Save_ScratchTicket(1);
    UpdateScratchTicketNumText();
    if (auto* ui = MG_UIManager::Instance; ui && btn_AD)
        ui->FlyEffectTo_MenuTarget(btn_AD->node()->world_position(), MG_MenuFlyTarget::ScratchTicket, 1);
    isNoTicket = false;
    // The lock is still running: put back the texts and the countdown that the ticket offer had
    // replaced, and leave the overlay up.
    if (isLock) {
        SetText(text_LockDes, "");
        SetText(text_btn, "SPEED UP");
        SetActive(text_LockTime ? text_LockTime->node() : nullptr, true);
        SetActive(go_AddToken, false);
    } else {
        SetActive(btn_AD ? btn_AD->node() : nullptr, false);
        SetActive(go_Lock, false);
        SetText(text_btn, "FREE");
        if (notTouch && CanHint())
            StartHandHint();
    }
}

void MG_GamePanel_Scratch::OnLockAdCallback() {
    clickTime = 0;
    // A late reward must not lift a lock that began after the one the video was asked for.
    if (!isLock) {
        engine::log_warning("OnLockAdCallback MG_GamePanel_Scratch Error : the game is not locked; nothing to lift.");
        return;
    }
    // Moves the stored start back by one second more than the lock lasts, so the lock counts as
    // run out the next time it is checked, including after a restart.
    MG_SaveManager::set_ScratchLockDate(engine::local_clock().now().add_seconds(-(MG_HourLock::LockSeconds + 1)));
    stop_routine(m_unlock);
    SetActive(btn_AD ? btn_AD->node() : nullptr, false);
    SetActive(go_Lock, false);
    isLock = false;
    if (notTouch && CanHint())
        StartHandHint();
}

// ---------------------------------------------------------------------------------------------
// The hand hint over an untouched card

bool MG_GamePanel_Scratch::CanHint() const { return m_shown && notTouch && !isLock && !isNoTicket; }

// Stops a running hint first, so callers may start it repeatedly without two routines moving the
// same hand.
void MG_GamePanel_Scratch::StartHandHint() {
    stop_routine(m_hand);
    m_hand = start_routine(AutoMoveHandle());
}

void MG_GamePanel_Scratch::StopHandHint() {
    stop_routine(m_hand);
    SetActive(trans_Handle, false);
}

// Repeats the sweep with a one second pause for as long as a hint is allowed, testing CanHint in
// each frame so that it also ends in the middle of a sweep.
engine::Routine MG_GamePanel_Scratch::AutoMoveHandle() {
    while (CanHint()) {
        SetActive(trans_Handle, true);
        for (float a = HandFrom; a <= HandTo && CanHint(); a += HandSpeed * engine::time().unscaled_delta_time()) {
            // Traces a wave from about (-380, 184) to (380, -184), with its crests 300 units above
            // and below the middle.
            if (trans_Handle)
                trans_Handle->set_anchored_position({100.0f * a, 300.0f * std::sin(a)});
            co_await engine::next_frame();
        }
        SetActive(trans_Handle, false);
        co_await engine::wait_realtime(1.0);
    }
    SetActive(trans_Handle, false);
}

} // namespace VevozuVuzeve::UI
