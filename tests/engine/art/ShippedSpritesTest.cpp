// The shipped sprites: every name the game asks for is in its atlas, every SVG keeps to what the
// SVG rasteriser of SDL_image understands, and every sprite draws a picture.
#include "engine/render/RenderTestSupport.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reads the real asset folder, so these tests fail on bad art as well as on bad code. One group
// loads atlases through the shared resources() and checks names and borders; another scans SVG
// text with regular expressions, whose rules are tried first on small inline samples; the last
// loads textures, draws them on the fixture's device and samples the finished frame. The root must
// be set before an atlas is loaded, and both fixtures clear the shared cache when a test ends.
const fs::path kAssets = PA_ASSETS_DIR;

// Walked sprite by sprite by the border test and the drawing test; an atlas gets those two checks
// only by being listed here. Entries are relative to the asset root, the form load_atlas takes.
const std::vector<std::string> kAtlases = {
    "MG_SpriteAltas/MG_Common",
    "MG_SpriteAltas/MG_MenuPanel",
    "MG_SpriteAltas/MG_PopPanel_Shop",
    "MG_SpriteAltas/MG_PopPanel_Reward",
    "MG_SpriteAltas/MG_PopPanel_CashReward",
    "MG_SpriteAltas/MG_LoadingPanel",
    "MG_SpriteAltas/MG_GameRedGreenLight",
    "MG_SpriteAltas/MG_PopPanel_Setting",
    "MG_SpriteAltas/MG_PopPanel_Gift",
    "MG_SpriteAltas/MG_GamePanel_Dice",
};

// Keeps the order of the names: "MG_Sprite_Shop_" with "Cash" gives "MG_Sprite_Shop_Cash". An
// empty list gives an empty list.
std::vector<std::string> prefixed(const std::string& prefix, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names)
        out.push_back(prefix + n);
    return out;
}

// One atlas path and the full sprite names, prefix included, that this atlas has to hold.
struct AtlasNames {
    std::string atlas;
    std::vector<std::string> names;
};

