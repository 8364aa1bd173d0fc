// A booted reward layer for the dice tests: the real manager and panel manager, the shipped dice
// board, dice slot machine and energy purchase with their atlases and the shipped configuration,
// amid the trace panels of ShellTestSupport.h for the menu and the reward pop-ups, so a test sees
// which pop-up a landing opened.
#pragma once

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/reward_layer/ShellTestSupport.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Dice.h"
#include "support/GamePanelFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace dice_test {

namespace fs = std::filesystem;

// The menu of the trace shell, whose guide check is noted too.
class DiceTestMenu : public shell_test::TestMenuPanel {
public:
    void CheckGuid() override { shell_test::note("menu guide"); }
};

inline void write_trace_panel(const fs::path& file, const char* name, const char* type, const char* label) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{ \"name\": \"" << name
                        << R"(", "rect": { "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0] },
  "components": [ { "type": "CanvasGroup" }, { "type": ")"
                        << type << "\", \"label\": \"" << label << "\" } ] }\n";
}

// The test layouts with the shipped dice board, dice slot machine and energy purchase over them,
// the shipped sprites, clips and configuration, and trace panels for what a landing opens.
inline const fs::path& assets_dir(const fs::path& shipped) {
    static const shell_test::RunAssetsFolder folder("pa-dice-assets-", [&](const fs::path& d) {
        const auto opts = shell_test::RunAssetsFolder::copy_all;
        fs::copy(shell_test::test_layouts_dir(), d, opts);
        fs::copy(shipped / "MG_SpriteAltas", d / "MG_SpriteAltas", opts);
        fs::copy(shipped / "MG_AudioClips", d / "MG_AudioClips", opts);
        fs::copy(shipped / "MG_ConfigAssets", d / "MG_ConfigAssets", opts);
        fs::copy(shipped / "MG_GamePanel_BG", d / "MG_GamePanel_BG", opts);
        for (const char* file : {"MG_GamePanels/MG_GamePanel_Dice.json", "MG_PopPanels/MG_PopPanel_DiceSlots.json",
                                 "MG_PopPanels/MG_PopPanel_DiceBuyEnergy.json"})
            fs::copy_file(shipped / "MG_Prefabs" / file, d / "MG_Prefabs" / file, fs::copy_options::overwrite_existing);
        const fs::path pops = d / "MG_Prefabs" / "MG_PopPanels";
        write_trace_panel(pops / "MG_PopPanel_Gift.json", "MG_PopPanel_Gift", "Test_RewardPanel", "Gift");
        write_trace_panel(pops / "MG_PopPanel_Rateus.json", "MG_PopPanel_Rateus", "Test_Panel", "Rateus");
        std::ofstream(d / "MG_Prefabs" / "MG_MenuPanel.json") << R"({
  "name": "MG_MenuPanel",
  "rect": { "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0] },
  "components": [ { "type": "CanvasGroup" }, { "type": "Test_DiceMenuPanel" } ]
})";
    });
    return folder.path();
}

} // namespace dice_test

class DiceFixture : public GamePanelFixture<> {
protected:
    using Dice = VevozuVuzeve::UI::MG_GamePanel_Dice;
    using SaveManager = VevozuVuzeve::Save::MG_SaveManager;

    std::filesystem::path assets_root(const std::filesystem::path& shipped) override {
        return dice_test::assets_dir(shipped);
    }
    void before_boot() override {
        engine::ComponentRegistry::add<dice_test::DiceTestMenu>("Test_DiceMenuPanel");
    }
    void after_boot() override {
        ASSERT_TRUE(manager->MG_Config.has_value()) << "the shipped configuration must load";
        ASSERT_TRUE(ui->ShowMenuPanel());
        frames(2);
    }

    // Shows the dice board (created on first use) and returns it.
    Dice* ShowDice() {
        ui->ShowGamePanel(VevozuVuzeve::UI::MG_GamePanelType::DicePanel);
        frames(2);
        auto found = ui->LoadedPanel_Dic.find(static_cast<int>(VevozuVuzeve::UI::MG_GamePanelType::DicePanel));
        return found == ui->LoadedPanel_Dic.end() ? nullptr : dynamic_cast<Dice*>(found->second.get());
    }

    // A stored board of one kind everywhere but brick 0.
    static std::string BoardOf(char kind) { return "5" + std::string(25, kind); }

    // The brick weights and caps of the running configuration.
    VevozuVuzeve::GameConfig::MG_Dice_BrickConfig& Brick(VevozuVuzeve::GameConfig::MG_Dice_BrickType kind) {
        for (auto& b : manager->MG_Config->MG_Dice_BricksConfigs)
            if (b.brickType == kind)
                return b;
        throw std::runtime_error("no brick config");
    }

    // Rolls and runs frames until the board is idle again (at most 10 s).
    void RollAndSettle(Dice* dice) {
        dice->OnRollButtonClick();
        for (int i = 0; i < 600 && (dice->IsMoving() || !manager->canChangeGame); ++i)
            frames(1);
        frames(2);
    }

    bool traced(const std::string& prefix) const {
        return std::any_of(trace().begin(), trace().end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }
};
