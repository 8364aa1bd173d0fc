// The ad service over an ad SDK that the test drives by hand: every call the service makes is
// written down (with the game time of each load), readiness is set per kind, and each notification
// is delivered when the test says so, in any order a real network might choose.
#pragma once

#include "../ShellFixture.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/runtime/EngineServices.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_ADS/InterstitialAds.h"
#include "reward_layer/MG_ADS/RewardedAds.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace ads_test {

inline const std::string kKey = std::string(43, 'k') + "_-" + std::string(41, 'Q');
inline const std::string kRewardedUnit = "0123456789abcdef";
inline const std::string kInterstitialUnit = "fedcba9876543210";

class FakeAdSdk : public engine::AdSdk {
public:
    std::vector<std::string>
        calls; // "key K", "initialize", "load rewarded U", "show interstitial U", "debugger"
    std::array<std::vector<double>, 2> load_times; // game time of every load, by kind
    std::array<bool, 2> ready{false, false};

    void set_sdk_key(std::string key) override { calls.push_back("key " + key); }
    void set_initialized_listener(std::function<void()> listener) override {
        m_initialized = std::move(listener);
    }
    void initialize() override { calls.push_back("initialize"); }
    bool is_initialized() const override { return m_started; }
    std::uint64_t add_listener(engine::AdKind kind, engine::AdListener listener) override {
        m_listeners.push_back({m_next, kind, std::move(listener)});
        return m_next++;
    }
    void remove_listener(std::uint64_t id) override {
        std::erase_if(m_listeners, [id](const Sub& s) { return s.id == id; });
    }
    void load(engine::AdKind kind, const std::string& unit) override {
        calls.push_back("load " + std::string(engine::to_string(kind)) + " " + unit);
        load_times[index(kind)].push_back(engine::time().time());
    }
    bool is_ready(engine::AdKind kind, const std::string& unit) const override {
        return ready[index(kind)] && unit == unit_of(kind);
    }
    void show(engine::AdKind kind, const std::string& unit, const std::string& placement) override {
        calls.push_back("show " + std::string(engine::to_string(kind)) + " " + unit + placement);
        ready[index(kind)] = false;
    }
    void show_debugger() override { calls.push_back("debugger"); }

    // --- the network's side ---
    void finish_initialization() {
        m_started = true;
        if (m_initialized)
            m_initialized();
    }
    std::size_t listener_count() const { return m_listeners.size(); }
    std::size_t count_calls(const std::string& call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    void loaded(engine::AdKind kind) {
        ready[index(kind)] = true;
        each(kind, [&](const engine::AdListener& l) { call(l.on_loaded, unit_of(kind)); });
    }
    void load_failed(engine::AdKind kind, int code = engine::ad_error::kNoFill,
                     std::string message = "no fill") {
        each(kind, [&](const engine::AdListener& l) {
            call(l.on_load_failed, unit_of(kind), engine::AdError{code, message});
        });
    }
    void display_failed(engine::AdKind kind, int code = engine::ad_error::kDisplayFailed,
                        std::string message = "the ad could not be displayed") {
        each(kind, [&](const engine::AdListener& l) {
            call(l.on_display_failed, unit_of(kind), engine::AdError{code, message});
        });
    }
    void displayed(engine::AdKind kind) {
        each(kind, [&](const engine::AdListener& l) { call(l.on_displayed, unit_of(kind)); });
    }
    void clicked(engine::AdKind kind) {
        each(kind, [&](const engine::AdListener& l) { call(l.on_clicked, unit_of(kind)); });
    }
    void hidden(engine::AdKind kind) {
        each(kind, [&](const engine::AdListener& l) { call(l.on_hidden, unit_of(kind)); });
    }
    void received_reward() {
        each(engine::AdKind::Rewarded, [&](const engine::AdListener& l) {
            call(l.on_received_reward, kRewardedUnit, engine::AdReward{});
        });
    }

    static int index(engine::AdKind kind) { return kind == engine::AdKind::Rewarded ? 0 : 1; }
    static const std::string& unit_of(engine::AdKind kind) {
        return kind == engine::AdKind::Rewarded ? kRewardedUnit : kInterstitialUnit;
    }

private:
    struct Sub {
        std::uint64_t id;
        engine::AdKind kind;
        engine::AdListener listener;
    };
    template <typename F> void each(engine::AdKind kind, F&& f) {
        const auto subs = m_listeners;
        for (const auto& s : subs)
            if (s.kind == kind)
                f(s.listener);
    }
    template <typename Fn, typename... Args> static void call(const Fn& fn, Args&&... args) {
        if (fn)
            fn(std::forward<Args>(args)...);
    }

    std::function<void()> m_initialized;
    std::vector<Sub> m_listeners;
    std::uint64_t m_next = 1;
    bool m_started = false;
};

// The Ads object as the start scene has it: the three components and the notice with its text.
inline nlohmann::json ads_layout() {
    return {
        {"name", "Ads"},
        {"components",
         {{{"type", "Ads"}, {"notice", "@Ads/notice"}},
          {{"type", "RewardedAds"}},
          {{"type", "InterstitialAds"}}}},
        {"children",
         {{{"name", "notice"},
           {"active", false},
           {"children", {{{"name", "text"}, {"components", {{{"type", "Text"}, {"text", "Loading."}}}}}}}}}}};
}

} // namespace ads_test

