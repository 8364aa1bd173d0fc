// Reads a component's fields from a layout file. Layout templates are JSON node trees; each
// component entry names its class ("type") and sets fields:
//
//   { "type": "MG_MenuPanel", "btn_Dice": "@btn_Dice", "text_Gold": "@top/text_Gold",
//     "sp_on": "MG_SpriteAltas/MG_MenuPanel:btn_on", "speed": 2.5, "list_dots": ["@dot0", "@dot1"] }
//
// A reference "@name" names a node of the same template: a path of names joined by '/', the first
// matched anywhere in the template (depth-first), each further one a descendant. A component field
// takes the named node's component of the field's type. A sprite is "ATLAS_PATH:SPRITE_NAME".
// A missing node, a value of the wrong kind or a report() is logged with the file, node and field
// and rejects the whole layout (designers fix the file); the getter returns the fallback meanwhile.
// A missing sprite is only a warning: the field stays none and the game runs without the asset.
// Absent and null fields return the fallback without complaint.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

namespace engine {

struct Sprite;

class FieldReader {
public:
    virtual ~FieldReader() = default;

    virtual bool has(std::string_view key) const = 0;
    virtual const nlohmann::json* raw(std::string_view key) const = 0; // none when absent

    virtual int get_int(std::string_view key, int fallback) = 0;
    virtual float get_float(std::string_view key, float fallback) = 0;
    virtual bool get_bool(std::string_view key, bool fallback) = 0;
    virtual std::string get_string(std::string_view key, std::string fallback) = 0;
    virtual Color get_color(std::string_view key, Color fallback) = 0; // "#RRGGBB[AA]" or [r,g,b,a] 0..1
    virtual Vec2 get_vec2(std::string_view key, Vec2 fallback) = 0;   // [x, y]
    virtual Vec3 get_vec3(std::string_view key, Vec3 fallback) = 0;   // [x, y, z]

    virtual Node* get_node(std::string_view key) = 0;
    virtual std::vector<Node*> get_node_list(std::string_view key) = 0;
    virtual const Sprite* get_sprite(std::string_view key) = 0;
    virtual std::vector<const Sprite*> get_sprite_list(std::string_view key) = 0;
    virtual std::vector<int> get_int_list(std::string_view key) = 0;
    virtual std::vector<float> get_float_list(std::string_view key) = 0;
    virtual std::vector<std::string> get_string_list(std::string_view key) = 0;

    template <typename T>
    T* get_component(std::string_view key) {
        Node* n = get_node(key);
        if (!n)
            return nullptr;
        T* c = n->get_component<T>();
        if (!c)
            report(key, "the node '" + n->name() + "' has no component of the field's type");
        return c;
    }
    template <typename T>
    std::vector<T*> get_component_list(std::string_view key) {
        std::vector<T*> out;
        for (Node* n : get_node_list(key)) {
            T* c = n ? n->get_component<T>() : nullptr;
            if (n && !c)
                report(key, "the node '" + n->name() + "' has no component of the field's type");
            out.push_back(c);
        }
        return out;
    }

    // Reads the field named key into out, by out's type; an absent or null field leaves out as it
    // is, so a member's initial value is its fallback. READ_FIELD(fields, member) names the field
    // after the member, which is how layouts name them.
    template <typename T> void read(std::string_view key, T& out);
    // As read(), and an absent field is reported with problem (the layout is rejected).
    template <typename T>
    void require(std::string_view key, T& out,
                 std::string_view problem = "is missing; the component cannot work without it") {
        if (!has(key)) {
            report(key, problem);
            return;
        }
        read(key, out);
    }

    // Reports a problem with a field: logged with the layout file, node and component, and the
    // layout is rejected. Not for soft corrections the layout may keep (log those yourself).
    virtual void report(std::string_view key, std::string_view problem) = 0;
};

namespace detail {
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <typename> inline constexpr bool kUnreadableField = false;
} // namespace detail

template <typename T> void FieldReader::read(std::string_view key, T& out) {
    if (!has(key))
        return;
    if constexpr (std::is_same_v<T, int>)
        out = get_int(key, out);
    else if constexpr (std::is_same_v<T, float>)
        out = get_float(key, out);
    else if constexpr (std::is_same_v<T, bool>)
        out = get_bool(key, out);
    else if constexpr (std::is_same_v<T, std::string>)
        out = get_string(key, out);
    else if constexpr (std::is_same_v<T, Color>)
        out = get_color(key, out);
    else if constexpr (std::is_same_v<T, Vec2>)
        out = get_vec2(key, out);
    else if constexpr (std::is_same_v<T, Vec3>)
        out = get_vec3(key, out);
    else if constexpr (std::is_same_v<T, Node*>)
        out = get_node(key);
    else if constexpr (std::is_same_v<T, const Sprite*>)
        out = get_sprite(key);
    else if constexpr (std::is_pointer_v<T>)
        out = get_component<std::remove_pointer_t<T>>(key);
    else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        if constexpr (std::is_same_v<E, Node*>)
            out = get_node_list(key);
        else if constexpr (std::is_same_v<E, const Sprite*>)
            out = get_sprite_list(key);
        else if constexpr (std::is_same_v<E, int>)
            out = get_int_list(key);
        else if constexpr (std::is_same_v<E, float>)
            out = get_float_list(key);
        else if constexpr (std::is_same_v<E, std::string>)
            out = get_string_list(key);
        else if constexpr (std::is_pointer_v<E>)
            out = get_component_list<std::remove_pointer_t<E>>(key);
        else
            static_assert(detail::kUnreadableField<T>, "no layout value reads into this list type");
    } else
        static_assert(detail::kUnreadableField<T>, "no layout value reads into this field type");
}

} // namespace engine

// Reads a component's field from the layout key of the same name: READ_FIELD(fields, btn_Roll).
#define READ_FIELD(reader, member) (reader).read(#member, member)
// As READ_FIELD, and the layout is rejected when the field is absent.
#define REQUIRE_FIELD(reader, member) (reader).require(#member, member)
