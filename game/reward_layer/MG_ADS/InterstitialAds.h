// The interstitial controller: keeps one interstitial of its unit loading, reports each outcome to
// analytics, and runs the request's callback whenever an interstitial is over or could not show.
#pragma once

#include "reward_layer/MG_ADS/AdUnitLoader.h"

#include <string>

namespace VevozuVuzeve {

class InterstitialAds : public AdUnitLoader {
public:
    InterstitialAds() : AdUnitLoader("InterstitialAds", engine::AdKind::Interstitial) {}

protected:
    engine::AdListener MakeListener() override;

private:
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
};

} // namespace VevozuVuzeve
