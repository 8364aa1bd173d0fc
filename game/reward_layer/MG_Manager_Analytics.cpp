// The game manager's analytics events. Every event but "open", "packb" and "deeplink" carries the
// same snapshot of the player's economy, read from the store at the moment of sending. "open" comes
// from the analytics library's worker thread (AdjustEventLogger); all the others from the main one.
#include "reward_layer/MG_Manager.h"

#include "engine/core/Log.h"
#include "reward_layer/MG_AnalyticsSink.h"
#include "reward_layer/MG_SaveManager.h"

#include <exception>
#include <string>

namespace VevozuVuzeve {

using Save::MG_SaveManager;

namespace {

// A failing analytics library must never stop the game: the event is logged as lost.
void Send(const std::string& name, const engine::AnalyticsParams& params) {
    try {
        MG_AnalyticsSink::Current().Send(name, params);
    } catch (const std::exception& e) {
        engine::log_error("Send MG_AdjustEvent-{} Exception : {}", name, e.what());
    } catch (...) {
        engine::log_error("Send MG_AdjustEvent-{} Exception : unknown exception", name);
    }
}

// "value", "new_value", "stage_id", then the event's "id" (and what follows it), then the tokens.
engine::AnalyticsParams Snapshot(engine::AnalyticsParams idAndMore) {
    engine::AnalyticsParams params{
        {"value", MG_SaveManager::Cash()},
        {"new_value", MG_SaveManager::Gold()},
        {"stage_id", MG_SaveManager::TotalPlayTimes()},
    };
    for (auto& p : idAndMore)
        params.push_back(std::move(p));
    params.emplace_back("other_int1", MG_SaveManager::Diamond());
    params.emplace_back("other_int2", MG_SaveManager::SpecialToken_777());
    params.emplace_back("other_str1", MG_SaveManager::DiceToken());
    params.emplace_back("other_str2", MG_SaveManager::SpecialToken_Fruits());
    return params;
}

} // namespace

void MG_Manager::SendAdjustGameStartEvent() {
    Send("open", {});
}

void MG_Manager::SendAdjustPackBEvent() {
    Send("packb", {});
}

void MG_Manager::SendAdjustPlayAdEvent(bool hasAd, bool isRewardAd, const std::string& adByWay) {
    Send(hasAd ? "ad" : "noads", Snapshot({{"id", adByWay}, {"type", isRewardAd ? 1 : 0}}));
}

void MG_Manager::SendAdjustDiceEvent() {
    Send("stage_end", Snapshot({{"id", MG_SaveManager::DiceTotalPlayTimes()}}));
}

void MG_Manager::SendAdjustWheelEvent() {
    Send("wheel", Snapshot({{"id", MG_SaveManager::WheelTotalPlayTimes()}}));
}

void MG_Manager::SendAdjustSlotsEvent() {
    Send("slots", Snapshot({{"id", MG_SaveManager::SlotsTotalPlayTimes()}}));
}

void MG_Manager::SendAdjustScratchEvent() {
    Send("scratch", Snapshot({{"id", MG_SaveManager::ScratchTotalPlayTimes()}}));
}

void MG_Manager::SendAdjustOfferwallEvent(int downloadNum, int rewardGoldNum) {
    Send("offerwall", Snapshot({{"id", downloadNum}, {"result", rewardGoldNum}}));
}

void MG_Manager::SendAdjustFBAttributeEvent(const std::string& uri) {
    Send("deeplink", {{"link", uri}, {"order_id", uri}});
}

} // namespace VevozuVuzeve
