// The ad SDK of this build: a simulated ad network with one rewarded and one interstitial unit.
// Loads answer after a delay and fill at a rate (see AdMode.h for the modes tests and the script
// runner set), shown ads are an AdOverlay above the whole scene, and everything runs on the frame
// loop's unscaled time, so a 5 s test video lasts 300 frames at 60 a second, whatever the time scale.
//
// Whether a load fills is drawn from the network's own generator, seeded from its configuration:
// ads never take draws from the game's random source, so a run with ads replays like one without.
//
// Every decision the network takes (a load filled, a show failed, a video paid...) is reported
// through on_outcome, so that a recording can write it down. A replay switches the network to
// replaying: it then decides nothing itself, and each running load, show and ad on screen ends
// as the outcomes handed back to it say, on the frame they are handed back.
#pragma once

#include "engine/ads/AdMode.h"
#include "engine/ads/AdOutcome.h"
#include "engine/ads/AdSdk.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AdOverlay;
class Node;
class Scene;

struct SimulatedAdConfig {
    std::string rewarded_unit; // the app's ad unit ids, 16 lowercase hex digits each
    std::string interstitial_unit;
    std::uint32_t seed = 1;
    double load_delay = 1.5;             // seconds a load takes in the normal mode
    double fill_rate = 0.9;              // share of loads that fill in the normal mode, 0..1
    double video_length = 5;             // seconds a rewarded test video plays before it pays
    double interstitial_close_delay = 2; // seconds before an interstitial may be closed
    AdReward reward;
};

class SimulatedAdSdk : public AdSdk {
public:
    // Hooks into the scene's frames; the scene must outlive the SDK. Out-of-range numbers in the
    // configuration are logged and clamped.
    SimulatedAdSdk(Scene& scene, SimulatedAdConfig config);
    ~SimulatedAdSdk() override;
    SimulatedAdSdk(const SimulatedAdSdk&) = delete;
    SimulatedAdSdk& operator=(const SimulatedAdSdk&) = delete;

    void set_sdk_key(std::string key) override { m_key = std::move(key); }
    void set_initialized_listener(std::function<void()> listener) override {
        m_on_initialized = std::move(listener);
    }
    void initialize() override;
    bool is_initialized() const override { return m_initialized; }

    std::uint64_t add_listener(AdKind kind, AdListener listener) override;
    void remove_listener(std::uint64_t id) override;

    void load(AdKind kind, const std::string& unit) override;
    bool is_ready(AdKind kind, const std::string& unit) const override;
    void show(AdKind kind, const std::string& unit, const std::string& placement) override;
    void show_debugger() override;

    // --- the simulation's controls (tests, the script runner) ---
    void set_mode(AdKind kind, AdModeSetting mode);
    void set_mode(AdKind kind, AdMode mode, double seconds = 0) {
        set_mode(kind, AdModeSetting{mode, seconds});
    }
    // The lasting mode of the kind.
    AdModeSetting mode(AdKind kind) const { return unit(kind).mode; }
    // How long the rewarded videos shown from now on play; out of range is logged and clamped as
    // in the configuration.
    void set_video_length(double seconds);
    double video_length() const { return m_config.video_length; }

    // False when start-up found a malformed key or unit id; the reason never quotes the key.
    bool ads_enabled() const { return m_off_reason.empty(); }
    const std::string& off_reason() const { return m_off_reason; }
    bool is_loading(AdKind kind) const { return unit(kind).state == State::Loading; }

    bool is_showing() const { return m_show.active; }
    AdKind showing_kind() const { return m_show.kind; }
    // The overlay on screen, or none.
    AdOverlay* overlay() const { return m_overlay; }
    // Closes the ad on screen as its close button would, once the close is offered. False otherwise.
    bool close_ad();

    // --- recording and replay ---
    // Called with each decision as the network takes it (main thread, inside the call or the
    // frame that took it).
    std::function<void(AdKind, AdOutcome)> on_outcome;
    // While replaying, loads run until their recorded outcome comes, shows and ads on screen wait
    // for theirs; the network's own generator is still drawn as it would have been, so that a
    // replay can stop replaying and go on as the recorded run did.
    void set_replaying(bool on) { m_replaying = on; }
    bool replaying() const { return m_replaying; }
    // An outcome for the next decision of its kind, in this frame (given between frames, it is
    // used in the frame that follows). One that finds nothing to decide by the end of the next
    // frame is dropped with a warning: the replay has left the recording.
    void recorded_outcome(AdKind kind, AdOutcome outcome);

private:
    enum class State { Idle, Loading, Ready };
    struct Unit {
        std::string id;
        AdModeSetting mode;
        State state = State::Idle;
        double load_left = 0;         // seconds until a running load answers
        std::uint64_t load_frame = 0; // the frame the running load began in
        bool late = false;            // the running load is a late one: it fills
        double late_next = -1;        // a late mode waiting for the next load
        bool display_fail_next = false;
        bool quit_early_next = false;
    };
    struct Show {
        bool active = false;
        AdKind kind = AdKind::Rewarded;
        std::string unit;
        std::uint64_t start_frame = 0;
        double elapsed = 0;
        double length = 0; // until the reward (rewarded) or the close button (interstitial)
        bool paid = false;
        bool closable = false;
        bool quit_early = false;
        bool auto_close = false;
    };
    enum class Note { Initialized, Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, Hidden, Reward };
    struct Pending {
        Note note;
        AdKind kind;
        std::string unit;
        AdError error;
    };

    Unit& unit(AdKind kind) { return kind == AdKind::Rewarded ? m_rewarded : m_interstitial; }
    const Unit& unit(AdKind kind) const { return kind == AdKind::Rewarded ? m_rewarded : m_interstitial; }
    void check_main_thread() const;
    void queue(Note note, AdKind kind, const std::string& unit, AdError error = {});
    void frame(double dt);
    void advance_loads(double dt);
    void advance_show(double dt);
    void finish_load(AdKind kind, std::optional<AdOutcome> recorded = std::nullopt);
    // Carries out one decision about the ad on screen; false when it does not fit the ad.
    bool apply_to_show(AdOutcome outcome);
    void close_show();
    void decided(AdKind kind, AdOutcome outcome);
    // The first recorded outcome of the kind that `fits`, taken off the list.
    std::optional<AdOutcome> take_recorded(AdKind kind, bool (*fits)(AdOutcome));
    void drop_stale_recorded();
    void overlay_gone();
    void deliver(const Pending& p);
    bool draw_fill();

    Scene& m_scene;
    SimulatedAdConfig m_config;
    std::mt19937 m_random;
    std::thread::id m_main_thread;
    std::uint64_t m_hook = 0;
    std::string m_key;
    std::string m_off_reason;
    bool m_initialize_called = false;
    bool m_initialized = false;
    std::function<void()> m_on_initialized;
    Unit m_rewarded;
    Unit m_interstitial;
    Show m_show;
    AdOverlay* m_overlay = nullptr;
    struct Subscriber {
        std::uint64_t id;
        AdKind kind;
        AdListener listener;
    };
    std::vector<Subscriber> m_listeners;
    std::uint64_t m_next_listener = 1;
    std::vector<Pending> m_pending;
    bool m_replaying = false;
    struct Recorded {
        AdKind kind;
        AdOutcome outcome;
        int frames_seen = 0; // ad frames run since it was handed over
    };
    std::vector<Recorded> m_recorded;
};

} // namespace engine
