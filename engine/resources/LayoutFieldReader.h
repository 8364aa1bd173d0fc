// The field reader the layout loader hands to each component: it reads one component entry of a
// layout, resolves "@" references within one template instance and collects every problem as an
// error that rejects the layout.
#pragma once

#include "engine/resources/FieldReader.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

class LayoutFieldReader final : public FieldReader {
public:
    // `where` starts every message ("layout X: node 'a/b': component T"); problems are appended to
    // `errors` in full.
    LayoutFieldReader(Resources& resources, const nlohmann::json& entry, Node* template_root, std::string where,
                      std::vector<std::string>& errors);

    bool has(std::string_view key) const override;
    const nlohmann::json* raw(std::string_view key) const override;

    int get_int(std::string_view key, int fallback) override;
    float get_float(std::string_view key, float fallback) override;
    bool get_bool(std::string_view key, bool fallback) override;
    std::string get_string(std::string_view key, std::string fallback) override;
    Color get_color(std::string_view key, Color fallback) override;
    Vec2 get_vec2(std::string_view key, Vec2 fallback) override;
    Vec3 get_vec3(std::string_view key, Vec3 fallback) override;

    Node* get_node(std::string_view key) override;
    std::vector<Node*> get_node_list(std::string_view key) override;
    const Sprite* get_sprite(std::string_view key) override;
    std::vector<const Sprite*> get_sprite_list(std::string_view key) override;
    std::vector<int> get_int_list(std::string_view key) override;
    std::vector<float> get_float_list(std::string_view key) override;
    std::vector<std::string> get_string_list(std::string_view key) override;

    void report(std::string_view key, std::string_view problem) override;

    // Fields of the entry the component never asked about: most likely misspelt names.
    std::vector<std::string> unread_keys() const;

    // "@name", "@a/b", "@" or "@."; none with the problem filled in when nothing matches.
    static Node* resolve_reference(Node* template_root, std::string_view reference, std::string& problem);

private:
    // The value of a field, marked as read; none when absent or null (null means "keep the default").
    const nlohmann::json* field(std::string_view key) const;
    // A value of the wrong kind; `shown_key` may carry an index ("list_dots[1]").
    void wrong_kind(std::string_view shown_key, std::string_view expected, const nlohmann::json& value);
    bool read_int(std::string_view shown_key, const nlohmann::json& v, int& out);
    bool read_float(std::string_view shown_key, const nlohmann::json& v, float& out);
    bool read_floats(std::string_view shown_key, const nlohmann::json& v, std::size_t min, std::size_t max, float* out,
                     std::size_t& count);
    Node* read_node(std::string_view shown_key, const nlohmann::json& v);
    const Sprite* read_sprite(std::string_view shown_key, const nlohmann::json& v);
    const nlohmann::json* list(std::string_view key);

    Resources& m_resources;
    const nlohmann::json& m_entry;
    Node* m_template_root;
    std::string m_where;
    std::vector<std::string>& m_errors;
    mutable std::set<std::string, std::less<>> m_read;
};

} // namespace engine
