// Packs the sprites of one atlas folder into texture pages, rasterised at the sizes the layouts
// draw them (and at smaller scales for smaller screens), so the game loads pictures instead of
// rasterising SVG files while a player waits.
//
//   atlas_pack --assets DIR --atlas ATLAS_PATH --out DIR [--scales 1,0.5] [--canvas 1080x1920]
//
// Writes OUT/ATLAS_PATH/pack.json and one PNG per page and scale. The SVG files stay the source of
// truth: the manifest keeps a hash of every source file, and the game draws a sprite whose file
// changed since from the file itself.
#include "LayoutSizes.h"
#include "Packer.h"

#include "engine/platform/SdlPixels.h"
#include "engine/resources/ContentHash.h"
#include "engine/resources/ImageSize.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::SurfacePtr;
using nlohmann::json;

namespace {

// More sizes than one sprite is ever laid out at; beyond it the largest are kept (drawn smaller,
// they still look sharp).
constexpr std::size_t kMaxSizesPerSprite = 4;
// Pictures up to this many canvas units (256 x 256) are cheap enough to pack at every size drawn.
constexpr float kSmallPictureArea = 256.0f * 256.0f;

struct Options {
    fs::path assets;
    std::string atlas;
    fs::path out;
    std::vector<float> scales{1.0f, 0.5f};
    float canvas_w = 1080, canvas_h = 1920;
};

struct Source {
    std::string name;
    fs::path file;
    std::string bytes;
    engine::Vec2 natural;
    float border = 0;
    std::vector<std::pair<float, float>> hinted; // sizes named in atlas.json for sprites set from code
};

struct Target {
    std::size_t source = 0;
    float width = 0, height = 0; // canvas units
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool parse_args(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--assets")
            o.assets = next();
        else if (a == "--atlas")
            o.atlas = next();
        else if (a == "--out")
            o.out = next();
        else if (a == "--scales") {
            o.scales.clear();
            std::stringstream list(next());
            for (std::string item; std::getline(list, item, ',');)
                if (float s = std::strtof(item.c_str(), nullptr); s > 0 && s <= 4)
                    o.scales.push_back(s);
        } else if (a == "--canvas") {
            std::string v = next();
            if (std::sscanf(v.c_str(), "%fx%f", &o.canvas_w, &o.canvas_h) != 2)
                return false;
        } else {
            return false;
        }
    }
    return !o.assets.empty() && !o.atlas.empty() && !o.out.empty() && !o.scales.empty();
}

// Same rule as the game's atlas: one sprite per file stem, an SVG wins over a PNG of that name.
std::vector<Source> list_sources(const fs::path& folder) {
    std::map<std::string, fs::path> by_name;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        std::string ext = lower(e.path().extension().string());
        if (e.is_regular_file() && (ext == ".svg" || ext == ".png"))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        auto [it, fresh] = by_name.emplace(f.stem().string(), f);
        if (!fresh && lower(it->second.extension().string()) != ".svg")
            it->second = f;
    }
    std::vector<Source> out;
    for (const auto& [name, file] : by_name) {
        Source s;
        s.name = name;
        s.file = file;
        out.push_back(std::move(s));
    }
    return out;
}

void read_settings(const fs::path& folder, std::vector<Source>& sources) {
    auto text = read_file(folder / "atlas.json");
    if (!text)
        return;
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        std::fprintf(stderr, "atlas_pack: %s/atlas.json is not an object of sprite settings; ignored\n",
                     folder.string().c_str());
        return;
    }
    for (Source& s : sources) {
        auto it = doc["sprites"].find(s.name);
        if (it == doc["sprites"].end() || !it->is_object())
            continue;
        if (auto b = it->find("border"); b != it->end() && b->is_number() && b->get<float>() >= 0)
            s.border = b->get<float>();
        if (auto sizes = it->find("sizes"); sizes != it->end() && sizes->is_array())
            for (const json& size : *sizes)
                if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number() &&
                    size[0].get<float>() > 0 && size[1].get<float>() > 0)
                    s.hinted.emplace_back(size[0].get<float>(), size[1].get<float>());
    }
}

// The picture at exactly width x height pixels, made the way the game makes it at run time: the
// rasteriser keeps the proportions, so it draws at the larger scale and the result is stretched.
SurfacePtr rasterise(const Source& s, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
    if (!rw)
        return nullptr;
    SurfacePtr raw;
    if (lower(s.file.extension().string()) == ".svg") {
        float scale = std::max(width / s.natural.x, height / s.natural.y);
        int w = std::max(1, static_cast<int>(std::ceil(s.natural.x * scale - 0.01f)));
        int h = std::max(1, static_cast<int>(std::ceil(s.natural.y * scale - 0.01f)));
        raw.reset(IMG_LoadSizedSVG_RW(rw, w, h));
    } else {
        raw.reset(IMG_LoadTyped_RW(rw, 0, "PNG"));
    }
    SDL_RWclose(rw);
    raw = engine::to_picture(std::move(raw));
    if (!raw)
        return nullptr;
    if (raw->w == width && raw->h == height)
        return raw;
    SurfacePtr picture = engine::make_picture(width, height);
    if (!picture || !engine::copy_stretched(raw.get(), SDL_Rect{0, 0, raw->w, raw->h}, picture.get(),
                                            SDL_Rect{0, 0, width, height}))
        return nullptr;
    return picture;
}

