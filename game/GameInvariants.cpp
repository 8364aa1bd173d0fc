/*
 * Judges the state of the running game and answers with the first broken rule as a sentence, or
 * with nothing when all hold. check() runs the store rules first, which need only the key-value
 * store, then the pop-up queue rules, which read the live MG_UIManager. The queue rules compare
 * with the worker kept in m_worker, so their result depends on earlier checks, and on_boot clears
 * it. must_answer and waiting_on_video change nothing: they tell whether a control owes a reaction
 * and whether a video explains its silence.
 */
#include "game/GameInvariants.h"

#include "engine/ads/AdOverlay.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_ADS/RewardedAds.h"
#include "reward_layer/MG_PanelTable.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MG_GameRedGreenLight.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace game {

namespace {

using Save = VevozuVuzeve::Save::MG_SaveManager;
using RedGreenLight = VevozuVuzeve::UI::MG_GameRedGreenLight;

// The largest 32-bit int, so no stored int can exceed it; check_store also takes it as the sign to
// word a failure as "below" instead of "outside".
constexpr int kNoLimit = 2147483647;

// Both bounds are allowed values. A stored int without a row here is not checked, and raising a
// clamp such as DiceMaxLife in MG_SaveManager moves the rule with it.
constexpr GameInvariants::BalanceRule kBalances[] = {
    {Save::Save_Gold_Key, 0, kNoLimit},
    {Save::Save_Cash_Key, 0, kNoLimit},
    {Save::Save_Diamond_Key, 0, kNoLimit},
    {Save::Save_DiceToken_Key, 0, kNoLimit},
    {Save::Save_SpecialToken777_Key, 0, kNoLimit},
    {Save::Save_SpecialTokenFruits_Key, 0, kNoLimit},
    {Save::Save_ScratchTicket_Key, 0, kNoLimit},
    {Save::Save_WheelTicket_Key, 0, kNoLimit},
    {Save::Save_BallCount_Key, 0, kNoLimit},
    {Save::Save_DiceLife_Key, 0, Save::DiceMaxLife},
    {Save::Save_CurrentBgIndex_Key, 0, Save::BgMaxIndex},
    {Save::Save_DiceStep_Key, 0, Save::DiceMaxBrickIndex},
    {Save::Save_DiceNextGiftTime_Key, 0, kNoLimit},
    {Save::Save_TodayExtraRewardTimes, 0, Save::DayMaxExtraRewardTimes},
    {Save::Save_ScratchTimes_Key, 0, kNoLimit},
    {Save::Save_CurrentSignDay_Key, 0, kNoLimit},
    {Save::Save_DiceTotalPlayTimes_Key, 0, kNoLimit},
    {Save::Save_ScratchTotalPlayTimes_Key, 0, kNoLimit},
    {Save::Save_SlotsTotalPlayTimes_Key, 0, kNoLimit},
    {Save::Save_WheelTotalPlayTimes_Key, 0, kNoLimit},
    {RedGreenLight::Key_CurrentState, 0, static_cast<int>(RedGreenLight::GameState::WaitForPlay)},
};

// Texts the game stores and must be able to read back.
constexpr const char* kDateKeys[] = {
    Save::Save_LastSignDate,           Save::Save_DiceLastRevertEnergyDate_Key, Save::Save_LastGetExtraDate_Key,
    Save::Save_ScratchLockDate_Key,    Save::Save_SlotsLockDate_Key,            Save::Save_WheelLastUseDate_Key,
    Save::Save_WheelLockDate_Key,      RedGreenLight::Key_UnlockTimer,
};

// The cases follow the order of the alternatives in StoreValue, int then float, with the rest
// named a text; a change of that order must be made here too.
const char* kind_name(const engine::StoreValue& v) {
    switch (v.index()) {
    case 0:
        return "an int";
    case 1:
        return "a float";
    default:
        return "a text";
    }
}

// True for an empty text, so callers test the length or emptiness themselves.
bool all_of_chars(std::string_view text, std::string_view alphabet) {
    return std::all_of(text.begin(), text.end(), [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

// Nine whole numbers separated by commas, as the scratch card writes them.
bool is_card_list(std::string_view text) {
    int numbers = 0;
    std::size_t start = 0;
    // The bound is <= so that a comma at the very end still yields one more, empty part: "1,2,"
    // reaches start == size and is refused.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // One leading minus is dropped: "-3" counts as a number, while "-" leaves nothing and
        // "--3" leaves a minus, and both are refused.
        if (!part.empty() && part.front() == '-')
            part.remove_prefix(1);
        if (part.empty() || !all_of_chars(part, "0123456789"))
            return false;
        ++numbers;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return numbers == 9;
}

// How long after a video failed to display a silent video button counts as answered.
constexpr double kDisplayFailureGrace = 4.0;

} // namespace

// The span points into a table that lives as long as the program, so callers may keep it.
std::span<const GameInvariants::BalanceRule> GameInvariants::balance_rules() { return kBalances; }

// Works through the ints, the pot, the dates, the board, the card and the sign state in that order
// and stops at the first failure, so a later broken key stays unreported until the earlier one is
// mended.
std::optional<std::string> GameInvariants::check_store(const engine::KeyValueStore& store) {
    for (const BalanceRule& rule : kBalances) {
        const engine::StoreValue* v = store.find(rule.key);
        if (!v)
            continue;
        // get_if gives null when the value is of another kind, so a number stored as a float or a
        // text is reported by its kind before its range is looked at.
        const int* n = std::get_if<int>(v);
        if (!n)
            return fmt::format("the stored '{}' holds {}, not an int", rule.key, kind_name(*v));
        if (*n < rule.min || *n > rule.max)
            return rule.max == kNoLimit
                       ? fmt::format("the stored '{}' is {}, below {}", rule.key, *n, rule.min)
                       : fmt::format("the stored '{}' is {}, outside {}..{}", rule.key, *n, rule.min, rule.max);
    }
    // The pot is a float and cannot be a row of kBalances. isfinite is needed beside the sign test
    // because NaN < 0 is false and would pass.
    if (const engine::StoreValue* v = store.find(RedGreenLight::Key_CurrentCash)) {
        const float* pot = std::get_if<float>(v);
        if (!pot)
            return fmt::format("the stored '{}' holds {}, not a float", RedGreenLight::Key_CurrentCash, kind_name(*v));
        if (!std::isfinite(*pot) || *pot < 0)
            return fmt::format("the stored '{}' is {}, not a pot of zero or more", RedGreenLight::Key_CurrentCash, *pot);
    }

    // Gives two answers: the returned text is a failure message, and out receives the stored text.
    // When the key is absent both stay as they were, so out must be empty before the call.
    auto text_of = [&](const char* key, std::optional<std::string>& out) -> std::optional<std::string> {
        const engine::StoreValue* v = store.find(key);
        if (!v)
            return std::nullopt;
        const std::string* s = std::get_if<std::string>(v);
        if (!s)
            return fmt::format("the stored '{}' holds {}, not a text", key, kind_name(*v));
        out = *s;
        return std::nullopt;
    };
    for (const char* key : kDateKeys) {
        std::optional<std::string> text;
        if (auto broken = text_of(key, text))
            return broken;
        // An empty text passes as "no date yet"; anything else must be accepted by
        // DateTime::parse.
        if (text && !text->empty() && !engine::DateTime::parse(*text))
            return fmt::format("the stored '{}' is \"{}\", not a date the game can read back", key, *text);
    }
    std::optional<std::string> text;
    if (auto broken = text_of(Save::Save_DiceRewardEveryBrick_Key, text))
        return broken;
    if (text && !text->empty() && (text->size() != Save::DiceMaxBrickIndex + 1 || !all_of_chars(*text, "0123456789")))
        return fmt::format("the stored '{}' is \"{}\", not one digit for each of the 26 bricks",
                           Save::Save_DiceRewardEveryBrick_Key, *text);
    // Without this reset an absent card key would leave the 26 digits of the board in text, and
    // they would be judged as a card list and refused.
    text.reset();
    if (auto broken = text_of(Save::Save_ScratchCardIndexs_Key, text))
        return broken;
    if (text && !text->empty() && !is_card_list(*text))
        return fmt::format("the stored '{}' is \"{}\", not nine numbers", Save::Save_ScratchCardIndexs_Key, *text);
    text.reset();
    if (auto broken = text_of(Save::Save_SignState_Key, text))
        return broken;
    // An empty text is refused here, unlike the board and the card, because its length is not 7.
    // "0110000" passes.
    if (text && (text->size() != 7 || !all_of_chars(*text, "01")))
        return fmt::format("the stored '{}' is \"{}\", not seven days of 0 or 1", Save::Save_SignState_Key, *text);
    return std::nullopt;
}

// Drops the remembered worker so that check_pop_queue does not hold a new boot's worker against
// one from before it.
void GameInvariants::on_boot(engine::Scene&) { m_worker = {}; }

std::optional<std::string> GameInvariants::check(engine::Scene&) {
    // A store failure returns before the queue is looked at, so m_worker then keeps what an
    // earlier check saw.
    if (auto broken = check_store(engine::KeyValueStore::instance()))
        return broken;
    return check_pop_queue();
}

std::optional<std::string> GameInvariants::check_pop_queue() {
    using VevozuVuzeve::UI::MG_UIManager;
    MG_UIManager* ui = MG_UIManager::Instance;
    if (!ui)
        return std::nullopt;
    const auto& stack = ui->Panel_Stack;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        // Tested before the inner loop, which calls node() on stack[i] for its message. An entry
        // equal to a live stack[i] is live as well.
        if (!stack[i])
            return fmt::format("the pop-up stack holds a destroyed panel at place {}", i);
        for (std::size_t j = i + 1; j < stack.size(); ++j)
            if (stack[i] == stack[j])
                return fmt::format("the pop-up '{}' is twice on the pop-up stack (places {} and {})",
                                   stack[i]->node()->name(), i, j);
    }
    // The comparison must come before m_worker is updated, or both sides would be the same
    // routine. If routine 12 was seen last and the manager now holds 15, that is a failure while
    // 12 still runs; once 12 has ended, 15 simply takes its place.
    const engine::RoutineHandle& worker = ui->Cor_PopPanelTask;
    if (m_worker.is_running() && worker.id() != m_worker.id())
        return fmt::format("two pop-up queue workers run at once (routines {} and {})", m_worker.id(), worker.id());
    if (worker.is_running())
        m_worker = worker;
    // A request left in the queue with no running worker would wait for ever, so this counts as
    // broken even if just one is queued.
    if (!ui->Queue_PopPanel.empty() && !worker.is_running())
        return fmt::format("the pop-up queue holds {} request(s) but no worker serves it", ui->Queue_PopPanel.size());
    return std::nullopt;
}

// True when the control lies inside a panel that is both loaded and on the pop-up stack, and its
// node name is among that panel's answeringButtons. Renaming such a button in a layout without
// changing the panel table makes this false.
bool GameInvariants::must_answer(const engine::Node& control) const {
    using VevozuVuzeve::UI::MG_UIManager;
    MG_UIManager* ui = MG_UIManager::Instance;
    if (!ui)
        return false;
    // Only the pop-ups on the stack: the same names elsewhere (the menu) may do nothing on purpose.
    // Each pop-up's answering buttons come from the panel table.
    for (const auto& [type, panel] : ui->LoadedPanel_Dic) {
        if (!panel || !control.is_descendant_of(panel->node()))
            continue;
        // A loaded panel stays a candidate only while it is on the stack, since LoadedPanel_Dic
        // can also hold panels that are not.
        if (std::find(ui->Panel_Stack.begin(), ui->Panel_Stack.end(), panel) == ui->Panel_Stack.end())
            continue;
        const VevozuVuzeve::UI::MG_PanelInfo* info = VevozuVuzeve::UI::MG_FindPanel(type);
        if (info && std::find(info->answeringButtons.begin(), info->answeringButtons.end(), control.name()) !=
                        info->answeringButtons.end())
            return true;
    }
    return false;
}

// Tries the overlay, then the notice, then a recent display failure; without an Ads instance only
// the overlay can make it true.
bool GameInvariants::waiting_on_video(engine::Scene& scene) const {
    // A video on screen, or the ad service's notice while it waits for one to load.
    const engine::Node* overlay = scene.root()->find_descendant(engine::AdOverlay::kNodeName);
    if (overlay && overlay->active_in_hierarchy())
        return true;
    const VevozuVuzeve::Ads* ads = VevozuVuzeve::Ads::_instance;
    if (!ads)
        return false;
    if (ads->notice && ads->notice->active_in_hierarchy())
        return true;
    // A video that failed to display just now: by the ad rules its request gets no callback, so the
    // button that asked for it rightly shows nothing.
    const auto* rewarded = ads->node()->get_component<VevozuVuzeve::RewardedAds>();
    // A negative lastDisplayFailure means there is none to count. With a failure at 100.0 the
    // answer is true at 103.9 and false from 104.0 on, on the unscaled clock.
    return rewarded && rewarded->lastDisplayFailure >= 0 &&
           engine::time().unscaled_time() - rewarded->lastDisplayFailure < kDisplayFailureGrace;
}

} // namespace game
