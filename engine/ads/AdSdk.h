// The ad mediation SDK as the game talks to it, shaped like the real ones: a key, an initialisation
// with a notification, and per ad unit load / is-ready / show with notifications about each ad.
//
//   sdk.set_initialized_listener([&] { sdk.load(AdKind::Rewarded, rewarded_unit); });
//   sdk.set_sdk_key(key);
//   sdk.initialize();
//   sdk.add_listener(AdKind::Rewarded, {.on_hidden = ..., .on_received_reward = ...});
//   if (sdk.is_ready(AdKind::Rewarded, rewarded_unit))
//       sdk.show(AdKind::Rewarded, rewarded_unit, "wheel unlock");
//
// Every call comes from the main thread. Every notification arrives on the main thread during a
// frame (Scene::step), never inside the call that caused it: a failed show reports its failure in
// the next frame, as the real SDKs do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class AdKind { Rewarded, Interstitial };

std::string_view to_string(AdKind kind); // "rewarded", "interstitial"

// Error codes of load-failed and display-failed notifications.
namespace ad_error {
inline constexpr int kNoFill = 204;           // the network had no ad to give
inline constexpr int kAdsOff = -5601;         // a malformed key or unit id turned ads off at start-up
inline constexpr int kNotInitialized = -5602; // called before the SDK reported itself initialised
inline constexpr int kUnknownUnit = -5603;    // not an ad unit of this app, or of the other kind
inline constexpr int kNotReady = -5604;       // show without a loaded ad
inline constexpr int kDisplayFailed = -5605;  // the loaded ad could not be put on screen
inline constexpr int kAlreadyShowing = -5606; // another ad is on screen
} // namespace ad_error

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

// What an ad unit reports. Members left empty are not called. Received-reward comes for rewarded
// units only.
struct AdListener {
    std::function<void(const std::string& unit)> on_loaded{};
    std::function<void(const std::string& unit, const AdError& error)> on_load_failed{};
    std::function<void(const std::string& unit, const AdError& error)> on_display_failed{};
    std::function<void(const std::string& unit)> on_displayed{};
    std::function<void(const std::string& unit)> on_clicked{};
    std::function<void(const std::string& unit)> on_hidden{};
    std::function<void(const std::string& unit, const AdReward& reward)> on_received_reward{};
};

class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void set_sdk_key(std::string key) = 0;
    virtual void set_initialized_listener(std::function<void()> listener) = 0;
    // Starts the SDK; the initialised notification follows in a later frame. It comes also when the
    // key or a unit id turned out malformed: ads are then off, and every load fails.
    virtual void initialize() = 0;
    virtual bool is_initialized() const = 0;

    // Listeners for one kind of ad unit; the id removes them again.
    virtual std::uint64_t add_listener(AdKind kind, AdListener listener) = 0;
    virtual void remove_listener(std::uint64_t id) = 0;

    // Asks for one ad for the unit: loaded or load failed follows. Asking while a load is running
    // changes nothing; asking while one is ready reports it loaded again.
    virtual void load(AdKind kind, const std::string& unit) = 0;
    virtual bool is_ready(AdKind kind, const std::string& unit) const = 0;
    // Shows the ready ad (using it up): displayed, then for a rewarded video received reward once it
    // has played, then hidden when it is closed. Display failed when there is none or it cannot show.
    virtual void show(AdKind kind, const std::string& unit, const std::string& placement) = 0;

    // The mediation debugger: what each unit is doing.
    virtual void show_debugger() = 0;
};

} // namespace engine
