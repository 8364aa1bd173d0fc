/*
 * Splits the items by group and packs each group by itself on rows, called shelves, that fill
 * pages from the top down. For each group several page widths are tried on the same sorted order,
 * and the attempt with the least total page area is kept. The groups' pages are then joined into
 * one list, with page numbers shifted and placements returned to the callers' item order.
 */
#include "Packer.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace atlas_pack {

namespace {

// The height includes one padding below the picture. The used width starts after the page's left
// padding, so the next picture's x is padding + used.
struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0; // x where the next picture goes
};

// A page without shelves belongs to a single large picture and takes no others.
struct Page {
    std::vector<Shelf> shelves;
    int width = 0;  // widest row so far
    int height = 0; // bottom of the last shelf
};

// Shelf packing of the given items (indices into items, already in placing order) into pages of
// the given width; returns the pages' total area.
long long place(const std::vector<PackItem>& items, const std::vector<std::size_t>& order, int page_width,
                const PackOptions& o, PackResult& out) {
    out.placements.assign(items.size(), {});
    out.pages.clear();
    std::vector<Page> pages;
    for (std::size_t index : order) {
        const PackItem& item = items[index];
        // Each picture carries the padding to its right and below; the page supplies the one at
        // its left and top. A 60 x 60 picture thus takes 62 x 62.
        int w = item.width + o.padding, h = item.height + o.padding;
        bool own = item.width >= o.own_page_side || item.height >= o.own_page_side;
        bool placed = false;
        // Earlier pages are tried first, so a small picture can still fill a gap there. A large
        // one skips the search and opens a page.
        for (std::size_t p = 0; p < pages.size() && !placed && !own; ++p) {
            Page& page = pages[p];
            if (page.shelves.empty())
                continue; // a page held by one large picture
            for (Shelf& shelf : page.shelves) {
                // Placing the tallest first is what makes shelves reusable: a shelf's height is
                // set by its first picture, and a taller one arriving later could not use it.
                if (h <= shelf.height && o.padding + shelf.used + w <= page_width) {
                    out.placements[index] = {static_cast<int>(p), o.padding + shelf.used, shelf.y};
                    shelf.used += w;
                    page.width = std::max(page.width, o.padding + shelf.used);
                    placed = true;
                    break;
                }
            }
            if (!placed && page.height + h <= o.max_side && o.padding + w <= page_width) {
                Shelf shelf{page.height, h, w};
                out.placements[index] = {static_cast<int>(p), o.padding, shelf.y};
                page.shelves.push_back(shelf);
                page.height += h;
                page.width = std::max(page.width, o.padding + w);
                placed = true;
            }
        }
        if (placed)
            continue;
        // Nothing here checks the picture against the limits, so a page opened for it takes
        // whatever size it needs. A large 1080 x 1920 picture with padding 2 gets exactly 1084 x
        // 1924.
        Page page;
        page.height = o.padding;
        if (own) {
            page.width = o.padding + w;
            page.height = o.padding + h;
        } else {
            page.shelves.push_back({o.padding, h, w});
            page.height += h;
            page.width = o.padding + w;
        }
        out.placements[index] = {static_cast<int>(pages.size()), o.padding, o.padding};
        pages.push_back(page);
    }
    long long area = 0;
    for (const Page& page : pages) {
        out.pages.push_back({page.width, page.height});
        // Widened before multiplying, since 512 pages of 2048 x 2048 already exceed a 32-bit int.
        area += static_cast<long long>(page.width) * page.height;
    }
    return area;
}

PackResult pack_group(const std::vector<PackItem>& items, const PackOptions& options) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const PackItem& x = items[a];
        const PackItem& y = items[b];
        // Height and width are swapped between the sides to sort descending, while the key sorts
        // ascending.
        return std::tie(y.height, y.width, x.key) < std::tie(x.height, x.width, y.key);
    });
    // The narrowest page width that gives the smallest total area wins; trying a handful of widths
    // costs nothing next to rasterising the pictures.
    PackResult best;
    long long best_area = -1;
    int widest = 0;
    // Large pictures are left out, as their pages ignore the width being tried.
    for (const PackItem& item : items)
        if (item.width < options.own_page_side && item.height < options.own_page_side)
            widest = std::max(widest, item.width + 2 * options.padding);
    for (int width = 256; width <= options.max_side; width += 256) {
        // Widths too narrow for the widest shelf picture are skipped: with 504 needed, 256 is
        // passed over and 512 is the first tried. The last width is tried regardless.
        if (width < widest && width + 256 <= options.max_side)
            continue;
        PackResult attempt;
        long long area = place(items, order, width, options, attempt);
        // Strictly less, so that on equal area the earlier, narrower width stays.
        if (best_area < 0 || area < best_area) {
            best_area = area;
            best = std::move(attempt);
        }
    }
    return best;
}

} // namespace

PackResult pack(const std::vector<PackItem>& items, const PackOptions& options) {
    // The map iterates in name order, which keeps page numbers independent of which group comes
    // first in the input.
    std::map<std::string, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < items.size(); ++i)
        groups[items[i].group].push_back(i);
    PackResult out;
    out.placements.resize(items.size());
    for (const auto& [group, indices] : groups) {
        std::vector<PackItem> members;
        for (std::size_t i : indices)
            members.push_back(items[i]);
        PackResult part = pack_group(members, options);
        // Each group numbers its pages from 0. If two pages exist already, this group's page 0
        // becomes page 2.
        int first_page = static_cast<int>(out.pages.size());
        for (std::size_t k = 0; k < indices.size(); ++k) {
            out.placements[indices[k]] = part.placements[k];
            out.placements[indices[k]].page += first_page;
        }
        out.pages.insert(out.pages.end(), part.pages.begin(), part.pages.end());
    }
    return out;
}

} // namespace atlas_pack
