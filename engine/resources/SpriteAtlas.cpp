/*
 * Builds a sprite atlas from one folder and answers lookups by sprite name. Loading lists the
 * picture files, settles on one file per stem, reads each natural size, then lets atlas.json add
 * settings and pack.json add packed regions. These two steps only look up sprites that are already
 * in the map, so the map has to be filled before they run. A missing folder is the one failure
 * that yields no atlas; a bad settings file or manifest is logged and the sprites remain usable
 * from their files. After loading, a lookup changes nothing but the set of missing names already
 * reported.
 */
#include "engine/resources/SpriteAtlas.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/resources/ContentHash.h"
#include "engine/resources/ImageSize.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace engine {

namespace {
// Lower-cased so that "Gold.SVG" and "gold.svg" are both taken as SVG. The lambda takes an
// unsigned char because std::tolower is undefined for negative char values, which bytes above 127
// can be.
std::string lower_extension(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}
} // namespace

// Fills the map first, then applies atlas.json, then the pack. read_pack copies each sprite's size
// into its packed picture, so the sizes must be known by then.
std::unique_ptr<SpriteAtlas> SpriteAtlas::load(std::string name, const std::filesystem::path& folder,
                                               const std::filesystem::path& pack_folder) {
    // The overloads taking an error code do not throw, so a folder that cannot be examined ends in
    // the same logged error as one that does not exist.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        log_error("sprite atlas '{}': no folder {}", name, folder.string());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it. The name is moved away
    // here; later messages must use atlas->m_name.
    std::unique_ptr<SpriteAtlas> atlas(new SpriteAtlas(std::move(name), folder));

    // Only direct children are looked at, since directory_iterator does not descend into
    // subfolders. Other files, atlas.json among them, are passed over by extension.
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string ext = lower_extension(it->path());
        if (ext == ".svg" || ext == ".png")
            files.push_back(it->path());
    }
    // A listing that breaks off is logged but not fatal: the files found up to that point still
    // become sprites.
    if (ec)
        log_error("sprite atlas '{}': cannot list {}: {}", atlas->m_name, folder.string(), ec.message());
    // Sorted so that the choice between two files of one name never depends on the file system.
    std::sort(files.begin(), files.end());

    // One file per sprite name; an SVG scales cleanly, so it wins over a PNG of the same name.
    std::map<std::string, std::filesystem::path> chosen;
    // With hero.png and hero.svg, the PNG sorts first and is entered, then the SVG finds it there
    // and replaces it. If the first entry is already an SVG it stays. Between two PNGs of one
    // stem, such as hero.PNG and hero.png, the later one in sort order wins.
    for (const auto& file : files) {
        std::string stem = file.stem().string();
        auto [it, fresh] = chosen.emplace(stem, file);
        if (fresh)
            continue;
        // Must be worked out before it->second is overwritten below, as the warning names both
        // files and the winner.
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
        // A file without a readable size still becomes a sprite; its size just keeps the default
        // value.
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
    // An empty folder path means no pack was asked for, so nothing is logged. A folder that is
    // given but holds no manifest is noted by read_pack.
    if (!pack_folder.empty())
        atlas->read_pack(pack_folder);
    return atlas;
}

namespace {

// Binary mode keeps line endings untouched, so the content hash is taken over the exact bytes of
// the file. An empty file gives an empty string, while one that cannot be opened gives none.
std::optional<std::string> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Returns -1 for a key that is absent or not an integer; 12.0 counts as a float and gives -1 too.
// The callers refuse negative numbers, so one range check covers both missing and wrong values.
int whole(const nlohmann::json& v, const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_number_integer() ? it->get<int>() : -1;
}

} // namespace

