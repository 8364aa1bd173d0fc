// The running application: the services every scene uses (data folder, log file, settings,
// store, render device, sound output, analytics client) and the scene the game is booted into,
// with the ad SDK that lives as long as that scene. It drives frames in a window or for the
// headless script runner, which talks to it through RunnerHost.
#pragma once

#include "engine/ads/AdMode.h"
#include "engine/ads/AdOutcome.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/LocalClock.h"
#include "engine/runner/RunnerHost.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AnalyticsClient;
class AudioDevice;
class CanvasRenderer;
class EventSystem;
class KeyValueStore;
class RenderDevice;
class Scene;
class SessionRecorder;
class SimulatedAdSdk;

struct ApplicationDef {
    std::filesystem::path data_dir;      // created when missing
    std::filesystem::path settings_file; // an override file; empty for none
    std::optional<std::uint64_t> seed;   // none: seeded from entropy
    std::optional<DateTime> clock;       // none: the system's local time
    bool headless = true;
    // A layout file instantiated over the start scene after every boot (UI tests in a window).
    std::filesystem::path extra_layout;
    // Where the session is recorded as a replay script; empty for none. Recording fixes the seed
    // and the clock (from entropy and the system when not given) so that a replay can repeat them.
    std::filesystem::path record_file;
    // Keeps the parsed layouts, files and atlases from one boot to the next instead of reading
    // them again (many boots over the same assets; a new process never keeps them).
    bool keep_resources = false;
    // Builds the game into a fresh scene; false when it cannot (logged by it).
    std::function<bool(Scene&)> boot;
    // Hooks for services that live beside the scene (ads, analytics); called after boot and
    // before the scene is torn down.
    std::function<void(Scene&)> after_boot;
    std::function<void()> before_shutdown;
};

class Application : public RunnerHost {
public:
    explicit Application(ApplicationDef def);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the data folder, log file, settings, store and render device. False when the
    // application cannot run at all (the reason is logged).
    [[nodiscard]] bool start();

    // Window mode: boots and runs frames at the target frame rate until the window closes.
    int run_window();

    const std::filesystem::path& data_dir() const { return m_def.data_dir; }
    KeyValueStore& key_value_store() { return *m_store; }
    RenderDevice* render_device() { return m_device.get(); }
    EventSystem* event_system() { return m_events.get(); }
    AudioDevice* audio_device() { return m_audio.get(); }
    AnalyticsClient* analytics_client() { return m_analytics.get(); }
    // The simulated ad network of the running scene; none before boot.
    SimulatedAdSdk* ad_sdk() { return m_ads.get(); }

    // How the simulated ad network answers. A lasting mode (normal, fill, nofill) also holds for
    // the SDKs of later boots; a one-off mode applies to the running SDK, or to the next one made
    // when none runs. Headless runs start in fill, window runs in normal.
    void set_ad_mode(AdKind kind, const AdModeSetting& mode);
    // Replaying a recording: the simulated network (of this boot and the later ones) decides
    // nothing itself and takes every outcome from ad_outcome.
    void set_ads_replaying(bool on);
    bool ads_replaying() const { return m_ads_replaying; }
    // A recorded outcome for the running network's next decision of that kind.
    void ad_outcome(AdKind kind, AdOutcome outcome);
    // How long the simulated network's rewarded videos play (the `ads_sim_video_seconds` setting
    // until this is called), for this boot's network and the later ones. A recording starts with
    // it, so that its replay counts a video down on screen as the session did.
    void set_ad_video_seconds(float seconds);

    // --- RunnerHost ---
    bool boot() override;
    void shutdown() override;
    bool booted() const override { return m_scene != nullptr; }
    Scene* scene() override { return m_scene.get(); }
    void step_frame(double dt) override;
    // The two halves of a frame, for benchmarks that time them apart: the scene's step, then the
    // drawing (step_frame draws only in a window; headless runs draw when asked).
    void update_frame(double dt);
    void draw_frame() { render_now(); }
    void app_event(RunnerAppEvent e) override;
    void pointer(RunnerPointer phase, Vec2 canvas_point) override;
    Vec2 canvas_center(const Node* node) override;
    std::optional<std::string> text_of(const Node* node) override;
    bool shown(const Node* node) override;
    float effective_alpha(const Node* node) override;
    std::optional<StoredValue> store_get(const std::string& key) override;
    void store_set(const std::string& key, const StoredValue& value) override;
    void store_delete(const std::string& key) override;
    bool store_last_save_written() override;
    bool store_last_save_pending() override;
    std::vector<std::pair<std::string, StoredValue>> store_all() override;
    std::optional<std::vector<std::string>> store_unsaved_keys() override;
    bool reopen_store() override;
    std::vector<RecordedEvent> events() override;
    bool screenshot(const std::filesystem::path& png) override;
    std::optional<Color> pixel(Vec2 canvas_point) override;
    bool add_layout(const std::filesystem::path& file) override;
    bool reseed(std::uint64_t seed) override;
    std::optional<std::uint64_t> session_seed() override { return m_session_seed; }
    bool start_journal() override;
    std::string take_journal() override;
    std::string stop_journal() override;

    // Where recorded analytics events come from (the analytics service sets it).
    void set_event_source(std::function<std::vector<RecordedEvent>()> source) { m_event_source = std::move(source); }

private:
    void render_now();
    void start_services();
    void start_ad_sdk();
    void stop_ad_sdk();
    // Calls `write` with the session's recording and the journal, where they are kept.
    template <typename F>
    void record(F&& write);

    ApplicationDef m_def;
    std::unique_ptr<KeyValueStore> m_store;
    std::uint64_t m_last_save_ticket = 0; // the last save of a script's store write
    std::unique_ptr<RenderDevice> m_device;
    std::unique_ptr<CanvasRenderer> m_canvas;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<EventSystem> m_events;
    std::function<std::vector<RecordedEvent>()> m_event_source;
    std::unique_ptr<AudioDevice> m_audio;
    std::unique_ptr<AnalyticsClient> m_analytics;
    std::unique_ptr<SimulatedAdSdk> m_ads; // destroyed before the scene it hooks into
    AdModeSetting m_ad_modes[2];            // the lasting modes, by AdKind
    std::vector<std::pair<AdKind, AdModeSetting>> m_pending_ad_modes; // one-offs set before boot
    bool m_started = false;
    // Boots since the seed was set: each boot is a fresh process with a random source of its own.
    std::uint64_t m_boots = 0;
    std::optional<std::uint64_t> m_session_seed;
    bool m_store_reopened = false; // since the last boot: the next one is a restart
    bool m_ads_replaying = false;
    std::optional<float> m_video_seconds; // set by a script: the setting's value is not used
    std::unique_ptr<SessionRecorder> m_recorder; // none when not recording
    std::unique_ptr<SessionRecorder> m_journal;  // none unless the monkey keeps one
    bool m_journal_ads_were_replaying = false;
    bool m_http_listener = false; // this application hears the session's HTTP answers
};

// A new empty folder under the system's temporary folder (the runner's default data folder).
std::filesystem::path make_temporary_data_dir();

} // namespace engine
