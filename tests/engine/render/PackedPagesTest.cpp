// Sprites drawn from the build's packed pages: the same pixels as their SVG files, a clear line and
// the files themselves when a pack is missing, broken or stale, and pages given back while unused.
#include "RenderTestSupport.h"

#include "engine/core/Log.h"
#include "engine/render/CurrentDevice.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::ImageDrawMode;
using engine::LogCapture;
using engine::LogLevel;
using engine::resources;
using engine::Sprite;
using namespace render_test;

const fs::path kAssets = PA_ASSETS_DIR;
const fs::path kPacks = PA_PACKS_DIR;
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

class PackedPagesTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        resources().set_pack_root(kPacks);
        resources().set_root(kAssets);
    }
    void TearDown() override {
        resources().set_pack_root(kPacks);
        resources().set_root(kAssets);
        RenderFixture::TearDown();
    }

    const Sprite& sprite(const std::string& reference) {
        const Sprite* s = resources().load_sprite(reference);
        EXPECT_NE(s, nullptr) << reference;
        return *s;
    }

    // One frame with the texture drawn at (x, y) w x h, then the pixels of that rectangle on a
    // grid of samples.
    std::vector<Color> draw_and_sample(const engine::Texture* t, float w, float h, float border = 0) {
        device->begin_frame(kGrey);
        engine::ImageDraw d = box(100, 100, w, h, kWhite, t);
        if (border > 0) {
            d.mode = ImageDrawMode::Sliced;
            d.slice_border = border;
        }
        device->draw_image(d);
        device->end_frame();
        std::vector<Color> out;
        for (float y = 0.5f; y < h; y += h / 23)
            for (float x = 0.5f; x < w; x += w / 23)
                out.push_back(at(100 + x, 100 + y));
        return out;
    }

    // Within a channel step or two almost everywhere; a scaled copy filters edges a little
    // differently from a rasteriser drawing at that size.
    void expect_alike(const std::vector<Color>& a, const std::vector<Color>& b, float tolerance) {
        ASSERT_EQ(a.size(), b.size());
        std::size_t off = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!near_within(a[i], b[i], tolerance))
                ++off;
        EXPECT_LE(off, a.size() / 50)
            << off << " of " << a.size() << " samples differ by more than " << tolerance;
    }
};

