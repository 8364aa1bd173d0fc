// Shared pieces of the UI tests: a render device that records what it is asked to draw, a field
// reader over a JSON object, and helpers that place boxes on the canvas.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/CurrentDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {

class FakeTexture : public Texture {
public:
    FakeTexture(std::string source, Vec2 size) : m_source(std::move(source)), m_size(size) {}
    Vec2 natural_size() const override { return m_size; }
    const std::string& source() const override { return m_source; }

private:
    std::string m_source;
    Vec2 m_size;
};

// Records every draw of the current frame. Files named "missing*" fail to load.
class FakeRenderDevice : public RenderDevice {
public:
    struct Call {
        bool is_text = false;
        std::string label; // the texture's file, "rect" for a plain rectangle, or the text
        ImageDraw image;
        TextDraw text;
    };
    std::vector<Call> calls;
    int frames = 0;
    struct Clip {
        Affine world;
        Rect local_rect;
    };
    std::vector<Clip> clips;    // pushed this frame
    int clip_depth = 0;         // pushes not popped yet
    int draws_inside_clip = 0;  // this frame

    const Texture* load_texture(const std::filesystem::path& file) override {
        auto name = file.generic_string();
        if (name.rfind("missing", 0) == 0)
            return nullptr;
        auto& t = m_textures[name];
        if (!t)
            t = std::make_unique<FakeTexture>(name, Vec2{64, 64});
        return t.get();
    }
    void begin_frame(Color) override {
        calls.clear();
        clips.clear();
        draws_inside_clip = 0;
        ++frames;
    }
    void draw_image(const ImageDraw& d) override {
        calls.push_back({false, d.texture ? d.texture->source() : std::string("rect"), d, {}});
        draws_inside_clip += clip_depth > 0;
    }
    void draw_text(const TextDraw& d) override {
        calls.push_back({true, d.text, {}, d});
        draws_inside_clip += clip_depth > 0;
    }
    void push_clip(const Affine& world, const Rect& local_rect) override {
        clips.push_back({world, local_rect});
        ++clip_depth;
    }
    void pop_clip() override { --clip_depth; }
    void end_frame() override {}
    Vec2 measure_text(const TextDraw& d) override {
        return {static_cast<float>(d.text.size()) * d.font_size * 0.5f, d.font_size};
    }
    bool save_screenshot(const std::filesystem::path&) override { return false; }
    Color read_pixel(int, int) override { return {}; }
    Vec2 window_to_canvas(Vec2 p) const override { return {p.x, kCanvasHeight - p.y}; }
    bool is_headless() const override { return true; }

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (auto& c : calls)
            out.push_back(c.label);
        return out;
    }

private:
    std::map<std::string, std::unique_ptr<FakeTexture>> m_textures;
};

// Makes the fake the device sprites load their textures through, for one test.
class CurrentDeviceScope {
public:
    explicit CurrentDeviceScope(RenderDevice& device) { set_current_render_device(&device); }
    ~CurrentDeviceScope() { set_current_render_device(nullptr); }
};

// A field reader over one JSON object; "@name" references search below `root`, sprites come from
// a table. Problems are collected in `problems` as "key: text".
class JsonFieldReader : public FieldReader {
public:
    JsonFieldReader(nlohmann::json entry, Node* root = nullptr, std::map<std::string, const Sprite*> sprites = {})
        : m_entry(std::move(entry)), m_root(root), m_sprites(std::move(sprites)) {}

    std::vector<std::string> problems;

    bool has(std::string_view key) const override { return raw(key) != nullptr; }
    const nlohmann::json* raw(std::string_view key) const override {
        auto it = m_entry.find(std::string(key));
        return it == m_entry.end() || it->is_null() ? nullptr : &*it;
    }
    int get_int(std::string_view key, int fallback) override {
        auto* v = raw(key);
        return v && v->is_number() ? v->get<int>() : fallback;
    }
    float get_float(std::string_view key, float fallback) override {
        auto* v = raw(key);
        return v && v->is_number() ? v->get<float>() : fallback;
    }
    bool get_bool(std::string_view key, bool fallback) override {
        auto* v = raw(key);
        return v && v->is_boolean() ? v->get<bool>() : fallback;
    }
    std::string get_string(std::string_view key, std::string fallback) override {
        auto* v = raw(key);
        return v && v->is_string() ? v->get<std::string>() : fallback;
    }
    Color get_color(std::string_view key, Color fallback) override {
        auto* v = raw(key);
        Color c;
        if (v && v->is_string() && Color::parse_hex(v->get_ref<const std::string&>().c_str(), c))
            return c;
        return fallback;
    }
    Vec2 get_vec2(std::string_view key, Vec2 fallback) override {
        auto* v = raw(key);
        return v && v->is_array() && v->size() == 2 ? Vec2{(*v)[0].get<float>(), (*v)[1].get<float>()} : fallback;
    }
    Vec3 get_vec3(std::string_view key, Vec3 fallback) override {
        auto* v = raw(key);
        return v && v->is_array() && v->size() == 3
                   ? Vec3{(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()}
                   : fallback;
    }
    Node* get_node(std::string_view key) override {
        auto name = get_string(key, "");
        if (name.size() < 2 || name[0] != '@' || !m_root) {
            report(key, "not a reference");
            return nullptr;
        }
        Node* n = m_root->name() == name.substr(1) ? m_root : m_root->find_descendant(name.substr(1));
        if (!n)
            report(key, "no node " + name);
        return n;
    }
    std::vector<Node*> get_node_list(std::string_view) override { return {}; }
    const Sprite* get_sprite(std::string_view key) override {
        auto it = m_sprites.find(get_string(key, ""));
        if (it == m_sprites.end()) {
            report(key, "no such sprite");
            return nullptr;
        }
        return it->second;
    }
    std::vector<const Sprite*> get_sprite_list(std::string_view) override { return {}; }
    std::vector<int> get_int_list(std::string_view) override { return {}; }
    std::vector<float> get_float_list(std::string_view) override { return {}; }
    std::vector<std::string> get_string_list(std::string_view) override { return {}; }
    void report(std::string_view key, std::string_view problem) override {
        problems.push_back(std::string(key) + ": " + std::string(problem));
    }

private:
    nlohmann::json m_entry;
    Node* m_root;
    std::map<std::string, const Sprite*> m_sprites;
};

// A node under `parent` (centre anchors) whose rectangle is centred on `center` in the parent's
// space; for a child of the scene root that space is the world, so pass canvas_to_world(...).
inline Node* make_box(Node* parent, std::string name, Vec2 center, Vec2 size) {
    Node* n = parent->create_child(std::move(name));
    n->set_size_delta(size);
    n->set_anchored_position(center);
    return n;
}

// A box with an Image at a canvas position, as a direct child of the scene root.
inline Image* make_image(Scene& scene, std::string name, Vec2 canvas_center, Vec2 size) {
    return make_box(scene.root(), std::move(name), canvas_to_world(canvas_center), size)->add_component<Image>();
}

inline bool near(Vec2 a, Vec2 b, float eps = 1e-3f) { return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps; }

} // namespace engine::test
