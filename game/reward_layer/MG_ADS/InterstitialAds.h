// The interstitial controller: keeps one interstitial of its unit loading, reports each outcome to
// analytics, and runs the request's callback whenever an interstitial is over or could not show.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace engine {
class AdSdk;
struct AdError;
} // namespace engine

namespace VevozuVuzeve {

class InterstitialAds : public engine::Component {
public:
    std::string _adUnitId;
    int _retryAttempt = 0; // consecutive load failures

    // Stores the unit, subscribes to the SDK's interstitial notifications and loads.
    void Initialize(std::string adUnitId);
    void Load();

    void on_destroyed() override;

private:
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    [[nodiscard]] engine::Routine LoadAfter(double seconds);

    engine::AdSdk* m_sdk = nullptr;
    std::uint64_t m_listener = 0;
};

} // namespace VevozuVuzeve
