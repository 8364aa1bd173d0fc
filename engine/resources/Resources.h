// Resources by path: game code names an asset by its path under the assets folder, without an
// extension, and gets it loaded once and cached.
//
//   "MG_Prefabs/MG_MenuPanel"          -> assets/MG_Prefabs/MG_MenuPanel.json, a layout template
//   "MG_ConfigAssets/MG_Dice_Config"   -> assets/MG_ConfigAssets/MG_Dice_Config.json
//   "MG_SpriteAltas/MG_GamePanel_Dice" -> the folder assets/MG_SpriteAltas/MG_GamePanel_Dice/
//   "MG_AudioClips/MG_AC_Button"       -> assets/MG_AudioClips/MG_AC_Button.wav (or .ogg)
//
// Resource paths are data, so they may never leave the assets folder: absolute paths and ".."
// components are refused with an error. Everything here runs on the main thread.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Node;
class SpriteAtlas;
struct Sprite;

class Resources {
public:
    static Resources& instance();

    // The assets folder; PA_ASSETS_DIR until set. Setting it empties the cache.
    void set_root(std::filesystem::path root);
    const std::filesystem::path& root() const { return m_root; }
    // Where the build's packed atlases are (one folder per atlas path, see SpriteAtlas.h);
    // PA_PACKS_DIR until set, empty for none. Atlases loaded from then on use it.
    void set_pack_root(std::filesystem::path root) { m_pack_root = std::move(root); }
    const std::filesystem::path& pack_root() const { return m_pack_root; }

    // True when the path stays inside the assets folder; otherwise logs why and returns false.
    static bool is_valid_path(std::string_view path);
    // root/path, no extension added; none for a refused path.
    std::optional<std::filesystem::path> resolve(std::string_view path) const;
    // The first existing file root/path + extension, in the order given; none (logged) otherwise.
    [[nodiscard]] std::optional<std::filesystem::path> find_file(std::string_view path,
                                                                 std::initializer_list<std::string_view> extensions);

    // The parsed JSON file path + ".json"; none, with an error naming the file (and the line and
    // column of a syntax error), when it is missing or broken. The pointer stays valid until the
    // cache is cleared.
    [[nodiscard]] const nlohmann::json* load_json(std::string_view path);

    // Reads the JSON resource `path` from `file` instead of the assets folder, until the override
    // is removed with an empty file (a designer's configuration tried without touching assets/).
    // The override outlasts clear_cache().
    void set_json_override(std::string_view path, std::filesystem::path file);

    // None (logged) when the folder is missing.
    [[nodiscard]] const SpriteAtlas* load_atlas(std::string_view path);
    // "ATLAS_PATH:SPRITE_NAME"; none, with one warning, when the atlas or the sprite is missing.
    [[nodiscard]] const Sprite* load_sprite(std::string_view reference);

    // Instantiates the layout template path + ".json" under parent (none: the current scene's
    // root) and returns its root; none, with nothing attached, when the layout is rejected.
    // See LayoutLoader.h for the format.
    Node* instantiate(std::string_view path, Node* parent);
    Node* instantiate_layout(const nlohmann::json& layout, Node* parent, std::string_view name_for_messages);

    // Forgets every cached file and atlas. Sprites and JSON handed out before become invalid, so
    // call it only when nothing holds them (tests, the runner's restart after the scene is cleared).
    void clear_cache();

private:
    Resources();

    std::filesystem::path m_root;
    std::filesystem::path m_pack_root;
    // A failed load is cached too (as none), so a missing file is reported once, not every frame.
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> m_json;
    std::map<std::string, std::unique_ptr<SpriteAtlas>, std::less<>> m_atlases;
    std::map<std::string, std::filesystem::path, std::less<>> m_json_overrides;
    std::map<std::string, std::optional<std::filesystem::path>, std::less<>> m_files;
};

inline Resources& resources() { return Resources::instance(); }

} // namespace engine
