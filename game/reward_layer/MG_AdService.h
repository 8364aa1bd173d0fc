// What the game asks of the ad service: a rewarded video whose callback runs only when the reward
// was earned, and an interstitial whose callback always runs. The start scene's Ads object
// registers itself as the service; where none exists (tests of other parts), a stand-in grants
// every request at once.
#pragma once

#include <functional>
#include <string>

namespace VevozuVuzeve {

class MG_AdService {
public:
    virtual ~MG_AdService() = default;

    // clickTime is the caller's press counter and des the placement ("slots adSpin"); both only
    // feed analytics. False when no video could be shown.
    virtual bool ShowRV(std::function<void()> callback, int clickTime, std::string des) = 0;
    virtual void ShowIV(std::function<void()> callback, std::string des) = 0;

    // The registered service, or the stand-in when none is.
    static MG_AdService& Current();
    // None goes back to the stand-in. The service must outlive its registration.
    static void SetCurrent(MG_AdService* service);
};

// Grants every rewarded video and runs every interstitial callback at once, with a log line.
class MG_AdStandIn : public MG_AdService {
public:
    bool ShowRV(std::function<void()> callback, int clickTime, std::string des) override;
    void ShowIV(std::function<void()> callback, std::string des) override;
};

} // namespace VevozuVuzeve