// The booted shell (test panels, recording analytics) with the Ads object under its root, over
// the fake SDK. The SDK has reported itself initialised and each controller has asked for its
// first ad; the calls so far are cleared.
class AdsFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        for (const char* key : {"ads_sdk_key", "ads_rewarded_unit", "ads_interstitial_unit"})
            m_settings.emplace_back(key, engine::settings().get_string(key));
        engine::settings().set_string("ads_sdk_key", ads_test::kKey);
        engine::settings().set_string("ads_rewarded_unit", ads_test::kRewardedUnit);
        engine::settings().set_string("ads_interstitial_unit", ads_test::kInterstitialUnit);
        engine::set_current_ad_sdk(&sdk);

        adsNode = engine::resources().instantiate_layout(ads_test::ads_layout(), root, "test ads");
        ASSERT_NE(adsNode, nullptr);
        ads = VevozuVuzeve::Ads::_instance;
        ASSERT_NE(ads, nullptr);
        notice = adsNode->find_child("notice");
        ASSERT_NE(notice, nullptr);
        if (!start_sdk)
            return;
        frames(1);
        sdk.finish_initialization();
        sdk.calls.clear();
        analytics.Clear();
    }

    void TearDown() override {
        // The scene goes first, so that the service unhooks from a live SDK.
        scene.clear();
        engine::set_current_ad_sdk(nullptr);
        for (const auto& [key, value] : m_settings)
            engine::settings().set_string(key, value);
        ShellFixture::TearDown();
    }

    std::string notice_text() const {
        auto* t = notice->get_component_in_children<engine::Text>();
        return t ? t->text() : "(no text)";
    }
    // The names of the recorded analytics events, oldest first.
    std::vector<std::string> event_names() const {
        std::vector<std::string> out;
        for (const auto& e : analytics.Events())
            out.push_back(e.name);
        return out;
    }
    // Runs frames until `seconds` more of game time have passed.
    void run_seconds(double seconds) {
        const double until = engine::time().time() + seconds;
        while (engine::time().time() < until - 1e-9)
            frames(1);
    }

    bool start_sdk = true;
    ads_test::FakeAdSdk sdk;
    engine::Node* adsNode = nullptr;
    engine::Node* notice = nullptr;
    VevozuVuzeve::Ads* ads = nullptr;

private:
    std::vector<std::pair<std::string, std::string>> m_settings;
};