// The sprites that code looks up by name (layouts may use more).
std::vector<AtlasNames> names_the_game_asks_for() {
    // Flight icons are "MG_Sprite_Shop_" + the fly-target names; the shop rows and the scratch
    // board add their own icons and prize pictures.
    std::vector<std::string> shop = prefixed(
        "MG_Sprite_Shop_", {"OneGold", "Cash", "Amazon", "ScratchTicket", "SlotsSpecialToken", "Scratch", "Slots",
                            "SSS", "Orange", "Cherry", "Watermalen", "Diamond", "WheelTicket", "Fruits", "Gold",
                            "Paypal50", "Paypal100", "AmazonCard500", "AmazonCard1000", "AmazonCard10000"});
    // Each name is looked up only in the atlas it stands under, so a sprite of the same name in
    // another atlas does not count. The dice names mix the prefixes MG_Sprites_ and MG_Sprite_, so
    // they are written out in full.
    return {
        {"MG_SpriteAltas/MG_MenuPanel",
         prefixed("MG_Sprite_Menu_", {"CashA",        "CashB",        "ScratchOn",       "ScratchOff",
                                      "DiceOn",       "DiceOff",      "SlotsOn",         "SlotsOff",
                                      "PlinkoOn",     "PlinkoOff",    "RedGreenLightOn", "RedGreenLightOff",
                                      "ScratchToken", "SlotsToken",   "DiceToken",       "Guid_Paypal",
                                      "Guid_Amazon",  "Guid_Cashout", "Guid_B",          "Guid_G",
                                      "Guid_O"})},
        {"MG_SpriteAltas/MG_PopPanel_Shop", shop},
        {"MG_SpriteAltas/MG_PopPanel_Reward",
         prefixed("MG_Sprite_Reward_", {"Gold", "Cash", "Diamond", "Amazon", "Cherry", "Orange", "Watermalen",
                                        "SSS", "ScratchTicket", "WheelTicket"})},
        {"MG_SpriteAltas/MG_PopPanel_CashReward",
         {"MG_Sprite_CashReward_CashIconA", "MG_Sprite_CashReward_CashIconB"}},
        {"MG_SpriteAltas/MG_Common", {"MG_Sprite_Common_Panel"}},
        {"MG_SpriteAltas/MG_GamePanel_Dice",
         {"MG_Sprites_Dice0", "MG_Sprites_Dice1", "MG_Sprites_Dice2", "MG_Sprites_Dice3", "MG_Sprites_Dice4",
          "MG_Sprites_Dice5", "MG_Sprite_DiceCash", "MG_Sprite_DiceGold", "MG_Sprite_DiceSlots",
          "MG_Sprite_DiceScratch", "MG_Sprite_DiceAmazon", "MG_Sprite_DiceEmpty", "MG_Sprites_DiceOldBrick"}},
        {"MG_SpriteAltas/MG_GamePanel_Slots",
         {"MG_Sprite_Slots_Spin", "MG_Sprite_Slots_Again", "MG_Sprite_Slots_LightA", "MG_Sprite_Slots_LightB"}},
    };
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Searches both art folders at any depth. The extension is compared exactly, in lower case.
std::vector<fs::path> shipped_svgs() {
    std::vector<fs::path> out;
    for (const char* folder : {"MG_SpriteAltas", "MG_GamePanel_BG"})
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(kAssets / folder))
            if (e.is_regular_file() && e.path().extension() == ".svg")
                out.push_back(e.path());
    // Directory iteration has no defined order; sorting makes failures come out in the same order
    // on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// What the rasteriser would silently get wrong in one SVG text; empty when nothing.
std::vector<std::string> rasteriser_problems(const std::string& svg) {
    // A forbidden tag is reported once however often it occurs, because find stops at the first
    // hit, while each bad coordinate and each bad stop adds its own entry. Two <use> elements and
    // two plain coordinates therefore give three problems.
    std::vector<std::string> problems;
    // Dropped without a word: texts, references, clipping, masks, filters, patterns, pictures.
    for (const char* tag : {"<text", "<use", "<clipPath", "<mask", "<filter", "<pattern", "<image"})
        if (svg.find(tag) != std::string::npos)
            problems.push_back(std::string("has a ") + tag + "> element, which is not drawn");
    // Plain numbers in gradient coordinates and stop offsets are read as pixels, so the shape
    // fills with the last stop's colour.
    static const std::regex gradient(R"(<(linearGradient|radialGradient)\b([^>]*)>)");
    // Group 1 is the attribute name and group 2 its value. The word boundary and the equals sign
    // make r match alone, not inside fr or rx. The last quote is escaped because a bracket
    // followed directly by a plain quote would end the raw string; the same holds for the stop
    // pattern.
    static const std::regex coordinate(R"(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)\s*=\s*"([^"]*)\")");
    // Excluding ">" keeps the match inside one tag, so a stop without an offset cannot borrow the
    // offset of the next one.
    static const std::regex stop(R"(<stop\b[^>]*\boffset\s*=\s*"([^"]*)\")");
    for (auto g = std::sregex_iterator(svg.begin(), svg.end(), gradient); g != std::sregex_iterator(); ++g) {
        // Only the gradient's opening tag is searched, so a plain r or cx on a circle is not
        // reported. The text needs a named copy because the inner iterator keeps positions into it
        // and must not outlive it.
        std::string attrs = (*g)[2];
        // An attribute that is left out gives no match and so no problem; only written values must
        // end in a percent sign.
        for (auto c = std::sregex_iterator(attrs.begin(), attrs.end(), coordinate); c != std::sregex_iterator(); ++c)
            if (!std::string((*c)[2]).ends_with('%'))
                problems.push_back((*g)[1].str() + " " + (*c)[1].str() + "=\"" + (*c)[2].str() + "\" is not in percent");
    }
    // Stops are child elements, outside the opening tag captured above, so they are searched for
    // in the whole text.
    for (auto s = std::sregex_iterator(svg.begin(), svg.end(), stop); s != std::sregex_iterator(); ++s)
        if (!std::string((*s)[1]).ends_with('%'))
            problems.push_back("stop offset=\"" + (*s)[1].str() + "\" is not in percent");
    return problems;
}

// Sets the root before each test and empties the shared cache after it. Atlas and sprite pointers
// are therefore used only within a test body.
class ShippedSpritesTest : public ::testing::Test {
protected:
    void SetUp() override { resources().set_root(kAssets); }
    void TearDown() override { resources().clear_cache(); }
};

TEST_F(ShippedSpritesTest, EveryNameTheGameAsksForIsInItsAtlas) {
    for (const AtlasNames& entry : names_the_game_asks_for()) {
        const SpriteAtlas* atlas = resources().load_atlas(entry.atlas);
        ASSERT_NE(atlas, nullptr) << entry.atlas;
        // Collected first and checked once, so a single failure lists all the gaps of an atlas. A
        // null atlas ends the test instead, since the lookups below go through the pointer.
        std::vector<std::string> missing;
        for (const std::string& name : entry.names)
            if (!atlas->has_sprite(name))
                missing.push_back(name);
        EXPECT_TRUE(missing.empty()) << entry.atlas << " lacks " << ::testing::PrintToString(missing);
    }
    // The dice board loads its backgrounds as single files by index.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(fs::exists(kAssets / "MG_GamePanel_BG" / ("MG_GamePanel_BG" + std::to_string(i) + ".svg"))) << i;
}

TEST_F(ShippedSpritesTest, SlicedSpritesLeaveAMiddleToStretch) {
    // Counts the sprites that really reach the check below, as those without a border are skipped.
    int sliced = 0;
    for (const std::string& path : kAtlases) {
        const SpriteAtlas* atlas = resources().load_atlas(path);
        ASSERT_NE(atlas, nullptr) << path;
        for (const Sprite* s : atlas->sprites()) {
            if (s->border <= 0)
                continue;
            ++sliced;
            // The border is taken from both sides, so twice its width must fit the shorter one: a
            // border of 20 passes on a 120 x 40 sprite and fails on 120 x 39.
            EXPECT_LE(2 * s->border, std::min(s->size.x, s->size.y))
                << path << ":" << s->name << " has border " << s->border << " but is " << s->size.x << " x " << s->size.y;
        }
    }
    // If no border were read, the loop would skip every sprite and pass without checking anything.
    EXPECT_GT(sliced, 0) << "no atlas.json border was read";
    // Tested by name because any other sliced sprite would satisfy the count. The path joins atlas
    // and sprite name with a colon.
    const Sprite* panel = resources().load_sprite("MG_SpriteAltas/MG_Common:MG_Sprite_Common_Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->border, 0) << "pop-up cards stretch the panel, so it must be sliceable";
}

// Needs no fixture and no assets: it feeds literal SVG text to rasteriser_problems and compares
// only the number of problems.
TEST(SvgRasteriserRulesTest, FindsWhatTheRasteriserWouldDrop) {
    struct Case {
        const char* svg;
        std::size_t problems;
    };
    // The second case has four plain coordinates but a stop in percent, hence 4. The third has one
    // plain cy and one plain offset, hence 2. The last has two forbidden tags.
    const Case cases[] = {
        {R"(<svg><linearGradient id="a" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%"/></linearGradient></svg>)", 0},
        {R"(<svg><linearGradient id="a" x1="0" y1="0" x2="0" y2="1"><stop offset="0%"/></linearGradient></svg>)", 4},
        {R"(<svg><radialGradient id="a" cx="50%" cy="0.5" r="50%"><stop offset="0.4"/></radialGradient></svg>)", 2},
        {R"(<svg><rect rx="12" x="0"/><circle cx="5" cy="5" r="3"/></svg>)", 0}, // shapes may use units
        {R"(<svg><text x="1">7</text></svg>)", 1},
        {R"(<svg><clipPath id="c"/><use href="#c"/></svg>)", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rasteriser_problems(c.svg).size(), c.problems) << c.svg;
}

TEST_F(ShippedSpritesTest, EverySvgKeepsToWhatTheRasteriserReads) {
    std::vector<fs::path> files = shipped_svgs();
    // An empty list would make the loops below pass, so a minimum number of files is required
    // first. Each problem is then a failure of its own and does not stop the scan.
    ASSERT_GT(files.size(), 90u) << "the atlas folders are missing";
    for (const fs::path& f : files)
        for (const std::string& p : rasteriser_problems(read_text(f)))
            ADD_FAILURE() << fs::relative(f, kAssets).string() << ": " << p;
}

class ShippedSpritesDrawTest : public render_test::RenderFixture {
protected:
    // Overriding hides the base version, so it has to be called by hand; it runs last, after the
    // cache is emptied.
    void TearDown() override {
        resources().clear_cache();
        RenderFixture::TearDown();
    }
};

// Each sprite drawn into a cell on a known background must change a fair part of its cell: an
// SVG the rasteriser cannot read, or whose shapes all lie outside its view box, changes none.
TEST_F(ShippedSpritesDrawTest, EverySpriteDrawsAPicture) {
    // This fixture has no SetUp of its own that sets the root, so it is done here before the first
    // atlas is loaded.
    resources().set_root(kAssets);
    // A sprite fills at most 100 of its 120 units, which leaves a gap of at least 20 to its
    // neighbours. With nine columns the last one starts at 10 + 8 * 120 = 970 and ends at 1070,
    // inside the 1080 wide screen.
    const float cell = 120, inner = 100;
    // Mid grey, so that both dark and light art stands out from it.
    const Color background{0.5f, 0.5f, 0.5f, 1};
    int checked = 0;
    for (const std::string& path : kAtlases) {
        const SpriteAtlas* atlas = resources().load_atlas(path);
        ASSERT_NE(atlas, nullptr) << path;
        std::vector<const Sprite*> sprites = atlas->sprites();
        device->begin_frame(background);
        struct Placed {
            const Sprite* sprite;
            float x, y, w, h;
        };
        // Remembers where each sprite went, because sampling waits until the whole atlas is drawn
        // and the frame has ended.
        std::vector<Placed> placed;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const Sprite* s = sprites[i];
            const Texture* t = device->load_texture(s->file);
            ASSERT_NE(t, nullptr) << s->file;
            // The longer side becomes 100 whether the sprite is larger or smaller than that, and
            // the proportions stay: 200 x 50 turns into 100 x 25.
            float scale = inner / std::max(s->size.x, s->size.y);
            float w = s->size.x * scale, h = s->size.y * scale;
            // Index 10 falls in column 1, row 1, so its cell area starts at 130, 130; a 100 x 25
            // picture is then centred at y = 130 + 37.5. The row relies on integer division.
            float x = 10 + (i % 9) * cell + (inner - w) / 2, y = 10 + (i / 9) * cell + (inner - h) / 2;
            // Sixteen rows fit, as the last ends at 10 + 15 * 120 + 100 = 1910, so one atlas can
            // hold up to 144 sprites here.
            ASSERT_LT(y + h, 1920) << "too many sprites for one frame in " << path;
            device->draw_image(render_test::box(x, y, w, h, render_test::kWhite, t));
            placed.push_back({s, x, y, w, h});
        }
        device->end_frame();
        for (const Placed& p : placed) {
            // The grid gives 400 samples, so at least 40 must differ from the background.
            // Multiplying by ten below avoids a rounding division.
            int changed = 0, samples = 0;
            for (int j = 0; j < 20; ++j) {
                for (int i = 0; i < 20; ++i) {
                    // The half step puts each sample in the middle of its grid square: on a 100
                    // wide sprite at 2.5, 7.5 and so on to 97.5, clear of the blended edges.
                    Color c = at(p.x + (i + 0.5f) * p.w / 20, p.y + (j + 0.5f) * p.h / 20);
                    ++samples;
                    if (!render_test::near_within(c, background, 0.03f))
                        ++changed;
                }
            }
            // The faintest sprites (glow, shadow, dots) still change a tenth of their box.
            EXPECT_GE(changed * 10, samples) << path << ":" << p.sprite->name << " changed only " << changed << " of "
                                             << samples << " samples";
            ++checked;
        }
    }
    // Guards against atlases that load but hold few sprites, for which the loops would have little
    // to check.
    EXPECT_GT(checked, 90);
}

// Loads the files by their full path, so the resource root plays no part. Each background gets a
// freshly cleared frame, so an earlier one cannot cover gaps in the next.
TEST_F(ShippedSpritesDrawTest, DiceBackgroundsFillTheScreen) {
    for (int i = 0; i < 4; ++i) {
        fs::path file = kAssets / "MG_GamePanel_BG" / ("MG_GamePanel_BG" + std::to_string(i) + ".svg");
        const Texture* t = device->load_texture(file);
        ASSERT_NE(t, nullptr) << file;
        EXPECT_EQ(t->natural_size(), (Vec2{1080, 1920})) << file;
        // A strong clear colour that stays visible wherever the picture is transparent or does not
        // reach.
        const Color magenta{1, 0, 1, 1};
        device->begin_frame(magenta);
        device->draw_image(render_test::box(0, 0, 1080, 1920, render_test::kWhite, t));
        device->end_frame();
        // A background is opaque everywhere, so no corner or edge shows the clear colour.
        for (Vec2 p : {Vec2{2, 2}, Vec2{1077, 2}, Vec2{2, 1917}, Vec2{1077, 1917}, Vec2{540, 960}, Vec2{540, 1}})
            EXPECT_FALSE(render_test::near_within(at(p.x, p.y), magenta, 0.05f)) << file << " at " << p.x << ", " << p.y;
    }
}

} // namespace