TEST_F(PackedPagesTest, PackedSpritesDrawTheSvgPixels) {
    struct Case {
        const char* sprite;
        float w, h; // 0 x 0: the size it was packed for
        bool sliced;
        float tolerance;
    };
    const Case cases[] = {
        {"MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 0, 0, false, 0.02f},       // a plain copy
        {"MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 150, 150, false, 0.12f},   // scaled
        {"MG_SpriteAltas/MG_Common:MG_Sprite_Common_Panel", 700, 460, true, 0.03f},   // sliced
        {"MG_SpriteAltas/MG_GameRedGreenLight:MG_Sprite_RGL_BG", 0, 0, false, 0.02f}, // an opaque background
        {"MG_SpriteAltas/MG_MenuPanel:MG_Sprite_Menu_BottomBar", 960, 240, true, 0.03f}, // sliced, a wide bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " at " + std::to_string(c.w) + " x " + std::to_string(c.h));
        const Sprite& s = sprite(c.sprite);
        ASSERT_FALSE(s.packed.empty()) << "the build packed no pictures for it";
        float w = c.w, h = c.h;
        if (w == 0) {
            w = s.packed.regions.front().size.x;
            h = s.packed.regions.front().size.y;
        }
        float border = c.sliced ? s.border : 0;
        w = std::min(w, 980.0f), h = std::min(h, 1800.0f); // what fits at (100, 100)
        auto packed = draw_and_sample(device->load_packed(s.packed), w, h, border);
        auto svg = draw_and_sample(device->load_texture(s.file), w, h, border);
        expect_alike(packed, svg, c.tolerance);
        EXPECT_FALSE(near(packed[packed.size() / 2], kGrey)) << "nothing drawn in the middle";
    }
    EXPECT_GE(device->stats().pages_loaded, 3u);
}

TEST_F(PackedPagesTest, UnusedPagesAreGivenBackAndReloadedWhenDrawnAgain) {
    const Sprite& coin = sprite("MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin");
    const engine::Texture* t = device->load_packed(coin.packed);
    ASSERT_NE(t, nullptr);
    auto first = draw_and_sample(t, 120, 120);
    auto stats = device->stats();
    EXPECT_EQ(stats.pages_resident, 1u);
    EXPECT_GT(stats.picture_bytes, 0u);
    // A page drawn every frame stays.
    for (std::uint64_t i = 0; i < engine::SdlRenderDevice::kPageIdleFrames + 120; ++i)
        draw_and_sample(t, 120, 120);
    EXPECT_EQ(device->stats().pages_loaded, stats.pages_loaded);
    // Undrawn for a while, it goes.
    for (std::uint64_t i = 0; i < engine::SdlRenderDevice::kPageIdleFrames + 120; ++i) {
        device->begin_frame(kGrey);
        device->end_frame();
    }
    EXPECT_EQ(device->stats().pages_resident, 0u);
    EXPECT_EQ(device->stats().picture_bytes, 0u);
    // Drawn again, it comes back with the same pixels.
    auto again = draw_and_sample(t, 120, 120);
    EXPECT_EQ(device->stats().pages_loaded, stats.pages_loaded + 1);
    EXPECT_EQ(device->stats().pages_resident, 1u);
    expect_alike(first, again, 0.004f);
}

TEST_F(PackedPagesTest, AMissingPackIsLoggedAndTheFilesAreDrawn) {
    LogCapture log;
    resources().set_pack_root(dir / "no_packs");
    resources().clear_cache();
    const Sprite& coin = sprite("MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin");
    EXPECT_TRUE(coin.packed.empty());
    EXPECT_TRUE(log.contains(LogLevel::Info, "sprite atlas 'MG_SpriteAltas/MG_Common': no packed pages in"));
    engine::set_current_render_device(device.get());
    auto drawn = draw_and_sample(coin.texture(), 120, 120);
    engine::set_current_render_device(nullptr);
    EXPECT_FALSE(near(drawn[drawn.size() / 2], kGrey));
    EXPECT_EQ(device->stats().pages_loaded, 0u);
}

TEST_F(PackedPagesTest, ABrokenPageIsLoggedOnceAndItsSpritesAreDrawnFromTheirFiles) {
    // A copy of one atlas's pack whose first page is not a PNG any more.
    fs::path packs = dir / "packs";
    fs::path atlas = packs / "MG_SpriteAltas/MG_PopPanel_Gift";
    fs::create_directories(atlas);
    for (const auto& e : fs::directory_iterator(kPacks / "MG_SpriteAltas/MG_PopPanel_Gift"))
        fs::copy_file(e.path(), atlas / e.path().filename());
    std::ofstream(atlas / "page_1x_0.png", std::ios::binary | std::ios::trunc) << "not a picture";
    resources().set_pack_root(packs);
    resources().clear_cache();

    const engine::SpriteAtlas* gift = resources().load_atlas("MG_SpriteAltas/MG_PopPanel_Gift");
    ASSERT_NE(gift, nullptr);
    ASSERT_GT(gift->packed_count(), 0u);
    const Sprite* s = gift->sprites().front();
    LogCapture log;
    auto drawn = draw_and_sample(device->load_packed(s->packed), 200, 200);
    auto svg = draw_and_sample(device->load_texture(s->file), 200, 200);
    draw_and_sample(device->load_packed(s->packed), 200, 200);
    expect_alike(drawn, svg, 0.02f);
    std::size_t lines = 0;
    for (const auto& line : log.lines())
        lines += line.text.find("page_1x_0.png' is missing or not a readable PNG") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(PackedPagesTest, ASpriteChangedSinceThePackWasBuiltIsDrawnFromItsFile) {
    fs::path root = dir / "assets";
    fs::path folder = root / "MG_SpriteAltas/MG_PopPanel_Gift";
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(kAssets / "MG_SpriteAltas/MG_PopPanel_Gift"))
        fs::copy_file(e.path(), folder / e.path().filename());
    fs::path changed;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".svg")
            changed = std::max(changed, e.path());
    std::ofstream(changed, std::ios::app) << "<!-- edited -->\n";

    LogCapture log;
    resources().set_root(root);
    const engine::SpriteAtlas* gift = resources().load_atlas("MG_SpriteAltas/MG_PopPanel_Gift");
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->packed_count(), gift->size() - 1);
    EXPECT_TRUE(gift->get_sprite(changed.stem().string())->packed.empty());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "1 sprite(s) changed since the pack was built"));
}

// A picture of one colour throughout is drawn as a filled rectangle in that colour times the
// image's tint; no page is read for it.
TEST_F(PackedPagesTest, APlainColourPictureIsDrawnAsAFill) {
    engine::PackedPicture plain;
    plain.source = write_svg("plain.svg", 4, 4, "<rect width=\"4\" height=\"4\" fill=\"#000000\"/>");
    plain.natural_size = {4, 4};
    engine::PackedRegion r;
    r.page = dir / "no_such_page.png";
    r.width = r.height = 4;
    r.size = {4, 4};
    r.fill = Color{0, 0, 0, 1};
    plain.regions.push_back(r);
    const engine::Texture* t = device->load_packed(plain);
    ASSERT_NE(t, nullptr);
    device->begin_frame(kWhite);
    device->draw_image(box(0, 0, 1080, 1920, Color{1, 1, 1, 0.5f}, t));
    device->end_frame();
    EXPECT_TRUE(near_within(at(540, 960), Color{0.5f, 0.5f, 0.5f, 1}, 0.01f)) << at(540, 960);
    EXPECT_EQ(device->stats().pages_loaded, 0u);
}

} // namespace
