#include "reward_layer/MG_ADS/InterstitialAds.h"

#include "engine/ads/AdSdk.h"
#include "engine/core/Log.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_ADS/RetryDelay.h"
#include "reward_layer/MG_Manager.h"

namespace VevozuVuzeve {

namespace {

void SendInterstitialEvent(bool hasAd) {
    if (MG_Manager* manager = MG_Manager::Instance)
        manager->SendAdjustPlayAdEvent(hasAd, false, Ads::_instance ? Ads::_instance->adDes : std::string());
}

void CallPopCallback() {
    if (Ads::_instance)
        Ads::_instance->InvokePopAd();
}

} // namespace

void InterstitialAds::Initialize(std::string adUnitId) {
    _adUnitId = std::move(adUnitId);
    m_sdk = engine::current_ad_sdk();
    if (!m_sdk) {
        engine::log_warning("Init InterstitialAds Error : no ad SDK in this run.");
        return;
    }
    if (m_listener)
        m_sdk->remove_listener(m_listener);
    engine::AdListener listener;
    listener.on_loaded = [this](const std::string& unit) { OnInterstitialLoadedEvent(unit); };
    listener.on_load_failed = [this](const std::string& unit, const engine::AdError& e) {
        OnInterstitialFailedEvent(unit, e);
    };
    listener.on_display_failed = [this](const std::string& unit, const engine::AdError& e) {
        InterstitialFailedToDisplayEvent(unit, e);
    };
    listener.on_hidden = [this](const std::string& unit) { OnInterstitialDismissedEvent(unit); };
    m_listener = m_sdk->add_listener(engine::AdKind::Interstitial, std::move(listener));
    Load();
}

void InterstitialAds::Load() {
    if (m_sdk)
        m_sdk->load(engine::AdKind::Interstitial, _adUnitId);
}

engine::Routine InterstitialAds::LoadAfter(double seconds) {
    co_await engine::wait_seconds(seconds);
    Load();
}

void InterstitialAds::OnInterstitialLoadedEvent(const std::string& adUnitId) {
    engine::log_info("OnInterstitialLoadedEvent(" + adUnitId + ")");
    _retryAttempt = 0;
}

void InterstitialAds::OnInterstitialFailedEvent(const std::string& adUnitId,
                                                const engine::AdError& errorInfo) {
    engine::log_info("OnInterstitialFailedEvent({}, {})", adUnitId, errorInfo.code);
    engine::log_info("OnInterstitialFailedEvent(" + errorInfo.message + ")");
    SendInterstitialEvent(false);
    _retryAttempt += 1;
    start_routine(LoadAfter(AdRetryDelaySeconds(_retryAttempt)));
}

void InterstitialAds::InterstitialFailedToDisplayEvent(const std::string& adUnitId,
                                                       const engine::AdError& errorInfo) {
    engine::log_info("InterstitialFailedToDisplayEvent({}, {})", adUnitId, errorInfo.code);
    engine::log_info("InterstitialFailedToDisplayEvent(" + errorInfo.message + ")");
    SendInterstitialEvent(false);
    Load();
    CallPopCallback();
}

void InterstitialAds::OnInterstitialDismissedEvent(const std::string&) {
    Load();
    SendInterstitialEvent(true);
    CallPopCallback();
}

void InterstitialAds::on_destroyed() {
    // The application destroys the SDK before the scene; only a controller that goes first unhooks.
    if (m_sdk && m_listener && engine::current_ad_sdk() == m_sdk)
        m_sdk->remove_listener(m_listener);
    m_sdk = nullptr;
    m_listener = 0;
}

} // namespace VevozuVuzeve