// Works in two passes. The first turns the whole manifest into regions by sprite name and leaves
// on the first error through fail; the second hands them to the sprites whose file still matches
// the hash and file name recorded in the manifest.
void SpriteAtlas::read_pack(const std::filesystem::path& pack_folder) {
    std::filesystem::path manifest = pack_folder / "pack.json";
    std::error_code ec;
    if (!std::filesystem::exists(manifest, ec)) {
        log_info("sprite atlas '{}': no packed pages in {} (the build's sprite_packs step makes them); its "
                 "sprites are rasterised from their files",
                 m_name, pack_folder.string());
        return;
    }
    // Logs and returns nothing, so "return fail(...)" leaves read_pack in one statement. Each such
    // return comes before the second pass, so no sprite has been touched yet.
    auto fail = [&](const std::string& why) {
        log_error("sprite atlas '{}': {} {}; its sprites are rasterised from their files", m_name, manifest.string(),
                  why);
    };
    auto text = read_bytes(manifest);
    if (!text)
        return fail("cannot be read");
    // The last argument turns parse exceptions off; broken JSON comes back as a discarded value,
    // which the next test catches.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scales") || !doc["scales"].is_array() ||
        !doc.contains("sources") || !doc["sources"].is_object())
        return fail("is not a pack manifest (it needs 'sources' and 'scales')");

    // Every region is checked before any sprite takes one: a damaged manifest costs the pack, never
    // a picture cut from the wrong place.
    std::map<std::string, std::vector<PackedRegion>, std::less<>> regions;
    // Each level is the same atlas packed at another scale. A sprite gathers its regions from all
    // levels in one list, in manifest order, each carrying its own scale.
    for (const nlohmann::json& level : doc["scales"]) {
        if (!level.is_object() || !level.contains("scale") || !level["scale"].is_number() ||
            !(level["scale"].get<float>() > 0) || !level.contains("pages") || !level["pages"].is_array() ||
            !level.contains("sprites") || !level["sprites"].is_object())
            return fail("has a scale without 'scale', 'pages' and 'sprites'");
        float scale = level["scale"].get<float>();
        const nlohmann::json& pages = level["pages"];
        // The file must equal its own filename part, so "page0.png" passes and "sub/page0.png"
        // fails. Page paths therefore stay directly inside the pack folder.
        for (const nlohmann::json& page : pages)
            if (!page.is_object() || !page.contains("file") || !page["file"].is_string() || whole(page, "width") <= 0 ||
                whole(page, "height") <= 0 ||
                std::filesystem::path(page["file"].get<std::string>()).filename().string() != page["file"].get<std::string>())
                return fail("has a page without a plain file name, 'width' and 'height'");
        for (const auto& [sprite, list] : level["sprites"].items()) {
            if (!list.is_array())
                return fail("has sprite '" + sprite + "' without a list of regions");
            for (const nlohmann::json& r : list) {
                // A region that is no object gets page -1 and fails the same range test as an
                // index past the end.
                int page = r.is_object() ? whole(r, "page") : -1;
                if (page < 0 || page >= static_cast<int>(pages.size()))
                    return fail("has a region of '" + sprite + "' on no page");
                const nlohmann::json& p = pages[static_cast<std::size_t>(page)];
                PackedRegion region;
                region.page = pack_folder / p["file"].get<std::string>();
                region.scale = scale;
                region.x = whole(r, "x");
                region.y = whole(r, "y");
                region.width = whole(r, "w");
                region.height = whole(r, "h");
                // Missing x or y arrive as -1 and fail here. The far edge may touch the page edge:
                // on a page 1024 wide, x 1000 with w 24 passes and w 25 fails.
                if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 ||
                    region.x + region.width > whole(p, "width") || region.y + region.height > whole(p, "height"))
                    return fail("has a region of '" + sprite + "' outside its page");
                auto size = r.find("size");
                if (size == r.end() || !size->is_array() || size->size() != 2 || !(*size)[0].is_number() ||
                    !(*size)[1].is_number())
                    return fail("has a region of '" + sprite + "' without its 'size'");
                region.size = {(*size)[0].get<float>(), (*size)[1].get<float>()};
                // The border is optional and a negative one becomes 0.
                if (auto b = r.find("border"); b != r.end() && b->is_number())
                    region.border = std::max(0.0f, b->get<float>());
                region.opaque = r.value("opaque", false);
                region.page_opaque = p.value("opaque", false);
                if (auto f = r.find("fill"); f != r.end()) {
                    Color c;
                    if (!f->is_string() || !Color::parse_hex(f->get<std::string>().c_str(), c))
                        return fail("has a region of '" + sprite + "' whose 'fill' is not a colour");
                    region.fill = c;
                }
                regions[sprite].push_back(std::move(region));
            }
        }
    }

    // From here on the manifest is known to be well formed, and sprites may take regions.
    std::vector<std::string> changed;
    for (auto& [name, sprite] : m_sprites) {
        auto found = regions.find(name);
        auto source = doc["sources"].find(name);
        // A sprite the pack does not cover is no error; it keeps an empty packed picture and draws
        // from its file.
        if (found == regions.end() || source == doc["sources"].end() || !source->is_object())
            continue;
        auto bytes = read_bytes(sprite.file);
        // The name is compared as well as the hash, so a sprite that has moved from hero.png to
        // hero.svg does not keep regions recorded for the PNG. Stale names are collected and
        // reported in one warning rather than one per sprite.
        if (!bytes || source->value("hash", "") != content_hash(*bytes) ||
            source->value("file", "") != sprite.file.filename().string()) {
            changed.push_back(name);
            continue;
        }
        sprite.packed.source = sprite.file;
        sprite.packed.natural_size = sprite.size;
        sprite.packed.regions = std::move(found->second);
    }
    if (!changed.empty())
        log_warning("sprite atlas '{}': {} sprite(s) changed since the pack was built (first: '{}'); they are "
                    "rasterised from their files until the next build",
                    m_name, changed.size(), changed.front());
}

std::size_t SpriteAtlas::packed_count() const {
    return static_cast<std::size_t>(std::count_if(m_sprites.begin(), m_sprites.end(),
                                                  [](const auto& entry) { return !entry.second.packed.empty(); }));
}

// Only changes sprites that already exist and creates none. An entry with a mistake is logged and
// the others still apply.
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
    // Numbers that do not fit are reported one by one, and the rest of the document is still used.
    for (const JsonNumberOutOfRange& number : parsed.out_of_range)
        log_error("sprite atlas '{}': {}: {}; the value is left out", m_name, file.string(), describe(number));
    auto sprites = doc.find("sprites");
    // A file without "sprites" is valid and sets nothing.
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
        // Read by the build's packer only; checked here so that a mistake shows in the game's log.
        if (auto sizes = settings.find("sizes"); sizes != settings.end()) {
            // A value that is not a list fails at once and the loop then runs over an empty array.
            // An empty list passes.
            bool ok = sizes->is_array();
            for (const auto& size : ok ? *sizes : nlohmann::json::array())
                ok = ok && size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number() &&
                     size[0].get<float>() > 0 && size[1].get<float>() > 0;
            if (!ok)
                log_error("sprite atlas '{}': atlas.json: sprite '{}': 'sizes' must be a list of [width, height] "
                          "above 0; the packer ignores what is not",
                          m_name, name);
        }
    }
}

// The map and the set compare with std::less<>, so a string_view is looked up without building a
// string; one is made only on the path for a missing name.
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
