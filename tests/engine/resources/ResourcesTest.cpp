// Resource paths, the refusal of paths that leave the assets folder, JSON loading and caching.
#include "TestDataRoot.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

using namespace engine;

namespace {

// resolve adds no extension and does not need the file to exist; it just joins the path to the
// root once the path is accepted.
TEST(ResourcePathTest, RelativePathsResolveUnderTheRoot) {
    TestDataRoot root;
    auto base = std::filesystem::path(PA_TESTS_DIR) / "data";
    // resolve returns an optional, and comparing an empty one with a path gives false, so a
    // refusal fails here without a separate check.
    EXPECT_EQ(resources().resolve("MG_Prefabs/MG_MenuPanel"), base / "MG_Prefabs/MG_MenuPanel");
    EXPECT_EQ(resources().resolve("layouts/Panel"), base / "layouts/Panel");
    // Dots inside names are not parent steps.
    EXPECT_EQ(resources().resolve("a/..b/c.."), base / "a/..b/c..");
}

// Refusal goes by the form of the path, not by where it would lead: "layouts/.." would end at the
// root itself and is still refused.
TEST(ResourcePathTest, PathsThatLeaveTheAssetsFolderAreRefused) {
    TestDataRoot root;
    struct Case {
        const char* path;
        const char* reason;
    };
    // Backslashes are treated as separators and "C:/" as absolute whatever platform the test runs
    // on, so a path refused on one system is refused on the others too.
    const Case cases[] = {
        {"", "empty"},
        {"/etc/passwd", "absolute"},
        {"\\windows\\system", "absolute"},
        {"C:/Windows/win.ini", "absolute"},
        {"..", "'..'"},
        {"../secret", "'..'"},
        {"layouts/../../secret", "'..'"},
        {"layouts/..", "'..'"},
        {"layouts\\..\\..\\secret", "'..'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        // An empty optional is the whole answer to the caller; the reason is found in the log
        // alone.
        EXPECT_FALSE(resources().resolve(c.path).has_value());
        EXPECT_TRUE(log.contains(LogLevel::Error, "refused")) << "no refusal logged";
        EXPECT_TRUE(log.contains(c.reason));
    }
}

TEST(ResourcePathTest, EveryLoaderRefusesAnEscapingPath) {
    TestDataRoot root;
    Scene scene;
    // Each loader gets its own path: a refusal is cached like any failed load.
    struct Case {
        const char* name;
        // A std::function because the layout case captures the scene, which a plain function
        // pointer could not do.
        std::function<bool()> loads;
    };
    // These paths lead out of the data folder and back into it, to files that are there. If the
    // '..' were followed, the loads would succeed, so a failure here comes from the refusal and
    // not from a missing file.
    const Case cases[] = {
        {"json", [] { return resources().load_json("../data/layouts/Panel") != nullptr; }},
        {"atlas", [] { return resources().load_atlas("../data/atlases/Dice") != nullptr; }},
        {"sprite", [] { return resources().load_sprite("../../tests/data/atlases/Dice:face1") != nullptr; }},
        {"file", [] { return resources().find_file("../data/layouts/Shop", {".json"}).has_value(); }},
        {"layout", [&] { return resources().instantiate("../data/layouts/Shop", scene.root()) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(c.loads());
        EXPECT_TRUE(log.contains(LogLevel::Error, "refused: '..' would leave the assets folder"));
    }
    // The refused layout must not leave a node in the scene.
    EXPECT_EQ(scene.root()->child_count(), 0u);
}

TEST(ResourceFileTest, FindFileTriesTheExtensionsInOrder) {
    TestDataRoot root;
    auto base = std::filesystem::path(PA_TESTS_DIR) / "data";
    // There is no Panel.wav, so the search has to go on to the second extension. The result
    // carries the extension that matched.
    EXPECT_EQ(resources().find_file("layouts/Panel", {".wav", ".json"}), base / "layouts/Panel.json");
    EXPECT_EQ(resources().find_file("atlases/Dice/face1", {".png", ".svg"}), base / "atlases/Dice/face1.svg");

    LogCapture log;
    EXPECT_FALSE(resources().find_file("audio/MG_AC_Button", {".wav", ".ogg"}).has_value());
    EXPECT_TRUE(log.contains(LogLevel::Error, "resource 'audio/MG_AC_Button': no file"));
    EXPECT_TRUE(log.contains(".wav, .ogg"));
    // The answer is cached, the complaint made once.
    EXPECT_FALSE(resources().find_file("audio/MG_AC_Button", {".wav", ".ogg"}).has_value());
    // Still 1 after two identical calls. A view that asks for a missing sound repeatedly would
    // otherwise fill the log.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(ResourceJsonTest, LoadedOnceAndCached) {
    TestDataRoot root;
    const nlohmann::json* first = resources().load_json("layouts/Panel");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)["name"], "Panel");
    // Equal pointers show that the document was not parsed twice. Callers share this one document,
    // which the cache keeps.
    EXPECT_EQ(resources().load_json("layouts/Panel"), first);
}

// Writes its own files, so it works in the build folder and sets the root by hand in place of
// TestDataRoot.
TEST(ResourceJsonTest, CacheHoldsTheFirstLoadUntilCleared) {
    // A file changed on disk after its first load is seen only after clear_cache.
    auto dir = std::filesystem::path(PA_BINARY_DIR) / "resources_test";
    std::filesystem::create_directories(dir / "cfg");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the next load reads it.
    auto write = [&](const char* text) { std::ofstream(dir / "cfg/Value.json") << text; };
    write(R"({"v": 1})");
    resources().set_root(dir);
    ASSERT_NE(resources().load_json("cfg/Value"), nullptr);
    write(R"({"v": 2})");
    // The file now says 2, but the cached document still says 1.
    EXPECT_EQ((*resources().load_json("cfg/Value"))["v"], 1);
    resources().clear_cache();
    EXPECT_EQ((*resources().load_json("cfg/Value"))["v"], 2);
    // resources() is shared by the whole test program, so the root has to be put back for the
    // tests that follow.
    resources().set_root(PA_ASSETS_DIR);
}

TEST(ResourceJsonTest, MissingFileIsNamedAndReportedOnce) {
    TestDataRoot root;
    LogCapture log;
    EXPECT_EQ(resources().load_json("configs/Nothing"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "resource 'configs/Nothing': no JSON file"));
    // The message names the file that was looked for, with its extension, and not just the
    // resource path.
    EXPECT_TRUE(log.contains("Nothing.json"));
    EXPECT_EQ(resources().load_json("configs/Nothing"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(ResourceJsonTest, SyntaxErrorNamesFileLineAndColumn) {
    TestDataRoot root;
    LogCapture log;
    EXPECT_EQ(resources().load_json("layouts/BadJson"), nullptr);
    // Must stop on failure, because the next line reads the first log entry. The exact count also
    // rules out a second line about the same file.
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find("BadJson.json"), std::string::npos) << line;
    // The second child starts on line 5, column 5, where a ',' was expected.
    EXPECT_NE(line.find("line 5, column 5"), std::string::npos) << line;
    // nlohmann's own prefix is not repeated.
    EXPECT_EQ(line.find("json.exception"), std::string::npos) << line;
}

TEST(ResourceJsonTest, NumberTooLargeIsReportedAndTheRestLoads) {
    // Such a number once stopped the game at start with an uncaught error.
    auto dir = std::filesystem::path(PA_BINARY_DIR) / "resources_test_overflow";
    std::filesystem::create_directories(dir / "layouts");
    std::ofstream(dir / "layouts/Big.json") << "{\"name\": \"Big\",\n \"x\": 1e309, \"y\": -1e400}";
    resources().set_root(dir);
    LogCapture log;
    const nlohmann::json* doc = resources().load_json("layouts/Big");
    // Copied into a string while the document still exists, because restoring the root below
    // destroys it.
    const std::string kept = doc ? doc->dump() : "no document";
    resources().set_root(PA_ASSETS_DIR); // clears the cache, and doc with it
    // The two members that overflowed are gone rather than set to 0 or null, so a reader finds
    // them absent.
    EXPECT_EQ(kept, R"({"name":"Big"})");
    // One error for each number: the load does not stop at the first.
    ASSERT_EQ(log.count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Big.json: 'x' at line 2: the number 1e309 is too large"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Big.json: 'y' at line 2: the number -1e400 is too large"));
}

} // namespace
