// Where the layouts draw each sprite: every layout under the assets folder is walked as the game
// lays it out (anchors, size, scale, includes) on the 1080 x 1920 canvas, and every Image (and
// frame animation) that shows a sprite of the atlas reports the size of its node.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace atlas_pack {

struct DrawnSize {
    float width = 0; // canvas units, the node's rectangle times the scales above it
    float height = 0;
    bool sliced = false;
    bool preserve_aspect = false;
    bool operator<(const DrawnSize& o) const {
        if (width != o.width)
            return width < o.width;
        if (height != o.height)
            return height < o.height;
        if (sliced != o.sliced)
            return sliced < o.sliced;
        return preserve_aspect < o.preserve_aspect;
    }
};

struct LayoutScan {
    // Sprite name (without the atlas) -> every size it is drawn at, duplicates removed.
    std::map<std::string, std::vector<DrawnSize>> sizes;
    // Sprite name -> the layouts that show it ("MG_Prefabs/MG_MenuPanel"): every layout that no
    // other includes; what an included template shows counts for the layouts including it.
    std::map<std::string, std::set<std::string>> users;
    std::vector<std::string> problems; // layouts that could not be read, includes that loop
};

// atlas: the atlas's resource path ("MG_SpriteAltas/MG_Common"); canvas: the reference size.
LayoutScan scan_layouts(const std::filesystem::path& assets, const std::string& atlas, float canvas_width,
                        float canvas_height);

} // namespace atlas_pack
