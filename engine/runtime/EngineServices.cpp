/*
 * Keeps one global pointer for each service and hands back whatever was set last, or null before
 * that. The analytics pointer is atomic because it is also read off the main thread.
 */
#include "engine/runtime/EngineServices.h"

#include <atomic>

namespace engine {

namespace {
AudioDevice* s_audio = nullptr;
std::atomic<AnalyticsClient*> s_analytics{nullptr};
AdSdk* s_ads = nullptr;
} // namespace

AudioDevice* current_audio_device() {
    return s_audio;
}
void set_current_audio_device(AudioDevice* device) {
    s_audio = device;
}

AnalyticsClient* current_analytics_client() {
    return s_analytics.load();
}
void set_current_analytics_client(AnalyticsClient* client) {
    s_analytics.store(client);
}

AdSdk* current_ad_sdk() {
    return s_ads;
}
void set_current_ad_sdk(AdSdk* sdk) {
    s_ads = sdk;
}

} // namespace engine
