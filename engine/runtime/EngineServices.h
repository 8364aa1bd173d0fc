// The services that live beside the scene (sound output, analytics client, ad SDK), reachable from
// game code without knowing who made them. The application sets them at start-up and at each boot;
// tests set their own. Each stays owned by whoever set it, who clears it before destroying it.
#pragma once

namespace engine {

class AdSdk;
class AnalyticsClient;
class AudioDevice;

// Main thread only. None when no application runs (unit tests that bring no device).
AudioDevice* current_audio_device();
void set_current_audio_device(AudioDevice* device);

// Any thread: the start-up event is sent from the analytics library's worker.
AnalyticsClient* current_analytics_client();
void set_current_analytics_client(AnalyticsClient* client);

// Main thread only. The application makes one SDK per scene, so this changes at every boot.
AdSdk* current_ad_sdk();
void set_current_ad_sdk(AdSdk* sdk);

} // namespace engine
