// Sprites drawn from the build's packed pages: the same pixels as their SVG files, a clear line and
// the files themselves when a pack is missing, broken or stale, and pages given back while unused.
#include "RenderTestSupport.h"

#include "engine/core/Log.h"
#include "engine/render/CurrentDevice.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Tinted, faded and turned sprites from a page are blended onto the canvas by the device's own
// paths: the same pixels as the renderer gives them (a turned one within its edge pixel).
TEST_F(PackedPagesTest, TintedAndTurnedSpritesGiveTheRenderersPixels) {
    struct Case {
        const char* name;
        const char* sprite;
        float degrees;
        Color tint;
        bool sliced;
        bool exact; // pixel for pixel; turned ones differ along their edges
        float scale = 1; // drawn at this times its packed size (sliced ones at 700 x 460 times it)
    };
    const Case cases[] = {
        {"plain", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 0, kWhite, false, true},
        {"tinted", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 0, {1, 0.6f, 0.3f, 1}, false, true},
        {"faded", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 0, {1, 1, 1, 0.45f}, false, true},
        {"turned", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 23, kWhite, false, false},
        {"turned_and_faded", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", -9, {1, 1, 1, 0.6f}, false, false},
        {"an_opaque_background_faded", "MG_SpriteAltas/MG_GameRedGreenLight:MG_Sprite_RGL_BG", 0, {1, 1, 1, 0.7f},
         false, true},
        {"sliced_and_faded", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Panel", 0, {1, 1, 1, 0.5f}, true, true},
        // Stretched edges and middle (sampled nearest), and corners scaled with the rest.
        {"sliced", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Panel", 0, kWhite, true, true},
        {"sliced_and_tinted", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Panel", 0, {1, 0.6f, 0.3f, 1}, true, true},
        {"sliced_in_a_size_animation", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Panel", 0, kWhite, true, true,
         0.37f},
        {"wide_bar_sliced_and_faded", "MG_SpriteAltas/MG_MenuPanel:MG_Sprite_Menu_BottomBar", 0, {1, 1, 1, 0.7f}, true,
         true, 1.3f},
        // Filtered scaling, larger and smaller.
        {"scaled", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 0, kWhite, false, true, 1.43f},
        {"scaled_and_faded", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 0, {1, 1, 1, 0.6f}, false, true, 0.71f},
        {"scaled_and_tinted", "MG_SpriteAltas/MG_Common:MG_Sprite_Common_Coin", 0, {0.4f, 0.9f, 1, 1}, false, true,
         1.17f},
    };
    // Turned: a box around the picture, pixel by pixel. The renderer's triangle filler puts edges
    // up to a pixel off, so a pixel matches when the other frame has its colour within a pixel.
    constexpr int turned_box = 120;
    auto unmatched_share = [](const std::vector<Color>& a, const std::vector<Color>& b, int side) {
        auto one_way = [side](const std::vector<Color>& p, const std::vector<Color>& q) {
            std::size_t unmatched = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    bool found = false;
                    for (int dy = -1; dy <= 1 && !found; ++dy)
                        for (int dx = -1; dx <= 1 && !found; ++dx) {
                            int qx = std::clamp(x + dx, 0, side - 1), qy = std::clamp(y + dy, 0, side - 1);
                            found = near_within(p[static_cast<std::size_t>(y * side + x)],
                                                q[static_cast<std::size_t>(qy * side + qx)], 0.1f);
                        }
                    unmatched += !found;
                }
            return static_cast<double>(unmatched) / static_cast<double>(p.size());
        };
        return std::max(one_way(a, b), one_way(b, a));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sprite& s = sprite(c.sprite);
        ASSERT_FALSE(s.packed.empty());
        const engine::Texture* t = device->load_packed(s.packed);
        ASSERT_NE(t, nullptr);
        Vec2 size = c.sliced ? Vec2{700, 460} : s.packed.regions.front().size;
        size = {std::min(size.x * c.scale, 900.0f), std::min(size.y * c.scale, 1500.0f)};
        std::vector<Color> seen[2];
        Color middle;
        for (bool own : {false, true}) {
            device->set_canvas_blends(own);
            device->begin_frame(kGrey);
            engine::ImageDraw d = box(0, 0, size.x, size.y, c.tint, t);
            d.world = Affine::trs({540, 960}, c.degrees, {1, 1});
            d.local_rect = {-size.x / 2, -size.y / 2, size.x, size.y};
            if (c.sliced) {
                d.mode = ImageDrawMode::Sliced;
                d.slice_border = s.border;
            }
            device->draw_image(d);
            device->end_frame();
            middle = at(540, 960);
            if (c.exact) {
                for (float y = 0.5f; y < size.y; y += size.y / 31)
                    for (float x = 0.5f; x < size.x; x += size.x / 31)
                        seen[own].push_back(at(540 - size.x / 2 + x, 960 - size.y / 2 + y));
            } else {
                for (int y = 0; y < turned_box; ++y)
                    for (int x = 0; x < turned_box; ++x)
                        seen[own].push_back(at(540.5f - turned_box / 2 + x, 960.5f - turned_box / 2 + y));
            }
        }
        device->set_canvas_blends(true);
        EXPECT_FALSE(near(middle, kGrey)) << "nothing drawn in the middle";
        if (c.exact)
            EXPECT_EQ(seen[0], seen[1]);
        else
            // Measured at most 0.1 %; a part read three pixels off its place on the page leaves 5 %.
            EXPECT_LT(unmatched_share(seen[0], seen[1], turned_box), 0.03);
    }
}

// A page's plain colour over the whole canvas is the frame's backdrop, as a plain rectangle is.
TEST_F(PackedPagesTest, APlainColourOverTheCanvasIsTheBackdrop) {
    engine::PackedPicture plain;
    plain.source = write_svg("plain.svg", 4, 4, "<rect width=\"4\" height=\"4\" fill=\"#336699\"/>");
    plain.natural_size = {4, 4};
    engine::PackedRegion r;
    r.page = dir / "no_such_page.png";
    r.width = r.height = 4;
    r.size = {4, 4};
    r.fill = Color{0.2f, 0.4f, 0.6f, 1};
    plain.regions.push_back(r);
    const engine::Texture* t = device->load_packed(plain);
    ASSERT_NE(t, nullptr);
    device->begin_frame(kWhite);
    device->draw_image(box(0, 0, 1080, 1920, kWhite, t));
    device->draw_image(box(100, 100, 200, 200, Color{0, 0, 0, 0.5f}));
    device->end_frame();
    EXPECT_TRUE(near(at(540, 960), (Color{0.2f, 0.4f, 0.6f, 1}))) << at(540, 960);
    EXPECT_TRUE(near(at(150, 150), (Color{0.1f, 0.2f, 0.3f, 1}))) << at(150, 150);
}

} // namespace
