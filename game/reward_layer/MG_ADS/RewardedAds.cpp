/*
 * Spreads the payment of a rewarded video over two SDK events: the reward event sets canGetReward
 * on Ads, and the hidden event then calls InvokeGetRewardMethod. The flag has to be set before the
 * hidden event for that call to find it. Failures to load or display are reported to analytics and
 * lead to another load, with no reward call.
 */
#include "reward_layer/MG_ADS/RewardedAds.h"

#include "engine/ads/AdSdk.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_Manager.h"

namespace VevozuVuzeve {

namespace {

// Returns a reference, so the fallback is a static string; a temporary would be gone before the
// caller read it.
const std::string& AdDes() {
    static const std::string none;
    return Ads::_instance ? Ads::_instance->adDes : none;
}

// The true argument marks a rewarded video, as opposed to an interstitial.
void SendRewardedEvent(bool hasAd) {
    if (MG_Manager* manager = MG_Manager::Instance)
        manager->SendAdjustPlayAdEvent(hasAd, true, AdDes());
}

} // namespace

engine::AdListener RewardedAds::MakeListener() {
    engine::AdListener listener;
    listener.on_loaded = [this](const std::string& unit) { OnRewardedAdLoadedEvent(unit); };
    listener.on_load_failed = [this](const std::string& unit, const engine::AdError& e) {
        OnRewardedAdFailedEvent(unit, e);
    };
    listener.on_display_failed = [this](const std::string& unit, const engine::AdError& e) {
        OnRewardedAdFailedToDisplayEvent(unit, e);
    };
    listener.on_displayed = [this](const std::string& unit) { OnRewardedAdDisplayedEvent(unit); };
    listener.on_clicked = [this](const std::string& unit) { OnRewardedAdClickedEvent(unit); };
    listener.on_hidden = [this](const std::string& unit) { OnRewardedAdHiddenEvent(unit); };
    listener.on_received_reward = [this](const std::string& unit, const engine::AdReward& reward) {
        OnRewardedAdReceivedRewardEvent(unit, reward);
    };
    return listener;
}

void RewardedAds::OnRewardedAdLoadedEvent(const std::string& adUnitId) {
    engine::log_info("OnRewardedAdLoadedEvent(" + adUnitId + ")");
    _retryAttempt = 0;
}

void RewardedAds::OnRewardedAdFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo) {
    engine::log_info("OnRewardedAdFailedEvent({}, {})", adUnitId, errorInfo.code);
    engine::log_info("OnRewardedAdFailedEvent(" + errorInfo.message + ")");
    SendRewardedEvent(false);
    // Only a failed load takes this path; a failed display calls Load directly.
    RetryAfterFailure();
}

void RewardedAds::OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                                   const engine::AdError& errorInfo) {
    engine::log_info("OnRewardedAdFailedToDisplayEvent({}, {})", adUnitId, errorInfo.code);
    engine::log_info("OnRewardedAdFailedToDisplayEvent(" + errorInfo.message + ")");
    // Unscaled time keeps the stamp in real seconds whatever the game's time scale is.
    lastDisplayFailure = engine::time().unscaled_time();
    SendRewardedEvent(false);
    Load();
}

// Display and click change no state here; the success event waits for the reward.
void RewardedAds::OnRewardedAdDisplayedEvent(const std::string&) {
}

void RewardedAds::OnRewardedAdClickedEvent(const std::string&) {
}

void RewardedAds::OnRewardedAdHiddenEvent(const std::string&) {
    // Requests the next video first, so it is under way when the reward callback runs game code.
    Load();
    if (Ads::_instance)
        Ads::_instance->InvokeGetRewardMethod();
}

// The reward's own contents are ignored: its arrival is what counts. A video closed early never
// gets here, so it sends no success event and leaves the flag as it was.
void RewardedAds::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&) {
    SendRewardedEvent(true);
    if (Ads::_instance)
        Ads::_instance->canGetReward = true;
}

} // namespace VevozuVuzeve
