// A shell for the game manager and panel manager tests: the manager's root object with its three
// layer roots, small panels (under tests/data/game_layouts/) that write their lifecycle calls and
// refreshes into one shared trace, and recording stand-ins for ads, analytics and audio.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "game/GameMain.h"
#include "reward_layer/MG_AdService.h"
#include "reward_layer/MG_AnalyticsSink.h"
#include "reward_layer/MG_AudioService.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_ParticleBurst.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PanelRefreshHooks.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"
#include "support/GameFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace shell_test {

using Trace = std::vector<std::string>;

inline Trace& trace() {
    static Trace t;
    return t;
}

inline void note(std::string line) {
    trace().push_back(std::move(line));
}

// A panel that notes "enter X", "pause X", "resume X", "exit X"; its enter and exit routines take
// the given number of frames, and note "shown X" / "hidden X" when they end after a wait.
class TestPanel : public VevozuVuzeve::UI::MG_UIBase {
public:
    std::string label;
    int enterFrames = 0;
    int exitFrames = 0;

    void load_fields(engine::FieldReader& fields) override {
        label = fields.get_string("label", "panel");
        enterFrames = fields.get_int("enterFrames", 0);
        exitFrames = fields.get_int("exitFrames", 0);
    }
    engine::Routine OnEnter() override {
        note("enter " + label + EnterDetail());
        for (int i = 0; i < enterFrames; ++i)
            co_await engine::next_frame();
        if (enterFrames > 0)
            note("shown " + label);
    }
    void OnPause() override { note("pause " + label); }
    void OnResume() override { note("resume " + label); }
    engine::Routine OnExit() override {
        note("exit " + label);
        for (int i = 0; i < exitFrames; ++i)
            co_await engine::next_frame();
        if (exitFrames > 0)
            note("hidden " + label);
    }

protected:
    virtual std::string EnterDetail() { return {}; }
};

// The reward pop-ups read the hand-off values in their first enter step.
class TestRewardPanel : public TestPanel {
protected:
    std::string EnterDetail() override {
        auto* m = VevozuVuzeve::MG_Manager::Instance;
        return " " + ToName(m->RewardPanelType) + " " + ToName(m->RewardType) + " " +
               std::to_string(m->RewardNum) + " x" + std::to_string(m->RewardMutiple).substr(0, 3);
    }
};

class TestDicePanel : public TestPanel, public VevozuVuzeve::UI::MG_DicePanelHooks {
public:
    void UpdateDiceLifeAndGiftStepText() override { note("dice texts"); }
};

class TestScratchPanel : public TestPanel, public VevozuVuzeve::UI::MG_ScratchPanelHooks {
public:
    void UpdateScratchTicketNumText() override { note("scratch panel tickets"); }
};

class TestSlotsPanel : public TestPanel, public VevozuVuzeve::UI::MG_SlotsPanelHooks {
public:
    void UpdateSpinButtonState(int gold) override { note("slots spin " + std::to_string(gold)); }
    void UpdateFruitNumText() override { note("slots fruits"); }
};

class TestWheelPanel : public TestPanel, public VevozuVuzeve::UI::MG_WheelPanelHooks {
public:
    void UpdateWheelTicketShow() override { note("wheel tickets"); }
};

class TestMenuPanel : public VevozuVuzeve::UI::MG_MenuPanel {
public:
    engine::Routine OnEnter() override {
        note("enter menu");
        co_return;
    }
    void OnPause() override { note("pause menu"); }
    void OnResume() override { note("resume menu"); }
    engine::Routine OnExit() override {
        note("exit menu");
        co_return;
    }
    void UpdateGoldText() override { note("menu gold"); }
    void UpdateCashText() override { note("menu cash"); }
    void UpdateScratchTicketText() override { note("menu scratch"); }
    void UpdateSpecialTokenText() override { note("menu special"); }
    void UpdateWheelRP() override { note("menu wheel dot"); }
    void UpdateSignRP() override { note("menu sign dot"); }
    void FlyToTarget(engine::Vec3, VevozuVuzeve::UI::MG_MenuFlyTarget flyTarget, int num) override {
        note("menu fly " + ToName(flyTarget) + " " + std::to_string(num));
    }
};

class TestParticleBurst : public VevozuVuzeve::MG_ParticleBurst {
public:
    std::string label;
    void load_fields(engine::FieldReader& fields) override { label = fields.get_string("label", "effect"); }
    void Play() override { note("effect " + label); }
};

class RecordingAds : public VevozuVuzeve::MG_AdService {
public:
    bool answer = true;
    std::vector<std::string> requests;
    bool ShowRV(std::function<void()> callback, int clickTime, std::string des) override {
        requests.push_back("RV " + des + " " + std::to_string(clickTime));
        if (answer && callback)
            callback();
        return answer;
    }
    void ShowIV(std::function<void()> callback, std::string des) override {
        requests.push_back("IV " + des);
        if (callback)
            callback();
    }
};

