// The inputs the fuzzers once broke the game with (and a few that matter), run through the fuzz
// targets' own checks: tests/game/fuzz_regressions/<target>/ holds one file per case.
#include "fuzz/config_reader_check.h"
#include "fuzz/layout_loader_check.h"
#include "fuzz/save_texts_check.h"
#include "reward_layer/MG_Manager.h"
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test hands run_cases a folder name and a check, and every regular file in that folder is
// read whole and passed to the check. The check answers with nothing when its rules hold, or with
// a text saying what broke. One test's files share a scene, and the config cases also share one
// manager, so a later case runs on the state earlier ones left.
class FuzzRegressionsTest : public GameFixture {
protected:
    void run_cases(const std::string& target, const std::function<std::optional<std::string>(std::string_view)>& check) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(PA_TESTS_DIR) / "game" / "fuzz_regressions" / target))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        // The loop below would pass without checking anything if the folder were empty.
        ASSERT_FALSE(files.empty()) << "no cases for " << target;
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string());
            // Binary mode keeps the bytes as stored, with no line-end translation on Windows.
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The view points into a temporary string that dies with this statement, so a check
            // must not keep it.
            auto broken = check(text.str());
            // The message is built only on failure, which is when the optional holds a text to
            // dereference.
            EXPECT_FALSE(broken) << *broken;
        }
    }
};

TEST_F(FuzzRegressionsTest, ConfigReader) {
    engine::Node* root = scene.root()->create_child("MG_Manager");
    for (const char* name : {"Background", "GamePanels", "MenuPanel", "PopPanels", "MG_AudioRoot"})
        root->create_child(name);
    auto* manager = root->add_component<VevozuVuzeve::MG_Manager>();
    manager->isGuid = true; // reward pop-ups only queue
    run_cases("config_reader", [&](std::string_view input) { return fuzz::check_config_reader(input, *manager); });
}

TEST_F(FuzzRegressionsTest, LayoutLoader) { run_cases("layout_loader", fuzz::check_layout_loader); }

TEST_F(FuzzRegressionsTest, SaveTexts) { run_cases("save_texts", fuzz::check_save_texts); }

} // namespace
