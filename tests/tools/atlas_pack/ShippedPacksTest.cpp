// The packs the build made from the shipped atlases, and the tool run again on one of them.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes exact for the comparisons below. A file that can't be opened reads
// as an empty string.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Directory iteration has no fixed order; sorting makes the tests visit the packs in the same
// order each run.
std::vector<fs::path> manifests() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(PA_PACKS_DIR))
        if (e.path().filename() == "pack.json")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Collects the atlas paths the manifests declare, then looks up the parent folder of every picture
// among the assets. A folder without .svg or .png files directly in it needs no pack.
TEST(ShippedPacks, EveryAtlasFolderHasAPack) {
    std::set<std::string> packed;
    for (const fs::path& m : manifests())
        packed.insert(json::parse(read(m))["atlas"].get<std::string>());
    for (const auto& e : fs::recursive_directory_iterator(PA_ASSETS_DIR)) {
        std::string ext = e.path().extension().string();
        if (ext != ".svg" && ext != ".png")
            continue;
        // The path is made relative to the assets with forward slashes, the form manifests use,
        // such as "MG_SpriteAltas/MG_PopPanel_Gift".
        std::string atlas = fs::relative(e.path().parent_path(), PA_ASSETS_DIR).generic_string();
        EXPECT_TRUE(packed.count(atlas)) << "no pack for " << atlas;
    }
}

// Every sprite file is on the pages at every scale, and no two pictures share a pixel.
TEST(ShippedPacks, EverySpriteIsPresentAndRegionsDoNotOverlap) {
    auto all = manifests();
    // Without this check an empty packs folder would let the loop, and so the test, pass without
    // looking at anything.
    ASSERT_FALSE(all.empty()) << "no packs under " << PA_PACKS_DIR;
    for (const fs::path& m : all) {
        json doc = json::parse(read(m));
        std::string atlas = doc["atlas"];
        SCOPED_TRACE(atlas);
        // A set of stems, because an SVG and a PNG of the same name count as one sprite.
        std::set<std::string> files;
        for (const auto& e : fs::directory_iterator(fs::path(PA_ASSETS_DIR) / atlas))
            if (e.path().extension() == ".svg" || e.path().extension() == ".png")
                files.insert(e.path().stem().string());
        ASSERT_EQ(doc["scales"].size(), 2u);
        for (const json& level : doc["scales"]) {
            SCOPED_TRACE("scale " + std::to_string(level["scale"].get<float>()));
            for (const std::string& name : files)
                EXPECT_TRUE(level["sprites"].contains(name)) << name << " is missing";
            struct Box {
                std::string name;
                int page, x, y, w, h;
            };
            // A sprite has one region per packed size, so all regions of a scale go into one flat
            // list. That way two sizes of the same sprite are tested against each other too.
            std::vector<Box> boxes;
            for (const auto& [name, list] : level["sprites"].items())
                for (const json& r : list)
                    boxes.push_back({name, r["page"], r["x"], r["y"], r["w"], r["h"]});
            for (const Box& b : boxes) {
                const json& page = level["pages"][static_cast<std::size_t>(b.page)];
                EXPECT_LE(b.x + b.w, page["width"].get<int>()) << b.name;
                EXPECT_LE(b.y + b.h, page["height"].get<int>()) << b.name;
                EXPECT_TRUE(fs::exists(m.parent_path() / page["file"].get<std::string>()));
            }
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    const Box &a = boxes[i], &b = boxes[j];
                    // Regions on different pages can't collide. On one page touching edges pass: a
                    // box at x = 2 and 60 wide allows a neighbour at 62, since padding is not part
                    // of this check.
                    bool apart = a.page != b.page || a.x + a.w <= b.x || b.x + b.w <= a.x ||
                                 a.y + a.h <= b.y || b.y + b.h <= a.y;
                    EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
                }
        }
    }
}

// Two runs over the same sources write the same bytes, so a rebuild never changes the pages.
TEST(ShippedPacks, TheToolWritesTheSameBytesEveryRun) {
    // The folder name is fixed, so whatever an interrupted run left there is removed before the
    // tool writes.
    fs::path base = fs::temp_directory_path() / "pa_atlas_pack_twice";
    fs::remove_all(base);
    for (const char* run : {"a", "b"}) {
        // The variable in front applies to this one command and turns off leak detection, whose
        // reports would otherwise change the exit code. The single quotes keep paths with spaces
        // whole.
        std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + PA_ATLAS_PACK_TOOL + "' --assets '" +
                          PA_ASSETS_DIR + "' --atlas MG_SpriteAltas/MG_PopPanel_Gift --out '" +
                          (base / run).string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    fs::path a = base / "a" / "MG_SpriteAltas/MG_PopPanel_Gift",
             b = base / "b" / "MG_SpriteAltas/MG_PopPanel_Gift";
    std::size_t compared = 0;
    // Walks the first run's files and reads the file of the same name from the second; one that is
    // absent there reads as empty and shows up as a difference.
    for (const auto& e : fs::directory_iterator(a)) {
        ++compared;
        EXPECT_EQ(read(e.path()), read(b / e.path().filename())) << e.path().filename() << " differs";
    }
    EXPECT_GE(compared, 3u); // the manifest and a page at each scale
    // And the build's own pack of it is the same again.
    EXPECT_EQ(read(a / "pack.json"),
              read(fs::path(PA_PACKS_DIR) / "MG_SpriteAltas/MG_PopPanel_Gift/pack.json"));
    fs::remove_all(base);
}

} // namespace
