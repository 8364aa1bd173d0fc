/*
 * Walks the layout JSON files under the assets folder and collects, for one atlas, the sizes its
 * sprites are drawn at and the layouts that show them. A first pass over the files gathers every
 * include, and a second computes node rectangles from the canvas down, because whether a layout
 * counts as a user depends on no other file including it. Parsed documents are cached and shared
 * by both passes. Unreadable files and runaway nesting are noted as problems while the scan goes
 * on.
 */
#include "LayoutSizes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace atlas_pack {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Vec {
    float x = 0, y = 0;
};

// Takes both numbers or neither: [200, "x"] gives the whole fallback, not 200 with a default y.
// Elements after the second are ignored.
Vec read_vec(const json& node, const char* key, Vec fallback) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Call find_includes for every file before the first scan_file; otherwise a template could be
// credited as a user before its include is known. Results go straight into the LayoutScan passed
// in, which must outlive the scanner.
class Scanner {
public:
    Scanner(fs::path assets, std::string atlas, LayoutScan& out)
        : m_assets(std::move(assets)), m_prefix(std::move(atlas) + ":"), m_out(out) {}

    // Notes every template some layout includes.
    void find_includes(const fs::path& file) {
        if (const json* doc = load(file))
            collect_includes(*doc);
    }

    void scan_file(const fs::path& file) {
        const json* doc = load(file);
        // Other JSON files live under the assets too, so a document without any of the typical
        // layout keys is passed over.
        if (!doc || !doc->is_object() || !looks_like_layout(*doc))
            return;
        // Brings the file into the form include strings have: MG_Prefabs/MG_MenuPanel.json becomes
        // "MG_Prefabs/MG_MenuPanel".
        std::string path = fs::relative(file, m_assets).replace_extension().generic_string();
        // An included template is still walked by itself against the full canvas, so its sizes are
        // recorded, but the empty name keeps it out of the users.
        m_current = m_included.count(path) ? "" : path;
        walk(*doc, Vec{m_canvas_w, m_canvas_h}, Vec{1, 1}, 0);
    }

    float m_canvas_w = 1080, m_canvas_h = 1920;

private:
    // Searches every object and array at any depth, not just children, and works on the raw
    // documents with no include resolved.
    void collect_includes(const json& v) {
        if (v.is_object()) {
            if (auto inc = v.find("include"); inc != v.end() && inc->is_string())
                m_included.insert(inc->get<std::string>());
            for (const auto& [key, child] : v.items())
                collect_includes(child);
        } else if (v.is_array()) {
            for (const json& child : v)
                collect_includes(child);
        }
    }

    static bool looks_like_layout(const json& doc) {
        return doc.contains("children") || doc.contains("components") || doc.contains("include") ||
               doc.contains("rect");
    }

    // Returns the cached document, or null if it didn't parse. Failures are cached as well, so
    // each bad file is reported once. The pointers stay valid while more files load because
    // std::map doesn't move its elements, and resolve relies on that.
    const json* load(const fs::path& file) {
        std::string key = file.lexically_normal().generic_string();
        if (auto it = m_docs.find(key); it != m_docs.end())
            return it->second.is_discarded() ? nullptr : &it->second;
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The last argument turns exceptions off: bad text yields a discarded value instead.
        json doc = json::parse(text.str(), nullptr, false);
        if (!in || doc.is_discarded())
            m_out.problems.push_back(file.generic_string() + ": not readable JSON; its sizes are left out");
        json& slot = m_docs[key];
        slot = std::move(doc);
        return slot.is_discarded() ? nullptr : &slot;
    }

    // The entry with its include resolved: the template's root with the entry's settings over it.
    json resolve(const json& entry, int depth) {
        auto inc = entry.find("include");
        if (inc == entry.end() || !inc->is_string())
            return entry;
        // Stops a template whose root includes itself, directly or through others: depths 0 to 16
        // are resolved, and the call at 17 reports the loop and returns an empty object.
        if (depth > 16) {
            m_out.problems.push_back("include '" + inc->get<std::string>() + "' nests too deep (a loop?)");
            return json::object();
        }
        const json* base = load(m_assets / (inc->get<std::string>() + ".json"));
        if (!base || !base->is_object())
            return json::object();
        // The template's own include is resolved first, so settings closer to the entry override
        // deeper ones.
        json merged = resolve(*base, depth + 1);
        for (const auto& [key, value] : entry.items()) {
            if (key == "include")
                continue;
            // Rectangles merge key by key: an entry that gives only a size keeps the template's
            // anchors.
            if (key == "rect" && value.is_object() && merged.contains("rect") && merged["rect"].is_object()) {
                for (const auto& [k, v] : value.items())
                    merged["rect"][k] = v;
            } else if ((key == "components" || key == "children") && value.is_array()) {
                // Lists are joined, the template's elements first. Indexing creates a null when
                // the template has no such list, hence the switch to an empty array.
                json& list = merged[key];
                if (!list.is_array())
                    list = json::array();
                for (const json& v : value)
                    list.push_back(v);
            } else {
                merged[key] = value;
            }
        }
        return merged;
    }

