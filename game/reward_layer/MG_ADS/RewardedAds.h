// The rewarded-video controller: keeps one video of its unit loading, reports each outcome to
// analytics, and pays a granted reward when the video closes.
#pragma once

#include "reward_layer/MG_ADS/AdUnitLoader.h"

#include <string>

namespace VevozuVuzeve {

class RewardedAds : public AdUnitLoader {
public:
    RewardedAds() : AdUnitLoader("RewardedAds", engine::AdKind::Rewarded) {}
    // Real time (seconds since start-up) of the last video that failed to display; -1 for none.
    // The request that asked for it gets no callback, so the reliability harness reads this to
    // tell a silent video button from a dead one.
    double lastDisplayFailure = -1;

protected:
    engine::AdListener MakeListener() override;

private:
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    void OnRewardedAdClickedEvent(const std::string& adUnitId);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward);
};

} // namespace VevozuVuzeve
