#include "reward_layer/MG_AdService.h"

#include "engine/core/Log.h"

namespace VevozuVuzeve {

namespace {
MG_AdStandIn s_standIn;
MG_AdService* s_current = nullptr;
} // namespace

MG_AdService& MG_AdService::Current() {
    return s_current ? *s_current : s_standIn;
}

void MG_AdService::SetCurrent(MG_AdService* service) {
    s_current = service;
}

bool MG_AdStandIn::ShowRV(std::function<void()> callback, int clickTime, std::string des) {
    engine::log_info("ads stand-in: rewarded video '{}' (press {}) counts as watched", des, clickTime);
    // Calling an empty std::function would throw, hence the test.
    if (callback)
        callback();
    return true;
}

void MG_AdStandIn::ShowIV(std::function<void()> callback, std::string des) {
    engine::log_info("ads stand-in: interstitial '{}' skipped", des);
    if (callback)
        callback();
}

} // namespace VevozuVuzeve
