// Places rectangles on atlas pages: shelves filled left to right, tallest pictures first, every
// picture a few pixels apart so that filtered sampling never reaches a neighbour. Pictures of
// different groups (the panels that show them) never share a page, so a page is loaded only with
// the panels that draw from it. The result depends only on the groups, keys and sizes, never on
// the input order, so the same sprites always give the same pages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace atlas_pack {

struct PackItem {
    std::string key; // breaks ties between pictures of one size, so the order never depends on input order
    int width = 0;
    int height = 0;
    std::string group; // pictures of one group share pages; groups are packed in name order
};

struct Placement {
    int page = 0;
    int x = 0;
    int y = 0;
};

struct PackedPage {
    int width = 0;
    int height = 0;
};

struct PackResult {
    std::vector<Placement> placements; // one per item, in the items' order
    std::vector<PackedPage> pages;
};

struct PackOptions {
    int max_side = 2048; // no page grows beyond this either way
    int padding = 2;     // transparent pixels between pictures and around the page's edge
    // A picture at least this large (either side) gets a page of its own: a full-screen
    // background then loads and goes away alone instead of holding a page of icons in memory.
    int own_page_side = 512;
};

// Every item must fit on a page of max_side (less padding); callers check that first.
PackResult pack(const std::vector<PackItem>& items, const PackOptions& options = {});

} // namespace atlas_pack
