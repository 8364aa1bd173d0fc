// A sprite atlas: a folder of SVG and PNG files, each one a sprite named by its file stem. An
// optional atlas.json beside them holds per-sprite settings:
//
//   { "sprites": { "btn_frame": { "border": 48 } } }
//
// where "border" is the corner size (canvas units) for sliced drawing, and "sizes" ([[w, h], ...],
// canvas units) the sizes a sprite set from code is drawn at, for the packer (tools/atlas_pack).
//
// The build packs every atlas into PNG pages with a manifest (pack.json) in a folder of its own;
// given that folder, the atlas hands its sprites the pictures on those pages. A sprite whose file
// changed since the pack was made, or an atlas without a usable pack, is drawn from its files.
#pragma once

#include "engine/resources/Sprite.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteAtlas {
public:
    // Reads the folder's sprite files (sizes only; textures load on first draw). None, with an
    // error logged, when the folder does not exist. Problems with single files are logged and
    // those sprites skipped or left without size, so one bad file costs one sprite.
    // pack_folder: where the atlas's pack.json and pages are (empty: draw from the files).
    static std::unique_ptr<SpriteAtlas> load(std::string name, const std::filesystem::path& folder,
                                             const std::filesystem::path& pack_folder = {});

    const std::string& name() const { return m_name; }
    const std::filesystem::path& folder() const { return m_folder; }

    // None, with one warning per missing name, when the atlas has no such sprite.
    const Sprite* get_sprite(std::string_view name) const;
    bool has_sprite(std::string_view name) const { return m_sprites.find(name) != m_sprites.end(); }
    // Every sprite, in name order.
    std::vector<const Sprite*> sprites() const;
    std::size_t size() const { return m_sprites.size(); }
    // How many sprites draw from packed pages.
    std::size_t packed_count() const;

private:
    SpriteAtlas(std::string name, std::filesystem::path folder) : m_name(std::move(name)), m_folder(std::move(folder)) {}
    void read_settings(const std::filesystem::path& file);
    void read_pack(const std::filesystem::path& pack_folder);

    std::string m_name;
    std::filesystem::path m_folder;
    // Map nodes never move, so the sprite pointers handed out stay valid as long as the atlas.
    std::map<std::string, Sprite, std::less<>> m_sprites;
    mutable std::set<std::string, std::less<>> m_reported_missing;
};

} // namespace engine
