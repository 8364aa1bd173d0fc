// A booted shell for the settings, rate-us, tips and terms tests. It runs the shipped layouts of
// those pop-ups (and the shipped tips line of the start scene) amid the small trace panels of
// ShellTestSupport.h for the menu, the game panels and the other pop-ups, so a test sees which
// panel a shortcut opened. Plinko's droppable switch is recorded; headless, opened addresses are
// only listed.
#pragma once

#include "engine/core/Settings.h"
#include "engine/os/OsServices.h"
#include "engine/ui/Button.h"
#include "game/reward_layer/ShellTestSupport.h"
#include "reward_layer/MG_AudioManager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "support/GamePanelFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace popups_test {

namespace fs = std::filesystem;

inline nlohmann::json read_json(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return nlohmann::json::parse(in);
}

// An assets folder made once per run (and removed at its end): the shell's trace layouts, then the
// shipped sprites, clips and the layouts under test on top of them.
inline const fs::path& assets_dir(const fs::path& shipped) {
    static const shell_test::RunAssetsFolder folder("pa-popups-assets-", [&](const fs::path& d) {
        const auto opts = shell_test::RunAssetsFolder::copy_all;
        fs::copy(shipped / "MG_SpriteAltas", d / "MG_SpriteAltas", opts);
        fs::copy(shipped / "MG_AudioClips", d / "MG_AudioClips", opts);
        fs::copy(shell_test::test_layouts_dir(), d, opts);
        for (const char* name : {"MG_PopPanel_Setting", "MG_PopPanel_Rateus", "MG_PopPanelTerms"}) {
            const std::string file = std::string(name) + ".json";
            fs::copy_file(shipped / "MG_Prefabs" / "MG_PopPanels" / file,
                          d / "MG_Prefabs" / "MG_PopPanels" / file, fs::copy_options::overwrite_existing);
        }
        // The shop is reached from the settings; here it is a trace panel like the wheel.
        std::ofstream(d / "MG_Prefabs" / "MG_PopPanels" / "MG_PopPanel_Shop.json") << R"({
  "name": "MG_PopPanel_Shop",
  "rect": { "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0] },
  "components": [ { "type": "CanvasGroup" }, { "type": "Test_Panel", "label": "Shop", "enterFrames": 2, "exitFrames": 2 } ]
})";
    });
    return folder.path();
}

// The shell of ShellTestSupport.h plus the tips line exactly as the start scene places it.
inline nlohmann::json shell_with_tips(const fs::path& shipped) {
    nlohmann::json shell = shell_test::shell_layout();
    const nlohmann::json scene = read_json(shipped / "MG_Scenes" / "MG_StartScene.json");
    for (const auto& child : scene.at("children"))
        if (child.value("name", "") == "MG_PopPanel_Tips")
            shell["children"].push_back(child);
    shell["components"][0]["_Tips"] = "@MG_PopPanel_Tips";
    return shell;
}

} // namespace popups_test

class PopupFixture : public GamePanelFixture<> {
protected:
    PopupFixture() { record_audio = false; }

    std::filesystem::path assets_root(const std::filesystem::path& shipped) override {
        return popups_test::assets_dir(shipped);
    }
    nlohmann::json shell() override { return popups_test::shell_with_tips(shipped_assets()); }
    void before_boot() override {
        VevozuVuzeve::UI::MG_MenuPanel::PlinkoSetDroppable = [this](bool on) { droppable.push_back(on); };
        m_wasHeadless = engine::os_services().headless();
        engine::os_services().set_headless(true);
        engine::os_services().clear_opened_urls();
        m_storePage = engine::settings().get_string("store_page_url");
    }
    void after_boot() override {
        ASSERT_TRUE(ui->ShowMenuPanel());
        clear_trace();
        droppable.clear();
        log.clear();
    }

    void TearDown() override {
        GamePanelFixture::TearDown();
        VevozuVuzeve::UI::MG_MenuPanel::PlinkoSetDroppable = nullptr;
        engine::os_services().set_headless(m_wasHeadless);
        engine::os_services().clear_opened_urls();
        engine::settings().set_string("store_page_url", m_storePage);
    }

    // Enough frames for any opening or closing (the slowest, the settings drawer, takes half a second).
    void settle() { frames(60); }

    // Queues the pop-up, lets it open and returns it as its class (none when it failed).
    template <typename Panel> Panel* open(VevozuVuzeve::UI::MG_PopPanelType type) {
        ui->ShowPopPanelAsync(type);
        settle();
        auto found = ui->LoadedPanel_Dic.find(static_cast<int>(type));
        return found == ui->LoadedPanel_Dic.end() ? nullptr : dynamic_cast<Panel*>(found->second.get());
    }

    bool on_stack(const VevozuVuzeve::UI::MG_UIBase* panel) const {
        return std::find(ui->Panel_Stack.begin(), ui->Panel_Stack.end(), panel) != ui->Panel_Stack.end();
    }

    bool traced(const std::string& line) const {
        return std::find(trace().begin(), trace().end(), line) != trace().end();
    }

    // Only with record_audio: the sounds asked for since the last clear.
    VevozuVuzeve::Audio::MG_AudioStandIn* recorded_audio() const {
        return dynamic_cast<VevozuVuzeve::Audio::MG_AudioStandIn*>(
            VevozuVuzeve::Audio::MG_AudioService::Current());
    }
    int clicks() const {
        auto* audio = recorded_audio();
        return audio ? static_cast<int>(std::count(audio->played.begin(), audio->played.end(),
                                                   VevozuVuzeve::Audio::MG_PlayAudioType::Button))
                     : -1;
    }

    std::vector<bool> droppable; // every call of Plinko's droppable switch

private:
    bool m_wasHeadless = false;
    std::string m_storePage;
};
