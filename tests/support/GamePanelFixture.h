// A booted reward layer for the panel tests: the real game manager and panel manager in the test
// shell of ShellTestSupport.h, over the assets folder the test class chooses, with stand-ins for
// ads, analytics and audio, taps through an event system and frames advanced by hand.
//
// A test class picks its ad stand-in as the template argument, sets the switches below in its
// constructor, may give a shell of its own (shell()), and adds its own steps in before_boot() (the
// store is open, the shell not yet made) and after_boot() (the manager and the panel manager exist).
#pragma once

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "game/reward_layer/ShellTestSupport.h"
#include "reward_layer/MG_GamePanelType.h"
#include "support/GameFixture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>

template <typename Ads = shell_test::RecordingAds> class GamePanelFixture : public GameFixture {
protected:
    static constexpr int kFps = 60;

    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_assets = engine::resources().root();
        engine::resources().set_root(assets_root(m_assets));
        shell_test::register_test_components();
        VevozuVuzeve::MG_AdService::SetCurrent(&ads);
        VevozuVuzeve::MG_AnalyticsSink::SetCurrent(&analytics);
        if (record_audio)
            shell_test::use_audio_stand_in();
        shell_test::trace().clear();
        if (inject_taps)
            events = std::make_unique<engine::EventSystem>(scene);
        ASSERT_NO_FATAL_FAILURE(before_boot());
        ASSERT_NO_FATAL_FAILURE(BootShell());
        after_boot();
    }

    void TearDown() override {
        if (HasFailure())
            for (const auto& line : log.lines())
                std::cerr << "  log: " << line.text << "\n";
        events.reset();
        scene.clear();
        VevozuVuzeve::MG_AdService::SetCurrent(nullptr);
        VevozuVuzeve::MG_AnalyticsSink::SetCurrent(nullptr);
        VevozuVuzeve::Audio::MG_AudioService::SetFactory(nullptr);
        engine::resources().set_root(m_assets);
        GameFixture::TearDown();
    }

    // The folder the resources come from; `shipped` is the game's own.
    virtual std::filesystem::path assets_root(const std::filesystem::path& shipped) {
        (void)shipped;
        return PA_ASSETS_DIR;
    }
    // The layout booted: the game manager over its panel roots (ShellTestSupport.h's by default).
    virtual nlohmann::json shell() { return shell_test::shell_layout(); }
    virtual void before_boot() {}
    virtual void after_boot() {}

    // The shell with the game manager and the panel manager on it (again after a scene clear).
    void BootShell() {
        root = engine::resources().instantiate_layout(shell(), scene.root(), "test shell");
        ASSERT_NE(root, nullptr);
        manager = VevozuVuzeve::MG_Manager::Instance;
        ui = VevozuVuzeve::UI::MG_UIManager::Instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(ui, nullptr);
    }

    // A menu that writes its refreshes and flights into the trace, made in place of the real one.
    engine::Node* UseTraceMenu() {
        engine::Node* menu = ui->MenuPanelRoot->create_child("MG_MenuPanel");
        menu->add_component<engine::CanvasGroup>();
        ui->MenuPanel = menu->add_component<shell_test::TestMenuPanel>();
        return menu;
    }

    // Shows the game as the menu does after loading; its entry ends after one frame.
    template <typename Panel> Panel* EnterGame(VevozuVuzeve::UI::MG_GamePanelType type) {
        EXPECT_TRUE(ui->ShowGamePanel(type));
        auto* panel = dynamic_cast<Panel*>(ui->Current_GamePanel.get());
        EXPECT_NE(panel, nullptr);
        frames(1);
        return panel;
    }

    // A finger down and up on the middle of the node, one frame each, as the runner taps.
    void Tap(const engine::Node* node) {
        const engine::Vec2 p = engine::canvas_center(node);
        events->inject(engine::PointerPhase::Down, p);
        frames(1);
        events->inject(engine::PointerPhase::Up, p);
        frames(1);
    }
    void Tap(const engine::Component* c) { Tap(c->node()); }
    void Seconds(double s) { frames(static_cast<int>(std::lround(s * kFps))); }

    // The reward pop-ups of earlier wins closed, as a player claims them.
    void CloseRewards() {
        for (int i = 0; i < 5 && (!ui->Panel_Stack.empty() || !ui->Queue_PopPanel.empty()); ++i) {
            ui->CloseTopPopPanelAsync();
            Seconds(1);
        }
        ASSERT_TRUE(ui->Panel_Stack.empty());
    }

    static bool Shown(const engine::Node* n) { return n && n->active_in_hierarchy(); }
    static bool Shown(const engine::Component* c) { return c && c->node()->active_in_hierarchy(); }

    // The game's own assets folder, whatever assets_root() chose for the test.
    const std::filesystem::path& shipped_assets() const { return m_assets; }

    const shell_test::Trace& trace() const { return shell_test::trace(); }
    void clear_trace() { shell_test::trace().clear(); }

    // Set in a test class's constructor.
    bool record_audio = true; // the recording audio stand-in instead of MG_AudioManager
    bool inject_taps = false; // an event system for Tap (a test may make its own instead)

    engine::Node* root = nullptr;
    VevozuVuzeve::MG_Manager* manager = nullptr;
    VevozuVuzeve::UI::MG_UIManager* ui = nullptr;
    Ads ads;
    VevozuVuzeve::MG_AnalyticsRecorder analytics;
    std::unique_ptr<engine::EventSystem> events;

private:
    std::filesystem::path m_assets;
};
