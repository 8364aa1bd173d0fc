/*
 * Finds files under the assets folder by resource path, loads JSON documents and sprite atlases
 * from them, and starts layout instantiation. Paths are checked by resolve, except where a JSON
 * override names the file directly. Results, failures included, stay in one map per kind, so a
 * repeated request neither reads the disk nor logs the cause again, and the pointers handed out
 * are owned by those maps. A layout goes from load_json to a LayoutLoader, which calls back into
 * load_json for its includes.
 */
#include "engine/resources/Resources.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/LayoutLoader.h"
#include "engine/resources/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef PA_ASSETS_DIR
#define PA_ASSETS_DIR "assets"
#endif
#ifndef PA_PACKS_DIR
// Empty means no packs: load_atlas then passes an empty pack path to SpriteAtlas::load.
#define PA_PACKS_DIR ""
#endif

namespace engine {

namespace {

struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

// nlohmann reports a parse error as the 1-based byte offset of the last character it read;
// designers need the line and column their editor shows.
TextPosition position_of(std::string_view text, std::size_t byte) {
    std::size_t index = std::min(byte > 0 ? byte - 1 : 0, text.size());
    TextPosition pos;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < index; ++i)
        if (text[i] == '\n') {
            ++pos.line;
            line_start = i + 1;
        }
    pos.column = index - line_start + 1;
    return pos;
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ..."
std::string parse_error_reason(const char* what) {
    std::string w = what;
    std::size_t at = w.find("parse error");
    if (at == std::string::npos)
        return w;
    // The search starts at "parse error", so it drops the library's own position, which load_json
    // replaces with the one from position_of.
    std::size_t colon = w.find(": ", at);
    return colon == std::string::npos ? w : w.substr(colon + 2);
}

} // namespace

Resources& Resources::instance() {
    static Resources resources;
    return resources;
}

Resources::Resources() : m_root(PA_ASSETS_DIR), m_pack_root(PA_PACKS_DIR) {}

void Resources::set_root(std::filesystem::path root) {
    clear_cache();
    m_root = std::move(root);
}

void Resources::clear_cache() {
    m_json.clear();
    m_atlases.clear();
    m_files.clear();
}

bool Resources::is_valid_path(std::string_view path) {
    if (path.empty()) {
        log_error("resource path refused: it is empty");
        return false;
    }
    std::filesystem::path p{std::string(path)};
    // Tested by hand because std::filesystem sees a drive letter as a root name only on Windows;
    // "C:/x" is refused on other platforms too.
    bool drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    if (path.front() == '/' || path.front() == '\\' || drive || p.is_absolute() || p.has_root_name()) {
        log_error("resource path '{}' refused: resource paths are relative to the assets folder, not absolute", path);
        return false;
    }
    // Both separators count: a Windows-made file may hold "a\..\b".
    std::size_t start = 0;
    // Compares whole components, so "a/.." is refused while "a..b" passes. With "a/" the last
    // round sees an empty component at start 2, then start becomes 3 and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..") {
            log_error("resource path '{}' refused: '..' would leave the assets folder", path);
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view path) const {
    if (!is_valid_path(path))
        return std::nullopt;
    return m_root / std::filesystem::path(std::string(path));
}

std::optional<std::filesystem::path> Resources::find_file(std::string_view path,
                                                          std::initializer_list<std::string_view> extensions) {
    // The extensions are part of the key, in order, because they decide which file wins:
    // "MG_AC_Button" with .wav and .ogg is kept as "MG_AC_Button|.wav|.ogg".
    std::string key(path);
    for (auto ext : extensions)
        key.append("|").append(ext);
    if (auto it = m_files.find(key); it != m_files.end())
        return it->second;

    std::optional<std::filesystem::path> found;
    if (auto base = resolve(path)) {
        std::error_code ec;
        std::string tried;
        for (auto ext : extensions) {
            std::filesystem::path candidate = *base;
            // Appends to the file name as text, with no separator and without replacing an earlier
            // dot: "v1.2" plus ".wav" gives "v1.2.wav".
            candidate += std::string(ext);
            if (std::filesystem::is_regular_file(candidate, ec)) {
                found = candidate;
                break;
            }
            tried += tried.empty() ? "" : ", ";
            tried += ext;
        }
        if (!found)
            log_error("resource '{}': no file {} with any of {}", path, base->string(), tried);
    }
    m_files.emplace(std::move(key), found);
    return found;
}

const nlohmann::json* Resources::load_json(std::string_view path) {
    if (auto it = m_json.find(path); it != m_json.end())
        return it->second.get();

    std::unique_ptr<nlohmann::json> doc;
    std::optional<std::filesystem::path> base;
    // An override is used as the complete file path: it skips resolve and gets no ".json" added.
    if (auto o = m_json_overrides.find(path); o != m_json_overrides.end())
        base = o->second;
    else if ((base = resolve(path)))
        *base += ".json";
    if (base) {
        const std::filesystem::path& file = *base;
        std::error_code ec;
        FileText read = read_text_file(file, FileKind::Layout);
        if (!std::filesystem::exists(file, ec)) {
            log_error("resource '{}': no JSON file {}", path, file.string());
        } else if (!read.ok()) {
            log_error("resource '{}': {} {}; it is not loaded", path, file.string(), read.error);
        } else {
            JsonParse parsed = parse_json(read.text);
            if (!parsed.ok) {
                TextPosition pos = position_of(read.text, parsed.error_byte);
                log_error("resource '{}': {} is not valid JSON: line {}, column {}: {}", path, file.string(), pos.line,
                          pos.column, parse_error_reason(parsed.error_what.c_str()));
            } else {
                // Numbers out of range do not fail the load. Each is logged and the rest of the
                // document is kept.
                for (const JsonNumberOutOfRange& number : parsed.out_of_range)
                    log_error("resource '{}': {}: {}; the value is left out", path, file.string(), describe(number));
                doc = std::make_unique<nlohmann::json>(std::move(parsed.value));
            }
        }
    }
    // Taken before the move, which leaves doc empty. It is null after a failure, and that null is
    // cached as well.
    const nlohmann::json* out = doc.get();
    m_json.emplace(std::string(path), std::move(doc));
    return out;
}

void Resources::set_json_override(std::string_view path, std::filesystem::path file) {
    // Drops the cached document, or the cached failure, so the next load_json reads the new
    // source. Pointers handed out earlier for this path end here.
    m_json.erase(std::string(path));
    if (file.empty())
        m_json_overrides.erase(std::string(path));
    else
        m_json_overrides[std::string(path)] = std::move(file);
}

const SpriteAtlas* Resources::load_atlas(std::string_view path) {
    if (auto it = m_atlases.find(path); it != m_atlases.end())
        return it->second.get();
    std::unique_ptr<SpriteAtlas> atlas;
    if (auto folder = resolve(path))
        atlas = SpriteAtlas::load(std::string(path), *folder,
                                  m_pack_root.empty() ? std::filesystem::path{} : m_pack_root / std::string(path));
    const SpriteAtlas* out = atlas.get();
    m_atlases.emplace(std::string(path), std::move(atlas));
    return out;
}

const Sprite* Resources::load_sprite(std::string_view reference) {
    // Splits at the last colon: "a:b:c" means sprite "c" in atlas "a:b". A colon at either end
    // would leave one part empty, so it is refused.
    std::size_t colon = reference.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == reference.size()) {
        log_error("sprite reference '{}' is not of the form ATLAS_PATH:SPRITE_NAME", reference);
        return nullptr;
    }
    const SpriteAtlas* atlas = load_atlas(reference.substr(0, colon));
    if (!atlas)
        return nullptr;
    return atlas->get_sprite(reference.substr(colon + 1));
}

Node* Resources::instantiate(std::string_view path, Node* parent) {
    const nlohmann::json* layout = load_json(path);
    // load_json logs the cause only on the first attempt, since the failure is cached; this
    // message appears for each attempt.
    if (!layout) {
        log_error("layout {}: not instantiated: its file is missing or broken", path);
        return nullptr;
    }
    return instantiate_layout(*layout, parent, path);
}

Node* Resources::instantiate_layout(const nlohmann::json& layout, Node* parent, std::string_view name_for_messages) {
    if (!parent) {
        Scene* scene = Scene::current();
        if (!scene) {
            log_error("layout {}: not instantiated: no parent was given and no scene is running", name_for_messages);
            return nullptr;
        }
        parent = scene->root();
    }
    // A loader serves one layout, so each call gets its own. Includes may add documents to m_json
    // meanwhile; a map of unique_ptr does not move existing ones, so layout stays valid when it
    // comes from that cache.
    LayoutLoader loader(*this);
    return loader.instantiate(layout, parent, name_for_messages);
}

} // namespace engine
