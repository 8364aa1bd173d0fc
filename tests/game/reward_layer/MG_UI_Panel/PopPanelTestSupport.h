// A booted reward layer for the pop-up tests: the real manager, panel manager, shipped layouts
// and configuration, with a menu that records flights and guide checks, particle effects that
// count their bursts, an audio stand-in and an ad service whose answer each test chooses.
#pragma once

#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "game/GameMain.h"
#include "reward_layer/MG_AdService.h"
#include "reward_layer/MG_AnalyticsSink.h"
#include "reward_layer/MG_AudioService.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_ParticleBurst.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"
#include "support/GamePanelFixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace pop_test {

struct Flight {
    engine::Vec3 start;
    VevozuVuzeve::UI::MG_MenuFlyTarget target;
    int num;
};

// Stands in for the menu: counters stay silent, flights and guide checks are recorded.
class RecordingMenu : public VevozuVuzeve::UI::MG_MenuPanel {
public:
    std::vector<Flight> flights;
    int guideChecks = 0;

    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void UpdateGoldText() override {}
    void UpdateCashText() override {}
    void UpdateScratchTicketText() override {}
    void FlyToTarget(engine::Vec3 startPos, VevozuVuzeve::UI::MG_MenuFlyTarget flyTarget, int num) override {
        flights.push_back({startPos, flyTarget, num});
    }
    void CheckGuid() override { ++guideChecks; }
};

class CountingBurst : public VevozuVuzeve::MG_ParticleBurst {
public:
    static int& plays() {
        static int n = 0;
        return n;
    }
    void Play() override { ++plays(); }
};

// Rewarded videos: Fill pays at once, NoFill never calls back (as when no video becomes ready).
// Interstitials always call back at once, as when none is loaded.
class ScriptedAds : public VevozuVuzeve::MG_AdService {
public:
    enum class Answer { Fill, NoFill };
    Answer answer = Answer::Fill;
    struct Request {
        bool rewarded;
        std::string des;
        int clickTime;
    };
    std::vector<Request> requests;
    std::vector<std::function<void()>> unpaid; // callbacks of videos that never came

    bool ShowRV(std::function<void()> callback, int clickTime, std::string des) override {
        requests.push_back({true, des, clickTime});
        if (answer == Answer::NoFill) {
            unpaid.push_back(std::move(callback));
            return false;
        }
        if (callback)
            callback();
        return true;
    }
    void ShowIV(std::function<void()> callback, std::string des) override {
        requests.push_back({false, des, 0});
        if (callback)
            callback();
    }
};

inline nlohmann::json shell_layout() {
    auto stretch = nlohmann::json{{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}};
    return {
        {"name", "MG_Manager"},
        {"rect", stretch},
        {"components",
         {{{"type", "MG_Manager"}, {"ps_effectL", "@ps_effectL"}, {"ps_effectR", "@ps_effectR"}}}},
        {"children",
         {{{"name", "Background"}, {"rect", stretch}},
          {{"name", "MG_GamePanelRoot"}, {"rect", stretch}},
          {{"name", "MG_MenuPanelRoot"}, {"rect", stretch}},
          {{"name", "MG_PopPanelRoot"}, {"rect", stretch}},
          {{"name", "MG_AudioRoot"}},
          {{"name", "ps_effectL"}, {"components", {{{"type", "Test_CountingBurst"}}}}},
          {{"name", "ps_effectR"}, {"components", {{{"type", "Test_CountingBurst"}}}}}}},
    };
}

} // namespace pop_test

class PopPanelFixture : public GamePanelFixture<pop_test::ScriptedAds> {
protected:
    using Answer = pop_test::ScriptedAds::Answer;

    PopPanelFixture() { inject_taps = true; }

    nlohmann::json shell() override { return pop_test::shell_layout(); }
    void before_boot() override {
        engine::ComponentRegistry::add<pop_test::CountingBurst>("Test_CountingBurst");
        pop_test::CountingBurst::plays() = 0;
    }
    void after_boot() override {
        ASSERT_TRUE(manager->MG_Config.has_value()) << "the shipped configuration did not load";
        engine::Node* menuNode = ui->MenuPanelRoot->create_child("MG_MenuPanel");
        menuNode->add_component<engine::CanvasGroup>();
        menu = menuNode->add_component<pop_test::RecordingMenu>();
        ui->MenuPanel = menu;
        audio = dynamic_cast<VevozuVuzeve::Audio::MG_AudioStandIn*>(
            VevozuVuzeve::Audio::MG_AudioService::Current());
        frames(1);
        log.clear();
    }

    void TearDown() override {
        GamePanelFixture::TearDown();
        engine::resources().clear_cache();
    }

    // The pop-up of that type once the queue has created it; none before.
    template <typename T> T* Panel(VevozuVuzeve::UI::MG_PopPanelType type) {
        auto found = ui->LoadedPanel_Dic.find(static_cast<int>(type));
        return found == ui->LoadedPanel_Dic.end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }

    bool IsOnStack(const VevozuVuzeve::UI::MG_UIBase* panel) const {
        for (const auto& p : ui->Panel_Stack)
            if (p == panel)
                return true;
        return false;
    }
    // Shown here also means not faded out by a canvas group: the pop-ups fade their controls in.
    bool Shown(const engine::Node* node) const {
        return node->active_in_hierarchy() && engine::effective_alpha(node) > 0;
    }
    int ClickSounds() const {
        int n = 0;
        for (auto t : audio->played)
            n += t == VevozuVuzeve::Audio::MG_PlayAudioType::Button ? 1 : 0;
        return n;
    }
    bool Logged(const std::string& text) const {
        for (const auto& line : log.lines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    pop_test::RecordingMenu* menu = nullptr;
    VevozuVuzeve::Audio::MG_AudioStandIn* audio = nullptr;
};