    // The depth limit catches what resolve can't: its own count restarts at every node, so a
    // layout included again by one of its children would recurse forever. The flag keeps many deep
    // branches from repeating the message.
    void walk(const json& raw, Vec parent, Vec scale, int depth) {
        if (depth > 64) {
            if (!m_reported_depth)
                m_out.problems.push_back(
                    "a layout nests deeper than 64 nodes (an include of itself?); the rest is "
                    "left out");
            m_reported_depth = true;
            return;
        }
        json entry = resolve(raw, 0);
        if (!entry.is_object())
            return;
        // A node without a rect is 100 x 100, anchored at its parent's centre.
        Vec amin{0.5f, 0.5f}, amax{0.5f, 0.5f}, delta{100, 100};
        if (auto rect = entry.find("rect"); rect != entry.end() && rect->is_object()) {
            amin = read_vec(*rect, "anchor_min", amin);
            amax = read_vec(*rect, "anchor_max", amax);
            delta = read_vec(*rect, "size", delta);
        }
        Vec own = read_vec(entry, "scale", Vec{1, 1});
        // A negative scale mirrors a picture without changing its size, hence the absolute values.
        Vec total{scale.x * std::fabs(own.x), scale.y * std::fabs(own.y)};
        // The size adds to the span between the anchors: under a 1080 wide parent, anchors 0 and 1
        // with size -80 give 1000, while equal anchors give the size alone. Scale is carried
        // separately, as children are anchored to the unscaled rectangle.
        Vec size{parent.x * (amax.x - amin.x) + delta.x, parent.y * (amax.y - amin.y) + delta.y};

        if (auto comps = entry.find("components"); comps != entry.end() && comps->is_array())
            record(*comps, size, total);
        if (auto kids = entry.find("children"); kids != entry.end() && kids->is_array())
            for (const json& child : *kids)
                walk(child, size, total, depth + 1);
    }

    // An Image's sprite is drawn at the node's size; so are the frames of an animation and the
    // sprites a component of the node swaps into the node's own Image (a lamp's on and off faces).
    void record(const json& comps, Vec size, Vec scale) {
        // With several Images on a node, the last one sets the sliced and preserve_aspect flags
        // for everything recorded there.
        const json* image = nullptr;
        for (const json& c : comps)
            if (c.is_object() && c.value("type", "") == "Image")
                image = &c;
        bool sliced = image && image->value("mode", "") == "sliced";
        bool preserve = image && image->value("preserve_aspect", false);
        DrawnSize drawn{size.x * scale.x, size.y * scale.y, sliced, preserve};
        if (drawn.width <= 0 || drawn.height <= 0)
            return;
        for (const json& c : comps) {
            if (!c.is_object())
                continue;
            bool is_image = &c == image || c.value("type", "") == "Image";
            // Without an Image on the node there is nothing for another component to swap sprites
            // into, so its strings don't count.
            if (!is_image && !image)
                continue;
            // An Image contributes only its sprite key. For other components every string or array
            // of strings is offered, and add drops those that don't name this atlas.
            for (const auto& [key, value] : c.items()) {
                if (is_image && key != "sprite")
                    continue;
                if (value.is_string())
                    add(value.get<std::string>(), drawn);
                else if (value.is_array())
                    for (const json& v : value)
                        if (v.is_string())
                            add(v.get<std::string>(), drawn);
            }
        }
    }

    void add(const std::string& reference, DrawnSize drawn) {
        // The prefix includes the colon, so "MG_SpriteAltas/MG_Common:" with nothing after it is
        // rejected too.
        if (reference.size() <= m_prefix.size() || reference.compare(0, m_prefix.size(), m_prefix) != 0)
            return;
        std::string name = reference.substr(m_prefix.size());
        if (name.find(':') != std::string::npos)
            return;
        if (!m_current.empty())
            m_out.users[name].insert(m_current);
        auto& list = m_out.sizes[name];
        // Two sizes are equal when neither orders before the other. The flags take part, so the
        // same rectangle sliced and unsliced gives two entries.
        if (std::find_if(list.begin(), list.end(),
                         [&](const DrawnSize& d) { return !(d < drawn) && !(drawn < d); }) == list.end())
            list.push_back(drawn);
    }

    fs::path m_assets;
    std::string m_prefix;
    LayoutScan& m_out;
    std::map<std::string, json> m_docs;
    bool m_reported_depth = false;
    std::set<std::string> m_included;
    std::string m_current; // the layout being walked; empty for a template others include
};

} // namespace

LayoutScan scan_layouts(const fs::path& assets, const std::string& atlas, float canvas_width,
                        float canvas_height) {
    LayoutScan out;
    Scanner scanner(assets, atlas, out);
    scanner.m_canvas_w = canvas_width;
    scanner.m_canvas_h = canvas_height;
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms don't throw: a missing assets folder gives an empty scan, and an error
    // midway ends the search with the files found so far.
    for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json" ||
            it->path().filename() == "atlas.json")
            continue;
        files.push_back(it->path());
    }
    // Sorted, so that problems come out in the same order whatever order the file system lists.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        scanner.find_includes(file);
    for (const fs::path& file : files)
        scanner.scan_file(file);
    for (auto& [name, list] : out.sizes)
        std::sort(list.begin(), list.end());
    return out;
}

} // namespace atlas_pack