// Keeps the rewarded-video callbacks so that a test decides when (and how often) a reward arrives;
// interstitials end at once.
class DeferredAds : public VevozuVuzeve::MG_AdService {
public:
    std::vector<std::string> requests;
    std::vector<std::function<void()>> pending;
    bool ShowRV(std::function<void()> callback, int clickTime, std::string des) override {
        requests.push_back("RV " + des + " " + std::to_string(clickTime));
        pending.push_back(std::move(callback));
        return true;
    }
    void ShowIV(std::function<void()> callback, std::string des) override {
        requests.push_back("IV " + des);
        if (callback)
            callback();
    }
    void Reward() {
        auto calls = std::move(pending);
        pending.clear();
        for (auto& call : calls)
            if (call)
                call();
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& r : requests)
            n += r.rfind(what, 0) == 0;
        return n;
    }
};

inline void register_test_components() {
    engine::register_engine_components();
    game::register_components();
    using engine::ComponentRegistry;
    ComponentRegistry::add<TestPanel>("Test_Panel");
    ComponentRegistry::add<TestRewardPanel>("Test_RewardPanel");
    ComponentRegistry::add<TestDicePanel>("Test_DicePanel");
    ComponentRegistry::add<TestScratchPanel>("Test_ScratchPanel");
    ComponentRegistry::add<TestSlotsPanel>("Test_SlotsPanel");
    ComponentRegistry::add<TestWheelPanel>("Test_WheelPanel");
    ComponentRegistry::add<TestMenuPanel>("Test_MenuPanel");
    ComponentRegistry::add<TestParticleBurst>("Test_ParticleBurst");
}

// The manager adds the recording audio stand-in instead of MG_AudioManager until
// SetFactory(nullptr).
inline void use_audio_stand_in() {
    VevozuVuzeve::Audio::MG_AudioService::SetFactory(
        [](engine::Node& node) { return node.add_component<VevozuVuzeve::Audio::MG_AudioStandIn>(); });
}

inline std::filesystem::path test_layouts_dir() {
    return std::filesystem::path(PA_TESTS_DIR) / "data" / "game_layouts";
}

// An assets folder made once for the run and removed at its end: `fill` copies the layouts, sprites
// and clips a group of tests needs into it (`copy_all` overwrites what an earlier copy put there).
class RunAssetsFolder {
public:
    static constexpr auto copy_all = std::filesystem::copy_options::recursive |
                                     std::filesystem::copy_options::overwrite_existing;

    RunAssetsFolder(const std::string& prefix, const std::function<void(const std::filesystem::path&)>& fill)
        : m_path(std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(m_path);
        fill(m_path);
    }
    ~RunAssetsFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    RunAssetsFolder(const RunAssetsFolder&) = delete;
    RunAssetsFolder& operator=(const RunAssetsFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The veil that dims stacked pop-ups, exactly as the start scene carries it under its pop-up root.
inline nlohmann::json stack_veil() {
    std::ifstream in(std::filesystem::path(PA_ASSETS_DIR) / "MG_Scenes" / "MG_StartScene.json");
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (!scene.is_discarded())
        for (const auto& child : scene.value("children", nlohmann::json::array()))
            if (child.value("name", "") == "MG_PopPanelRoot")
                for (const auto& c : child.value("children", nlohmann::json::array()))
                    if (c.value("name", "") == "StackVeil")
                        return c;
    ADD_FAILURE() << "the start scene has no StackVeil under MG_PopPanelRoot";
    return {{"name", "StackVeil"}};
}

// The shell's root object: children 0..3 (backdrop, game panels, menu, pop-ups with their veil),
// the audio root and the two effects. Built from JSON so that each test sees the whole layout.
inline nlohmann::json shell_layout() {
    auto stretch = nlohmann::json{{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}};
    return {
        {"name", "MG_Manager"},
        {"components",
         {{{"type", "MG_Manager"}, {"ps_effectL", "@ps_effectL"}, {"ps_effectR", "@ps_effectR"}}}},
        {"children",
         {{{"name", "Background"}, {"rect", stretch}},
          {{"name", "GameRoot"}, {"rect", stretch}},
          {{"name", "MenuRoot"}, {"rect", stretch}},
          {{"name", "PopRoot"}, {"rect", stretch}, {"children", {stack_veil()}}},
          {{"name", "MG_AudioRoot"}},
          {{"name", "ps_effectL"}, {"components", {{{"type", "Test_ParticleBurst"}, {"label", "L"}}}}},
          {{"name", "ps_effectR"}, {"components", {{{"type", "Test_ParticleBurst"}, {"label", "R"}}}}}}},
    };
}

} // namespace shell_test
