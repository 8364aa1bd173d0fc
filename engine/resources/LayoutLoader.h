// Layout templates: JSON files that describe a tree of nodes with their components, instantiated
// as many times as the game needs (a panel, a list row, a reward pop-up).
//
//   { "name": "MG_MenuPanel",                 node name (root default: the file's name)
//     "active": true,                          active flag (default true)
//     "rect": { "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
//               "size": [0, 0], "pos": [0, 0] },   any subset; size = size delta, pos = anchored position
//     "scale": [1, 1],                         [x, y] or [x, y, z]
//     "rotation": 0,                           degrees, counter-clockwise
//     "z": 0,                                  drawing order offset
//     "components": [
//       { "type": "Image", "sprite": "MG_SpriteAltas/MG_MenuPanel:btn_on", "color": "#FFFFFF" },
//       { "type": "MG_MenuPanel", "enabled": true, "btn_Dice": "@btn_Dice", "list_dots": ["@dot0", "@dot1"] } ],
//     "children": [ { ...the same shape... } ],
//     "include": "MG_Prefabs/Some/Other" }     optional, see below
//
// Keys starting with '_' are comments and ignored, anywhere in a node or component entry.
//
// A component entry names a registered class ("type", see ComponentRegistry) and sets its fields
// (see FieldReader). "enabled" switches the component off without removing it. References:
//   "@name"   the first node of this template named so, depth-first, the root included
//   "@a/b"    a descendant b of that node a (each further name a descendant of the one before)
//   "@", "@." the template's root
// A component field takes the referenced node's component of the field's type.
// Sprites are "ATLAS_PATH:SPRITE_NAME"; a missing sprite is a warning and the field stays none.
//
// Include: the entry becomes the root of another template, instantiated in its place. The
// entry's own name, active, rect, scale, rotation and z override that root's; its components and
// children are added to it. The included template's references resolve within it only, while
// the including template can reach into it ("@slot/btn_Buy").
//
// Instantiating runs, in order:
//   1. every node and component is built (components through ComponentRegistry::create)
//   2. the root is attached under the parent, so components see their place in the scene
//   3. every component's load_fields, depth-first
//   4. every component's created hook, depth-first, once all fields of the template are set
// Any problem found in 1 or 3 (an unknown component type or key, a missing node reference, a
// value of the wrong kind, a component's own report) rejects the whole layout before step 4: each
// problem is logged with the file, the node path and the field, the caller gets none and nothing
// stays attached under the parent.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Node;
class Resources;

class LayoutLoader {
public:
    explicit LayoutLoader(Resources& resources);
    ~LayoutLoader();
    LayoutLoader(const LayoutLoader&) = delete;
    LayoutLoader& operator=(const LayoutLoader&) = delete;

    // One instantiation per loader. `label` names the layout in messages (its resource path).
    Node* instantiate(const nlohmann::json& layout, Node* parent, std::string_view label);

private:
    // One template instance: the outer layout or one include inside it.
    struct Instance {
        Node* root = nullptr;
        std::string label; // "MG_Prefabs/Inner (included by MG_Prefabs/Outer)"
    };
    struct PendingComponent {
        Component* component = nullptr;
        const nlohmann::json* entry = nullptr;
        std::string type;
        std::size_t instance = 0;
    };

    Node* create_node(Node* parent);
    void fill(Node* node, const nlohmann::json& entry, std::size_t instance);
    bool include(Node* node, const nlohmann::json& entry, std::size_t instance);
    void apply_properties(Node* node, const nlohmann::json& entry, std::size_t instance);
    void apply_rect(Node* node, const nlohmann::json& rect, std::size_t instance);
    void add_components(Node* node, const nlohmann::json& list, std::size_t instance);
    void load_fields(Node* node);
    void collect_in_order(Node* node, std::vector<Component*>& out) const;

    std::string node_path(const Node* node) const;
    std::string where(const Node* node, std::size_t instance) const;
    void error(std::string message);

    Resources& m_resources;
    std::unique_ptr<Node> m_root;
    Node* m_attached = nullptr;
    std::vector<Instance> m_instances;
    std::vector<std::string> m_include_stack;
    std::unordered_map<const Component*, PendingComponent> m_pending;
    std::vector<std::string> m_errors;
};

} // namespace engine
