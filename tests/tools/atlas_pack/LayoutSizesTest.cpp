#include "LayoutSizes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class LayoutSizesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pa_layout_sizes_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Prefabs");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    std::vector<atlas_pack::DrawnSize> sizes_of(const std::string& sprite) {
        auto scan = atlas_pack::scan_layouts(dir, "Atlas/A", 1080, 1920);
        auto it = scan.sizes.find(sprite);
        return it == scan.sizes.end() ? std::vector<atlas_pack::DrawnSize>{} : it->second;
    }
    fs::path dir;
};

// One layout with the cases the game's rectangles have: fixed sizes, stretched anchors, scales
// down the tree, sliced and aspect-kept images, frames of an animation, and an include whose
// entry overrides the template's size.
TEST_F(LayoutSizesTest, NodesReportTheSizeTheGameLaysThemOutAt) {
    write("Prefabs/Badge.json", R"({"name": "Badge", "rect": {"size": [48, 48]},
        "components": [{"type": "Image", "sprite": "Atlas/A:badge"}]})");
    write("Prefabs/Panel.json", R"({
      "name": "Panel", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      "children": [
        {"name": "bar", "rect": {"anchor_min": [0, 1], "anchor_max": [1, 1], "size": [-80, 170]},
         "components": [{"type": "Image", "sprite": "Atlas/A:bar", "mode": "sliced"}]},
        {"name": "icon", "rect": {"size": [96, 96]}, "scale": [2, 2],
         "components": [{"type": "Image", "sprite": "Atlas/A:coin", "preserve_aspect": true}],
         "children": [{"name": "small", "rect": {"size": [50, 20]},
                       "components": [{"type": "Image", "sprite": "Atlas/A:coin"}]}]},
        {"name": "die", "rect": {"size": [120, 120]},
         "components": [{"type": "Image", "sprite": "Atlas/A:face0"},
                        {"type": "FrameAnimator", "frames": ["Atlas/A:roll0", "Atlas/A:roll1"]}]},
        {"name": "other", "rect": {"size": [10, 10]},
         "components": [{"type": "Image", "sprite": "Atlas/B:coin"}]},
        {"include": "Prefabs/Badge", "rect": {"size": [64, 64]}}
      ]})");
    struct Expect {
        const char* sprite;
        float w, h;
        bool sliced, preserve;
    };
    for (const Expect& e : {Expect{"bar", 1000, 170, true, false}, Expect{"face0", 120, 120, false, false},
                            Expect{"roll1", 120, 120, false, false}}) {
        auto sizes = sizes_of(e.sprite);
        ASSERT_EQ(sizes.size(), 1u) << e.sprite;
        EXPECT_FLOAT_EQ(sizes[0].width, e.w) << e.sprite;
        EXPECT_FLOAT_EQ(sizes[0].height, e.h) << e.sprite;
        EXPECT_EQ(sizes[0].sliced, e.sliced) << e.sprite;
        EXPECT_EQ(sizes[0].preserve_aspect, e.preserve) << e.sprite;
    }
    // Panel shows everything here, the badge through its include; the template counts as no
    // layout of its own.
    auto scan = atlas_pack::scan_layouts(dir, "Atlas/A", 1080, 1920);
    EXPECT_EQ(scan.users["badge"], (std::set<std::string>{"Prefabs/Panel"}));
    EXPECT_EQ(scan.users["roll0"], (std::set<std::string>{"Prefabs/Panel"}));
    // The badge as its own template lays it out (code may instantiate it alone) and as included.
    auto badge = sizes_of("badge");
    ASSERT_EQ(badge.size(), 2u);
    EXPECT_FLOAT_EQ(badge[0].width, 48);
    EXPECT_FLOAT_EQ(badge[1].width, 64);
    // The coin at 96 scaled by 2, and its child at 50 x 20 under that scale; the other atlas's
    // coin counts for nothing.
    auto coin = sizes_of("coin");
    ASSERT_EQ(coin.size(), 2u);
    EXPECT_FLOAT_EQ(coin[0].width, 100);
    EXPECT_FLOAT_EQ(coin[0].height, 40);
    EXPECT_FLOAT_EQ(coin[1].width, 192);
    EXPECT_TRUE(coin[1].preserve_aspect);
}

TEST_F(LayoutSizesTest, BrokenLayoutsAndIncludeLoopsAreReportedNotFatal) {
    write("Prefabs/Loop.json", R"({"name": "Loop", "children": [{"include": "Prefabs/Loop"}],
        "components": [{"type": "Image", "sprite": "Atlas/A:coin"}]})");
    write("Prefabs/Broken.json", R"({"name": "Broken", "children": [)");
    auto scan = atlas_pack::scan_layouts(dir, "Atlas/A", 1080, 1920);
    EXPECT_FALSE(scan.problems.empty());
    ASSERT_TRUE(scan.sizes.count("coin"));
    EXPECT_FLOAT_EQ(scan.sizes["coin"][0].width, 100); // the default node size
}

} // namespace
