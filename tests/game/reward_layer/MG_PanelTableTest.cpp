// The panel table against the layouts it names and the registry it fills: a wrong path, a root
// without its class or a misspelt answering button would otherwise only show when a player
// opens the screen (or when the monkey misses a dead button).
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_PanelTable.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/GameMain.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

using namespace VevozuVuzeve::UI;

namespace {

// Takes a path without its extension: "a/b" is read from a/b.json under PA_ASSETS_DIR. A file that
// won't open gives a JSON null and malformed text gives a discarded value instead of an exception,
// so one is_object() check in the caller catches both.
nlohmann::json LoadLayout(const std::string& path) {
    std::ifstream in(std::filesystem::path(PA_ASSETS_DIR) / (path + ".json"));
    if (!in)
        return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// Walks the whole tree depth first. Nodes without a string name are skipped but their children are
// still visited, and repeated names collapse into one, so the set can show that a name exists but
// not that it is unique.
void CollectNames(const nlohmann::json& node, std::set<std::string>& names) {
    if (auto name = node.find("name"); name != node.end() && name->is_string())
        names.insert(name->get<std::string>());
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const auto& child : *children)
            CollectNames(child, names);
}

// Looks at this node alone, not its children, so a component further down does not count for the
// root.
bool CarriesComponent(const nlohmann::json& node, const std::string& type) {
    auto components = node.find("components");
    if (components == node.end() || !components->is_array())
        return false;
    for (const auto& c : *components)
        if (c.value("type", "") == type)
            return true;
    return false;
}

// The member's name in either panel enumeration; "" when neither has the value.
std::string NameOf(int type) {
    const std::string number = std::to_string(type);
    // ToName is taken to answer with the decimal number for a value it doesn't know, so text equal
    // to the number means no match. A value present in both enumerations gets its game panel name.
    if (std::string game = ToName(static_cast<MG_GamePanelType>(type)); game != number)
        return game;
    if (std::string pop = ToName(static_cast<MG_PopPanelType>(type)); pop != number)
        return pop;
    return "";
}

} // namespace

TEST(MG_PanelTableTest, EachTypeOnceAndEveryTypeNamed) {
    std::set<int> seen;
    for (const MG_PanelInfo& panel : MG_Panels()) {
        EXPECT_TRUE(seen.insert(panel.type).second) << "type " << panel.type << " has two entries";
        EXPECT_FALSE(NameOf(panel.type).empty()) << "type " << panel.type << " is neither a game panel nor a pop-up";
        // Compares addresses, so the lookup has to return the table's own entry and not an equal
        // copy.
        EXPECT_EQ(MG_FindPanel(panel.type), &panel);
    }
    EXPECT_EQ(MG_FindPanel(12), nullptr);
}

TEST(MG_PanelTableTest, BuiltPanelsHaveTheirLayoutClassAndButtons) {
    for (const MG_PanelInfo& panel : MG_Panels()) {
        // A null class name marks a panel that is not built; it has no layout to load, so its
        // button lists must be empty.
        if (!panel.panelClass.name) {
            EXPECT_TRUE(panel.answeringButtons.empty()) << NameOf(panel.type) << " lists buttons but is not built";
            EXPECT_TRUE(panel.backButtons.empty()) << NameOf(panel.type) << " lists back buttons but is not built";
            continue;
        }
        SCOPED_TRACE(panel.panelClass.name);
        const nlohmann::json layout = LoadLayout(panel.path);
        // ASSERT ends the whole test here, leaving later panels unchecked, whereas the EXPECT
        // lines let the loop go on.
        ASSERT_TRUE(layout.is_object()) << "no readable layout at " << panel.path;
        EXPECT_EQ(layout.value("name", ""), panel.panelClass.name) << "the root is named after its class";
        EXPECT_TRUE(CarriesComponent(layout, panel.panelClass.name));
        EXPECT_TRUE(CarriesComponent(layout, "CanvasGroup")) << "panels show and hide by their canvas group";
        std::set<std::string> names;
        CollectNames(layout, names);
        for (std::string_view button : panel.answeringButtons)
            EXPECT_TRUE(names.count(std::string(button))) << "no node '" << button << "' in " << panel.path;
        for (std::string_view button : panel.backButtons)
            EXPECT_TRUE(names.count(std::string(button))) << "no back control '" << button << "' in " << panel.path;
    }
}

TEST(MG_PanelTableTest, RegistrationAndThePanelManagersPathsComeFromTheTable) {
    // Has to run before the has() checks below, which query the registry it fills.
    game::register_components();
    MG_UIManager manager;
    for (const MG_PanelInfo& panel : MG_Panels()) {
        if (panel.panelClass.name) {
            EXPECT_TRUE(engine::ComponentRegistry::has(panel.panelClass.name)) << panel.panelClass.name;
        }
        // Applies to unbuilt panels too; at() throws on a missing type, which fails the test.
        EXPECT_EQ(manager.Type_Path_Dic.at(panel.type), panel.path);
        // An empty atlas string means no entry in the dictionary, a non-empty one exactly one. The
        // pointer is dereferenced, so it must not be null.
        EXPECT_EQ(manager.Type_SAPath_Dic.count(panel.type), *panel.atlas ? 1u : 0u);
    }
}
