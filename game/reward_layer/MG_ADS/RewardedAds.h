// The rewarded-video controller: keeps one video of its unit loading, reports each outcome to
// analytics, and pays a granted reward when the video closes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace engine {
class AdSdk;
struct AdError;
struct AdReward;
} // namespace engine

namespace VevozuVuzeve {

class RewardedAds : public engine::Component {
public:
    std::string _adUnitId;
    int _retryAttempt = 0; // consecutive load failures
    // Real time (seconds since start-up) of the last video that failed to display; -1 for none.
    // The request that asked for it gets no callback, so the reliability harness reads this to
    // tell a silent video button from a dead one.
    double lastDisplayFailure = -1;

    // Stores the unit, subscribes to the SDK's rewarded notifications and loads.
    void Initialize(std::string adUnitId);
    void Load();

    void on_destroyed() override;

private:
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    void OnRewardedAdClickedEvent(const std::string& adUnitId);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward);
    [[nodiscard]] engine::Routine LoadAfter(double seconds);

    engine::AdSdk* m_sdk = nullptr;
    std::uint64_t m_listener = 0;
};

} // namespace VevozuVuzeve
