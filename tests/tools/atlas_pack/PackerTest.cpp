/*
 * Feeds hand-made and generated picture lists to atlas_pack::pack and checks the layout that comes
 * back. The geometric rules sit in one shared helper that most tests call with the same options
 * they packed with, since padding and page limits are read from them. On top of that, single tests
 * check page counts, the split by group and independence from input order. Placements are matched
 * to items by index throughout.
 */
#include "Packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using atlas_pack::PackItem;
using atlas_pack::PackOptions;
using atlas_pack::PackResult;

// Every placement lies inside its page, padding included, and no two pictures (with their
// padding) share a pixel.
void expect_sound(const std::vector<PackItem>& items, const PackResult& r, const PackOptions& o) {
    // The size check must come first and be fatal, because the loops below index placements by
    // item number.
    ASSERT_EQ(r.placements.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& p = r.placements[i];
        ASSERT_GE(p.page, 0);
        ASSERT_LT(p.page, static_cast<int>(r.pages.size()));
        const auto& page = r.pages[static_cast<std::size_t>(p.page)];
        EXPECT_GE(p.x, o.padding) << items[i].key;
        EXPECT_GE(p.y, o.padding) << items[i].key;
        EXPECT_LE(p.x + items[i].width + o.padding, page.width) << items[i].key;
        EXPECT_LE(p.y + items[i].height + o.padding, page.height) << items[i].key;
        // A page may pass max_side only when this very picture needs it: the limit is then its own
        // side plus padding at both ends.
        EXPECT_LE(page.width, std::max(o.max_side, items[i].width + 2 * o.padding));
        EXPECT_LE(page.height, std::max(o.max_side, items[i].height + 2 * o.padding));
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const auto& q = r.placements[j];
            if (q.page != p.page)
                continue;
            // One padding must separate neighbours, so with padding 2 a picture 60 wide at x = 2
            // allows the next one at x = 64 or later. Being clear on one axis is enough.
            bool apart = p.x + items[i].width + o.padding <= q.x || q.x + items[j].width + o.padding <= p.x ||
                         p.y + items[i].height + o.padding <= q.y || q.y + items[j].height + o.padding <= p.y;
            EXPECT_TRUE(apart) << items[i].key << " and " << items[j].key << " overlap";
        }
    }
}

// Sides stay within 8 to 300, below the default own_page_side, so these pictures fill shelves
// together. The names are unique, which lets a test find a picture by key. A fixed seed repeats
// the list on one standard library, but the distribution's output may differ on another.
std::vector<PackItem> icons(int count, int seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> side(8, 300);
    std::vector<PackItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back({"sprite" + std::to_string(i), side(rng), side(rng), ""});
    return items;
}

struct Case {
    const char* name;
    std::vector<PackItem> items;
    int pages; // expected page count; -1: not checked
};

TEST(Packer, PlacesEveryPictureApartInsideItsPage) {
    // With default options a side of 512 or more means a separate page: the 1000 wide bar takes
    // one and its three icons share a second, while the 500 wide banner stays with its icons.
    std::vector<Case> cases = {
        {"one icon", {{"coin", 256, 256, ""}}, 1},
        {"same sizes",
         {{"a", 100, 100, ""}, {"b", 100, 100, ""}, {"c", 100, 100, ""}, {"d", 100, 100, ""}},
         1},
        {"a banner under 512 shares the icons' page",
         {{"banner", 500, 240, ""}, {"a", 96, 96, ""}, {"b", 96, 96, ""}},
         1},
        {"a wide bar gets a page of its own",
         {{"bar", 1000, 240, ""}, {"a", 96, 96, ""}, {"b", 96, 96, ""}, {"c", 64, 64, ""}},
         2},
        {"full-screen backgrounds get pages of their own",
         {{"bg0", 1080, 1920, ""}, {"bg1", 1080, 1920, ""}, {"icon", 128, 128, ""}},
         3},
        {"many icons", icons(200, 7), -1},
        {"more icons than one page holds", icons(400, 3), -1},
    };
    PackOptions o;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackResult r = atlas_pack::pack(c.items, o);
        expect_sound(c.items, r, o);
        // A negative count skips only this comparison; the geometry has been checked already.
        if (c.pages >= 0) {
            EXPECT_EQ(static_cast<int>(r.pages.size()), c.pages);
        }
    }
}

// A row holds four tiles, as 2 + 4 * 62 = 250 fits in 256 and a fifth would need 312. Four rows
// fit the same way, so a page takes 16 tiles and the other 4 need a second.
TEST(Packer, SmallPagesSplitWhenFull) {
    PackOptions o;
    o.max_side = 256;
    o.own_page_side = 256;
    std::vector<PackItem> items;
    for (int i = 0; i < 20; ++i)
        items.push_back({"tile" + std::to_string(i), 60, 60, ""});
    PackResult r = atlas_pack::pack(items, o);
    expect_sound(items, r, o);
    EXPECT_GT(r.pages.size(), 1u); // 20 tiles of 62 x 62 do not fit one 256 x 256 page
}

TEST(Packer, PicturesOfDifferentGroupsNeverShareAPage) {
    std::vector<PackItem> items;
    for (int i = 0; i < 30; ++i)
        items.push_back({"icon" + std::to_string(i), 40 + i, 40,
                         i % 3 == 0   ? "MG_Prefabs/MG_MenuPanel"
                         : i % 3 == 1 ? "~code"
                                      : "shop+wheel"});
    PackOptions o;
    PackResult r = atlas_pack::pack(items, o);
    expect_sound(items, r, o);
    EXPECT_EQ(r.pages.size(), 3u); // one small page per group
    // Only one direction is checked here: a shared page implies a shared group. The page count
    // above covers the converse.
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = 0; j < items.size(); ++j)
            if (r.placements[i].page == r.placements[j].page) {
                EXPECT_EQ(items[i].group, items[j].group) << items[i].key << " and " << items[j].key;
            }
}

TEST(Packer, OutcomeDoesNotDependOnInputOrder) {
    std::vector<PackItem> items = icons(120, 11);
    PackResult first = atlas_pack::pack(items);
    std::vector<PackItem> shuffled = items;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    PackResult second = atlas_pack::pack(shuffled);
    ASSERT_EQ(first.pages.size(), second.pages.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Placements follow the order of the list that was packed, so the same picture has a
        // different index in each result and must be looked up by key.
        auto at = std::find_if(shuffled.begin(), shuffled.end(),
                               [&](const PackItem& p) { return p.key == items[i].key; });
        const auto& a = first.placements[i];
        const auto& b = second.placements[static_cast<std::size_t>(at - shuffled.begin())];
        EXPECT_EQ(a.page, b.page) << items[i].key;
        EXPECT_EQ(a.x, b.x) << items[i].key;
        EXPECT_EQ(a.y, b.y) << items[i].key;
    }
}

} // namespace
