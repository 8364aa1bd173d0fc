#include "engine/resources/SpriteAtlas.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/resources/ImageSize.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace engine {

namespace {
std::string lower_extension(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}
} // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::load(std::string name, const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        log_error("sprite atlas '{}': no folder {}", name, folder.string());
        return nullptr;
    }
    std::unique_ptr<SpriteAtlas> atlas(new SpriteAtlas(std::move(name), folder));

    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string ext = lower_extension(it->path());
        if (ext == ".svg" || ext == ".png")
            files.push_back(it->path());
    }
    if (ec)
        log_error("sprite atlas '{}': cannot list {}: {}", atlas->m_name, folder.string(), ec.message());
    // Sorted so that the choice between two files of one name never depends on the file system.
    std::sort(files.begin(), files.end());

    // One file per sprite name; an SVG scales cleanly, so it wins over a PNG of the same name.
    std::map<std::string, std::filesystem::path> chosen;
    for (const auto& file : files) {
        std::string stem = file.stem().string();
        auto [it, fresh] = chosen.emplace(stem, file);
        if (fresh)
            continue;
        bool keep_existing = lower_extension(it->second) == ".svg";
        log_warning("sprite atlas '{}': two files for sprite '{}' ({} and {}); using {}", atlas->m_name, stem,
                    it->second.filename().string(), file.filename().string(),
                    keep_existing ? it->second.filename().string() : file.filename().string());
        if (!keep_existing)
            it->second = file;
    }

    for (const auto& [stem, file] : chosen) {
        Sprite sprite;
        sprite.atlas = atlas->m_name;
        sprite.name = stem;
        sprite.file = file;
        if (auto size = read_natural_size(file))
            sprite.size = *size;
        else
            log_warning("sprite atlas '{}': cannot read the size of {} (no width/height or viewBox in an SVG, "
                        "or not a PNG); it is drawn at its node's size",
                        atlas->m_name, file.filename().string());
        atlas->m_sprites.emplace(stem, std::move(sprite));
    }

    std::filesystem::path settings = folder / "atlas.json";
    if (std::filesystem::exists(settings, ec))
        atlas->read_settings(settings);
    return atlas;
}

void SpriteAtlas::read_settings(const std::filesystem::path& file) {
    FileText read = read_text_file(file, FileKind::Atlas);
    if (!read.ok()) {
        log_error("sprite atlas '{}': {} {}; sprite settings ignored", m_name, file.string(), read.error);
        return;
    }
    JsonParse parsed = parse_json(read.text);
    nlohmann::json& doc = parsed.value;
    if (!parsed.ok || !doc.is_object()) {
        log_error("sprite atlas '{}': {} is not a JSON object; sprite settings ignored", m_name, file.string());
        return;
    }
    for (const JsonNumberOutOfRange& number : parsed.out_of_range)
        log_error("sprite atlas '{}': {}: {}; the value is left out", m_name, file.string(), describe(number));
    auto sprites = doc.find("sprites");
    if (sprites == doc.end())
        return;
    if (!sprites->is_object()) {
        log_error("sprite atlas '{}': atlas.json: 'sprites' must be an object of sprite names", m_name);
        return;
    }
    for (const auto& [name, settings] : sprites->items()) {
        auto it = m_sprites.find(name);
        if (it == m_sprites.end()) {
            log_warning("sprite atlas '{}': atlas.json names sprite '{}', which has no file", m_name, name);
            continue;
        }
        if (!settings.is_object()) {
            log_error("sprite atlas '{}': atlas.json: sprite '{}': settings must be an object", m_name, name);
            continue;
        }
        if (auto border = settings.find("border"); border != settings.end()) {
            if (border->is_number() && border->get<float>() >= 0)
                it->second.border = border->get<float>();
            else
                log_error("sprite atlas '{}': atlas.json: sprite '{}': 'border' must be a number of at least 0",
                          m_name, name);
        }
    }
}

const Sprite* SpriteAtlas::get_sprite(std::string_view name) const {
    auto it = m_sprites.find(name);
    if (it != m_sprites.end())
        return &it->second;
    // Once per name: a list view that asks every frame must not flood the log.
    if (m_reported_missing.insert(std::string(name)).second)
        log_warning("sprite '{}' not found in atlas '{}'", name, m_name);
    return nullptr;
}

std::vector<const Sprite*> SpriteAtlas::sprites() const {
    std::vector<const Sprite*> out;
    out.reserve(m_sprites.size());
    for (const auto& [name, sprite] : m_sprites)
        out.push_back(&sprite);
    return out;
}

} // namespace engine
