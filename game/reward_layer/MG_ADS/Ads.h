// The ad service's request interface, on the object "Ads" of the start scene (with RewardedAds
// and InterstitialAds beside it). It turns the SDK's notifications into one rule for the game: a
// rewarded request's callback runs exactly when the reward was earned and the video has closed;
// an interstitial request's callback runs when the ad has gone away or could not be shown.
//
// The callbacks and the placement text are single slots: each request overwrites them, so only
// the latest request can be paid.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_AdService.h"

#include <functional>
#include <string>

namespace engine {
class AdSdk;
class Node;
class Text;
} // namespace engine

namespace VevozuVuzeve {

class Ads : public engine::Component, public MG_AdService {
public:
    static Ads* _instance;

    std::string adDes; // the latest request's placement; sent with every ad event, background loads too
    engine::Node* notice = nullptr; // the loading overlay; its child text shows the dots
    std::function<void()> rewardCallback;
    bool canGetReward = false; // a reward was granted and is not paid out yet
    std::function<void()> popCallback;
    static constexpr const char* text = "No Video is ready , please try again later.";

    // The SDK's settings, read at start-up.
    std::string sdkKey;
    std::string rewardedAdUnitId;
    std::string interstitialAdUnitId;

    // True when a video was ready and is being shown; otherwise the loading notice waits for one.
    // clickAdTime is the caller's press count: from 2 on, giving up closes the top pop-up and says so.
    bool ShowRewardVideo(std::function<void()> rewardedCallback, int clickAdTime, std::string des);
    // The callback always runs: when the ad is dismissed, or at once when none is ready.
    void ShowInterstialAd(std::function<void()> callback, std::string des);
    void InvokeGetRewardMethod();
    void GetReward();
    void InvokePopAd();
    void ShowNoAdNotice();
    static void ShowAdDebugger();

    // The SDK this service talks to; none before the first frame or in a run without ads.
    engine::AdSdk* Sdk() const { return m_sdk; }

    // --- MG_AdService: the game manager's ShowRV / ShowIV ---
    bool ShowRV(std::function<void()> callback, int clickTime, std::string des) override;
    void ShowIV(std::function<void()> callback, std::string des) override;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;
    void on_start() override;
    void on_destroyed() override;

private:
    [[nodiscard]] engine::Routine WaitLoadAD(int clickAdTime);
    void OnSdkInitializedEvent();
    bool RewardedReady() const;
    void SetNoticeText(const std::string& value);
    void SetNoticeShown(bool shown);

    engine::AdSdk* m_sdk = nullptr;
    engine::Text* m_noticeText = nullptr;
};

} // namespace VevozuVuzeve
