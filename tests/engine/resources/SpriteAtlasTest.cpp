// Atlas folders: sprites by file stem, natural sizes, slicing borders and the missing-sprite line.
#include "TestDataRoot.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

// Relies on the atlases/Dice folder of the test data: three pictures, each with its size given in
// a different way, and an atlas.json with settings.
TEST(AtlasTest, SpritesAreTheFolderFilesByStem) {
    TestDataRoot root;
    LogCapture log;
    const SpriteAtlas* atlas = resources().load_atlas("atlases/Dice");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->name(), "atlases/Dice");
    // The second call returns the same object, so Sprite pointers taken from the atlas earlier
    // still belong to the one in use.
    EXPECT_EQ(resources().load_atlas("atlases/Dice"), atlas);

    std::vector<std::string> names;
    for (const Sprite* s : atlas->sprites())
        names.push_back(s->name);
    // The comparison includes the order, so sprites() has to list them by name and not in whatever
    // order the file system returns them.
    EXPECT_EQ(names, (std::vector<std::string>{"face1", "face2", "frame"})); // atlas.json is no sprite

    const Sprite* face1 = atlas->get_sprite("face1");
    ASSERT_NE(face1, nullptr);
    EXPECT_EQ(face1->atlas, "atlases/Dice");
    EXPECT_EQ(face1->file.filename(), "face1.svg");
    EXPECT_EQ(face1->size, (Vec2{120, 80})); // width/height win over the viewBox
    EXPECT_EQ(atlas->get_sprite("face2")->size, (Vec2{64, 48})); // viewBox only
    EXPECT_EQ(atlas->get_sprite("frame")->size, (Vec2{3, 2}));   // PNG header

    // Borders come from atlas.json; a setting for a sprite without a file is a warning.
    EXPECT_EQ(atlas->get_sprite("frame")->border, 12);
    // A sprite with no border set gets 0.
    EXPECT_EQ(face1->border, 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "atlas.json names sprite 'no_such_file', which has no file"));
}

TEST(AtlasTest, MissingSpriteIsOneWarningLinePerName) {
    TestDataRoot root;
    const SpriteAtlas* atlas = resources().load_atlas("atlases/Dice");
    ASSERT_NE(atlas, nullptr);
    // Created after the atlas has loaded, because loading logs its own warning about
    // 'no_such_file' and would upset the count of 1 below.
    LogCapture log;
    EXPECT_EQ(atlas->get_sprite("face7"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    // Compared as a whole line, so any change of the wording shows up here.
    EXPECT_EQ(log.lines()[0].text, "sprite 'face7' not found in atlas 'atlases/Dice'");
    // Asked again (a view redrawn each frame): still none, no second line.
    EXPECT_EQ(atlas->get_sprite("face7"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(AtlasTest, SpriteReferencesGoThroughTheAtlasCache) {
    TestDataRoot root;
    const Sprite* s = resources().load_sprite("atlases/Dice:face2");
    ASSERT_NE(s, nullptr);
    // Same pointer by either way: load_sprite splits the reference at the colon and returns the
    // sprite from the cached atlas instead of building its own.
    EXPECT_EQ(s, resources().load_atlas("atlases/Dice")->get_sprite("face2"));

    struct Case {
        const char* reference;
        const char* logged;
    };
    // Each fails at a different stage: the name within the atlas, the atlas folder, and the form
    // of the reference. A missing colon and an empty name after the colon are reported alike.
    const Case cases[] = {
        {"atlases/Dice:nothing", "sprite 'nothing' not found in atlas 'atlases/Dice'"},
        {"atlases/Nowhere:face1", "sprite atlas 'atlases/Nowhere': no folder"},
        {"atlases/Dice", "is not of the form ATLAS_PATH:SPRITE_NAME"},
        {"atlases/Dice:", "is not of the form ATLAS_PATH:SPRITE_NAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        LogCapture log;
        EXPECT_EQ(resources().load_sprite(c.reference), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
    }
    // The missing atlas is remembered: asking again logs nothing new.
    LogCapture log;
    // Asks for face2 where the loop asked for face1, so the silence shows that the missing atlas
    // is remembered, not just that one reference.
    EXPECT_EQ(resources().load_sprite("atlases/Nowhere:face2"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

// Each file here has its own fault, and the atlas must still load with whatever can be used.
TEST(AtlasTest, BadFilesCostOnlyThemselves) {
    auto dir = std::filesystem::path(PA_BINARY_DIR) / "atlas_test";
    // Files left by an earlier run would be picked up as sprites and change the count below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Broken");
    std::ofstream(dir / "Broken/good.svg") << R"(<svg width="10" height="20"></svg>)";
    std::ofstream(dir / "Broken/sizeless.svg") << R"(<svg><rect/></svg>)";
    std::ofstream(dir / "Broken/twice.png") << "not a png at all, not even close";
    std::ofstream(dir / "Broken/twice.svg") << R"(<svg viewBox="0 0 5 5"></svg>)";
    // Both settings for "good" are wrong: the border is a string, and the size [96, 0] has a
    // height that is not above 0.
    std::ofstream(dir / "Broken/atlas.json") << R"({"sprites": {"good": {"border": "wide", "sizes": [[96, 0]]}}})";
    resources().set_root(dir);

    LogCapture log;
    const SpriteAtlas* atlas = resources().load_atlas("Broken");
    ASSERT_NE(atlas, nullptr);
    // good, sizeless and twice: the two files named twice count as one sprite, and atlas.json as
    // none.
    EXPECT_EQ(atlas->size(), 3u);
    EXPECT_EQ(atlas->get_sprite("good")->size, (Vec2{10, 20}));
    // The faulty border is ignored and stays 0, while the sprite and its 10 by 20 size are kept.
    EXPECT_EQ(atlas->get_sprite("good")->border, 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'border' must be a number"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "sprite 'good': 'sizes' must be a list of [width, height] above 0"));
    // A picture whose size cannot be read is still a sprite, with size 0 by 0. Code that divides
    // by the size has to expect this.
    EXPECT_EQ(atlas->get_sprite("sizeless")->size, (Vec2{0, 0}));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "cannot read the size of sizeless.svg"));
    // Of two files with one name the SVG is kept.
    EXPECT_EQ(atlas->get_sprite("twice")->file.filename(), "twice.svg");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "two files for sprite 'twice'"));
    // The losing file is dropped before its header is read; otherwise its invalid content would
    // bring a second, misleading warning.
    EXPECT_FALSE(log.contains("twice.png (")) << "the PNG that lost was read anyway";
    // Puts the shared root back, as later tests in the same process use the same resources().
    resources().set_root(PA_ASSETS_DIR);
}

} // namespace