// The sizes a sprite is packed at (canvas units): where the layouts draw it, its natural size when
// they never do (it is set from code) and always for sliced sprites, whose pieces are cut from it.
std::vector<std::pair<float, float>> sizes_for(const Source& s,
                                               const std::vector<atlas_pack::DrawnSize>* drawn) {
    std::vector<std::pair<float, float>> out;
    bool sliced = s.border > 0 && drawn &&
                  std::any_of(drawn->begin(), drawn->end(), [](const auto& d) { return d.sliced; });
    auto add = [&](float w, float h) {
        w = std::round(w);
        h = std::round(h);
        if (w < 1 || h < 1)
            return;
        if (std::find(out.begin(), out.end(), std::pair{w, h}) == out.end())
            out.emplace_back(w, h);
    };
    if (sliced || s.natural.x <= 0 || s.natural.y <= 0) {
        add(s.natural.x, s.natural.y);
        return out;
    }
    if (drawn) {
        for (const atlas_pack::DrawnSize& d : *drawn) {
            float w = d.width, h = d.height;
            if (d.preserve_aspect) {
                float aspect = s.natural.x / s.natural.y;
                if (w / h > aspect)
                    w = h * aspect;
                else
                    h = w / aspect;
            }
            add(w, h);
        }
    }
    for (auto [w, h] : s.hinted)
        add(w, h);
    if (out.empty())
        add(s.natural.x, s.natural.y);
    // Largest first. A large picture also drawn a little smaller (a glow at 1160 and at 900) is
    // packed once and drawn scaled down: less than halving keeps it sharp, and every extra size of
    // a large picture costs a megabyte or more. Small pictures keep each of their sizes.
    std::sort(out.begin(), out.end(), [](auto a, auto b) {
        return a.first * a.second != b.first * b.second ? a.first * a.second > b.first * b.second : a < b;
    });
    std::vector<std::pair<float, float>> kept;
    for (auto size : out) {
        bool large = size.first * size.second > kSmallPictureArea;
        bool covered = large && std::any_of(kept.begin(), kept.end(), [&](auto k) {
                           return size.first * 2 > k.first && size.second * 2 > k.second &&
                                  size.first <= k.first && size.second <= k.second;
                       });
        if (!covered && kept.size() < kMaxSizesPerSprite)
            kept.push_back(size);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::string hex_colour(Uint32 argb) {
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                  argb & 0xFF, argb >> 24);
    return text;
}

bool write_atomically(const fs::path& path, const std::string& bytes) {
    fs::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

std::string scale_label(float scale) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", scale);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_args(argc, argv, o)) {
        std::fprintf(stderr, "usage: atlas_pack --assets DIR --atlas ATLAS_PATH --out DIR [--scales 1,0.5] "
                             "[--canvas 1080x1920]\n");
        return 2;
    }
    fs::path folder = o.assets / o.atlas;
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "atlas_pack: no atlas folder %s\n", folder.string().c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    std::vector<Source> sources = list_sources(folder);
    for (Source& s : sources) {
        auto bytes = read_file(s.file);
        if (!bytes) {
            std::fprintf(stderr, "atlas_pack: cannot read %s\n", s.file.string().c_str());
            return 1;
        }
        s.bytes = std::move(*bytes);
        if (auto size = engine::read_natural_size(s.file))
            s.natural = *size;
    }
    read_settings(folder, sources);
    atlas_pack::LayoutScan scan = atlas_pack::scan_layouts(o.assets, o.atlas, o.canvas_w, o.canvas_h);
    for (const std::string& problem : scan.problems)
        std::fprintf(stderr, "atlas_pack: %s\n", problem.c_str());

    // Pages follow the panels: the sprites that exactly the same layouts show share pages, so a
    // page loads with its panels and goes with them. Sprites no layout names are shown by code.
    auto group_of = [&](const std::string& name) {
        auto it = scan.users.find(name);
        if (it == scan.users.end() || it->second.empty())
            return std::string("~code");
        std::string key;
        for (const std::string& layout : it->second)
            key += (key.empty() ? "" : "+") + layout;
        return key;
    };

    std::vector<Target> targets;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        auto it = scan.sizes.find(s.name);
        if (s.natural.x <= 0 || s.natural.y <= 0) {
            std::fprintf(stderr,
                         "atlas_pack: %s has no size (width/height or viewBox); left out of the pack\n",
                         s.file.string().c_str());
            continue;
        }
        for (auto [w, h] : sizes_for(s, it == scan.sizes.end() ? nullptr : &it->second))
            targets.push_back({i, w, h});
    }

    json manifest;
    manifest["atlas"] = o.atlas;
    manifest["canvas"] = {o.canvas_w, o.canvas_h};
    json& files = manifest["sources"] = json::object();
    for (const Source& s : sources)
        files[s.name] = {{"file", s.file.filename().string()}, {"hash", engine::content_hash(s.bytes)}};

    fs::path out_dir = o.out / o.atlas;
    fs::create_directories(out_dir);
    // Pages of an earlier pack that had more of them must not linger beside the new manifest.
    for (const fs::directory_entry& e : fs::directory_iterator(out_dir))
        if (e.path().filename().string().rfind("page_", 0) == 0)
            fs::remove(e.path());
    json& scales = manifest["scales"] = json::array();
    for (float scale : o.scales) {
        std::vector<SurfacePtr> pictures;
        std::vector<atlas_pack::PackItem> items;
        std::vector<std::size_t> kept; // target index per packed picture
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const Target& target = targets[t];
            const Source& s = sources[target.source];
            int w = std::max(1, static_cast<int>(std::lround(target.width * scale)));
            int h = std::max(1, static_cast<int>(std::lround(target.height * scale)));
            if (w > 2040 || h > 2040) {
                std::fprintf(stderr, "atlas_pack: %s at %d x %d pixels is larger than a page; left out\n",
                             s.name.c_str(), w, h);
                continue;
            }
            SurfacePtr picture = rasterise(s, w, h);
            if (!picture) {
                std::fprintf(stderr, "atlas_pack: %s does not rasterise at %d x %d (%s); left out\n",
                             s.file.string().c_str(), w, h, SDL_GetError());
                continue;
            }
            items.push_back(
                {s.name + "@" + std::to_string(w) + "x" + std::to_string(h), w, h, group_of(s.name)});
            pictures.push_back(std::move(picture));
            kept.push_back(t);
        }
        atlas_pack::PackResult packed = atlas_pack::pack(items);

        json level;
        level["scale"] = scale;
        json& pages = level["pages"] = json::array();
        std::vector<SurfacePtr> page_pixels;
        for (std::size_t p = 0; p < packed.pages.size(); ++p) {
            page_pixels.push_back(engine::make_picture(packed.pages[p].width, packed.pages[p].height));
            if (!page_pixels.back()) {
                std::fprintf(stderr, "atlas_pack: no memory for a page (%s)\n", SDL_GetError());
                return 1;
            }
        }
        json& sprites = level["sprites"] = json::object();
        std::vector<bool> page_opaque(packed.pages.size(), true);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const atlas_pack::Placement& at = packed.placements[i];
            SDL_Surface* picture = pictures[i].get();
            engine::copy_stretched(picture, SDL_Rect{0, 0, picture->w, picture->h},
                                   page_pixels[at.page].get(), SDL_Rect{at.x, at.y, picture->w, picture->h});
            // What the game can skip: an opaque picture is copied without blending, and a picture
            // of one colour throughout (a plain mask) is drawn as a filled rectangle.
            bool opaque = true, plain = true;
            Uint32 first = *static_cast<const Uint32*>(picture->pixels);
            for (int y = 0; y < picture->h; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                                  y * picture->pitch);
                for (int x = 0; x < picture->w; ++x) {
                    opaque = opaque && (row[x] >> 24) == 0xFF;
                    plain = plain && row[x] == first;
                }
            }
            const Target& target = targets[kept[i]];
            const Source& s = sources[target.source];
            json region = {{"page", at.page}, {"x", at.x},       {"y", at.y},
                           {"w", picture->w}, {"h", picture->h}, {"size", {target.width, target.height}}};
            if (s.border > 0)
                region["border"] = s.border * scale;
            if (opaque)
                region["opaque"] = true;
            else
                page_opaque[at.page] = false;
            if (plain)
                region["fill"] = hex_colour(first);
            sprites[s.name].push_back(region);
        }
        for (std::size_t p = 0; p < page_pixels.size(); ++p) {
            std::string name = "page_" + scale_label(scale) + "x_" + std::to_string(p) + ".png";
            fs::path file = out_dir / name;
            fs::path temp = file;
            temp += ".part";
            if (IMG_SavePNG(page_pixels[p].get(), temp.string().c_str()) != 0) {
                std::fprintf(stderr, "atlas_pack: cannot write %s (%s)\n", temp.string().c_str(),
                             IMG_GetError());
                return 1;
            }
            std::error_code ec;
            fs::rename(temp, file, ec);
            if (ec) {
                std::fprintf(stderr, "atlas_pack: cannot write %s (%s)\n", file.string().c_str(),
                             ec.message().c_str());
                return 1;
            }
            json page = {{"file", name}, {"width", page_pixels[p]->w}, {"height", page_pixels[p]->h}};
            // A page of opaque pictures only (a background) needs no copy kept for blending.
            if (page_opaque[p])
                page["opaque"] = true;
            pages.push_back(std::move(page));
        }
        scales.push_back(std::move(level));
    }
    // The manifest goes last: its presence says the pages beside it are complete.
    if (!write_atomically(out_dir / "pack.json", manifest.dump(1) + "\n")) {
        std::fprintf(stderr, "atlas_pack: cannot write %s\n", (out_dir / "pack.json").string().c_str());
        return 1;
    }
    return 0;
}
