#include "reward_layer/MG_ADS/Ads.h"

#include "engine/ads/AdSdk.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/runtime/EngineServices.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_ADS/InterstitialAds.h"
#include "reward_layer/MG_ADS/RewardedAds.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"

namespace VevozuVuzeve {

Ads* Ads::_instance = nullptr;

namespace {

constexpr int kWaitTries = 6;

void SendPlayAdEvent(bool hasAd, bool isRewardAd, const std::string& adByWay) {
    if (MG_Manager* manager = MG_Manager::Instance)
        manager->SendAdjustPlayAdEvent(hasAd, isRewardAd, adByWay);
}

} // namespace

void Ads::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, notice);
}

// There is one scene for the whole run, and the object is never destroyed while it runs: that is
// how the service survives scene changes.
void Ads::on_created() {
    _instance = this;
    MG_AdService::SetCurrent(this);
    if (!notice) {
        engine::log_warning(
            "Create Ads Error : no notice object; a video that is still loading shows nothing.");
        return;
    }
    m_noticeText = notice->get_component_in_children<engine::Text>();
    SetNoticeShown(false);
}

void Ads::on_start() {
    sdkKey = engine::settings().get_string("ads_sdk_key");
    rewardedAdUnitId = engine::settings().get_string("ads_rewarded_unit");
    interstitialAdUnitId = engine::settings().get_string("ads_interstitial_unit");
    m_sdk = engine::current_ad_sdk();
    if (!m_sdk) {
        engine::log_info("Ads: no ad SDK in this run; no video will ever be ready");
        return;
    }
    m_sdk->set_initialized_listener([this] { OnSdkInitializedEvent(); });
    m_sdk->set_sdk_key(sdkKey);
    m_sdk->initialize();
}

void Ads::OnSdkInitializedEvent() {
    auto* rewarded = node()->get_component<RewardedAds>();
    auto* interstitial = node()->get_component<InterstitialAds>();
    if (!rewarded || !interstitial)
        engine::log_error("Init Ads Error : the Ads object needs RewardedAds and InterstitialAds beside it.");
    if (rewarded)
        rewarded->Initialize(rewardedAdUnitId);
    if (interstitial)
        interstitial->Initialize(interstitialAdUnitId);
}

void Ads::on_destroyed() {
    if (_instance == this)
        _instance = nullptr;
    if (&MG_AdService::Current() == this)
        MG_AdService::SetCurrent(nullptr);
    // The application destroys the SDK before the scene; only a service that goes first unhooks.
    if (m_sdk && engine::current_ad_sdk() == m_sdk)
        m_sdk->set_initialized_listener(nullptr);
    m_sdk = nullptr;
}

bool Ads::RewardedReady() const {
    return m_sdk && m_sdk->is_ready(engine::AdKind::Rewarded, rewardedAdUnitId);
}

bool Ads::ShowRewardVideo(std::function<void()> rewardedCallback, int clickAdTime, std::string des) {
    adDes = std::move(des);
    rewardCallback = std::move(rewardedCallback);
    const bool ready = RewardedReady();
    if (ready)
        m_sdk->show(engine::AdKind::Rewarded, rewardedAdUnitId, "");
    else
        start_routine(WaitLoadAD(clickAdTime));
    return ready;
}

engine::Routine Ads::WaitLoadAD(int clickAdTime) {
    SetNoticeShown(true);
    SetNoticeText("Loading.");
    int tries = kWaitTries;
    while (tries > 0) {
        // One second of game time, written as a wait of the time scale (always 1).
        co_await engine::wait_seconds(engine::time().time_scale());
        tries -= 1;
        if (m_noticeText)
            SetNoticeText(std::string(m_noticeText->text()) + ".");
        if (RewardedReady()) {
            m_sdk->show(engine::AdKind::Rewarded, rewardedAdUnitId, "");
            SetNoticeShown(false);
            co_return;
        }
    }
    // Given up: the callback is not called, so the caller's state stays as it was.
    SendPlayAdEvent(false, true, adDes);
    if (clickAdTime >= 2) {
        if (auto* ui = UI::MG_UIManager::Instance)
            ui->CloseTopPopPanelAsync();
        if (MG_Manager* manager = MG_Manager::Instance)
            manager->Show_PopTipsPanel(text, 1);
    }
    SetNoticeShown(false);
}

void Ads::ShowInterstialAd(std::function<void()> callback, std::string des) {
    popCallback = std::move(callback);
    adDes = std::move(des);
    if (m_sdk && m_sdk->is_ready(engine::AdKind::Interstitial, interstitialAdUnitId)) {
        m_sdk->show(engine::AdKind::Interstitial, interstitialAdUnitId, "");
        return;
    }
    // The event names this request's placement even when the callback goes on to ask for another
    // ad, which would overwrite adDes.
    const std::string placement = adDes;
    if (popCallback)
        popCallback();
    SendPlayAdEvent(false, false, placement);
}

void Ads::InvokeGetRewardMethod() {
    if (!canGetReward)
        return;
    // Cleared first: a callback that throws must not leave the reward to be paid a second time.
    canGetReward = false;
    if (auto callback = rewardCallback)
        callback();
}

void Ads::GetReward() {
    canGetReward = true;
}

void Ads::InvokePopAd() {
    if (auto callback = popCallback)
        callback();
}

void Ads::ShowNoAdNotice() {
    if (MG_Manager* manager = MG_Manager::Instance)
        manager->Show_PopTipsPanel(text, 1);
}

void Ads::ShowAdDebugger() {
    engine::AdSdk* sdk = _instance && _instance->m_sdk ? _instance->m_sdk : engine::current_ad_sdk();
    if (!sdk) {
        engine::log_warning("Show Ads Debugger Error : no ad SDK in this run.");
        return;
    }
    sdk->show_debugger();
}

bool Ads::ShowRV(std::function<void()> callback, int clickTime, std::string des) {
    return ShowRewardVideo(std::move(callback), clickTime, std::move(des));
}

void Ads::ShowIV(std::function<void()> callback, std::string des) {
    ShowInterstialAd(std::move(callback), std::move(des));
}

void Ads::SetNoticeText(const std::string& value) {
    if (m_noticeText)
        m_noticeText->set_text(value);
}

void Ads::SetNoticeShown(bool shown) {
    if (notice)
        notice->set_active(shown);
}

} // namespace VevozuVuzeve
