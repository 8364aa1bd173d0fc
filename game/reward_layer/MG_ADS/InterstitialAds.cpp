/*
 * Maps the SDK's interstitial callbacks to an analytics event, another load and the pop callback
 * held by Ads. MakeListener ties each callback to a handler of this object. A failed load goes
 * through RetryAfterFailure and leaves the pop callback alone; a failed display or a dismissal
 * loads at once and then runs it.
 */
#include "reward_layer/MG_ADS/InterstitialAds.h"

#include "engine/ads/AdSdk.h"
#include "engine/core/Log.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_Manager.h"

namespace VevozuVuzeve {

namespace {

// The false argument marks an interstitial; the rewarded controller passes true. Without a manager
// nothing is sent, and without an Ads object the placement is empty.
void SendInterstitialEvent(bool hasAd) {
    if (MG_Manager* manager = MG_Manager::Instance)
        manager->SendAdjustPlayAdEvent(hasAd, false, Ads::_instance ? Ads::_instance->adDes : std::string());
}

void CallPopCallback() {
    if (Ads::_instance)
        Ads::_instance->InvokePopAd();
}

} // namespace

// The lambdas capture this, so the controller must outlive every copy of the listener.
engine::AdListener InterstitialAds::MakeListener() {
    engine::AdListener listener;
    listener.on_loaded = [this](const std::string& unit) { OnInterstitialLoadedEvent(unit); };
    listener.on_load_failed = [this](const std::string& unit, const engine::AdError& e) {
        OnInterstitialFailedEvent(unit, e);
    };
    listener.on_display_failed = [this](const std::string& unit, const engine::AdError& e) {
        InterstitialFailedToDisplayEvent(unit, e);
    };
    listener.on_hidden = [this](const std::string& unit) { OnInterstitialDismissedEvent(unit); };
    return listener;
}

void InterstitialAds::OnInterstitialLoadedEvent(const std::string& adUnitId) {
    engine::log_info("OnInterstitialLoadedEvent(" + adUnitId + ")");
    // Ends the run of failures that lengthens the retry delay.
    _retryAttempt = 0;
}

void InterstitialAds::OnInterstitialFailedEvent(const std::string& adUnitId,
                                                const engine::AdError& errorInfo) {
    engine::log_info("OnInterstitialFailedEvent({}, {})", adUnitId, errorInfo.code);
    engine::log_info("OnInterstitialFailedEvent(" + errorInfo.message + ")");
    SendInterstitialEvent(false);
    RetryAfterFailure();
}

void InterstitialAds::InterstitialFailedToDisplayEvent(const std::string& adUnitId,
                                                       const engine::AdError& errorInfo) {
    engine::log_info("InterstitialFailedToDisplayEvent({}, {})", adUnitId, errorInfo.code);
    engine::log_info("InterstitialFailedToDisplayEvent(" + errorInfo.message + ")");
    SendInterstitialEvent(false);
    // The next interstitial is requested before the callback hands control to game code.
    Load();
    CallPopCallback();
}

void InterstitialAds::OnInterstitialDismissedEvent(const std::string&) {
    Load();
    // A shown ad is reported when it closes, not when it appears.
    SendInterstitialEvent(true);
    CallPopCallback();
}

} // namespace VevozuVuzeve
