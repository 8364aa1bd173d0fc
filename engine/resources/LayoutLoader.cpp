/*
 * Turns a parsed JSON layout into a live tree of nodes and components under a parent, or into
 * logged errors and no tree. instantiate drives it: fill walks the entries recursively, expands
 * includes, and notes created components in m_pending while problems gather in m_errors. Once the
 * tree stands without errors, load_fields and collect_in_order walk it again and use m_pending to
 * find those components. An instance index travels through the recursion and selects the
 * m_instances element that gives messages their label and references their root.
 */
#include "engine/resources/LayoutLoader.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/LayoutFieldReader.h"
#include "engine/resources/Resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <exception>

namespace engine {

namespace {

using nlohmann::json;

// Deep enough for any real panel, shallow enough to stop a runaway chain at once.
constexpr std::size_t max_include_depth = 16;

constexpr std::array<std::string_view, 9> node_keys = {"name",  "active",   "rect",       "scale",  "rotation",
                                                       "z",     "components", "children", "include"};
// Used for message text only. The keys apply_rect accepts are those in its own chain of
// comparisons, so the two must be kept alike.
constexpr std::array<std::string_view, 5> rect_keys = {"anchor_min", "anchor_max", "pivot", "size", "pos"};

// Quotes a JSON value in a message, cut so that a whole subtree in the wrong place does not flood
// the log. A 41-byte dump becomes its first 37 bytes plus three dots.
std::string shown(const json& v) {
    std::string text = v.dump();
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

std::string_view last_segment(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// out needs room for max floats. Elements past the array's length keep what the caller put there,
// and after a false return out may be partly written, so callers use it only on success.
bool read_numbers(const json& v, std::size_t min, std::size_t max, float* out) {
    if (!v.is_array() || v.size() < min || v.size() > max)
        return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number())
            return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& keys) {
    std::string out;
    for (auto k : keys)
        out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

} // namespace

LayoutLoader::LayoutLoader(Resources& resources) : m_resources(resources) {}

// Defined here because the header only forward-declares Node, and destroying the unique_ptr in
// m_root needs the complete type.
LayoutLoader::~LayoutLoader() = default;

Node* LayoutLoader::instantiate(const nlohmann::json& layout, Node* parent, std::string_view label) {
    assert(parent && "instantiate needs a parent node");
    assert(m_instances.empty() && "a LayoutLoader instantiates one layout");

    // Index 0 is the outer layout. It must exist before fill runs, since where and node_path read
    // it for the first message.
    m_instances.push_back({nullptr, std::string(label)});
    m_include_stack.emplace_back(label);
    Node* root = create_node(nullptr);
    root->set_name(std::string(last_segment(label)));
    m_instances[0].root = root;
    fill(root, layout, 0);

    // Fields are read only from a tree that built cleanly: a skipped component would otherwise
    // show up again as a chain of missing references.
    if (m_errors.empty()) {
        m_attached = parent->add_child(std::move(m_root));
        load_fields(m_attached);
    }

    // Checked again because load_fields can add errors to a tree that built cleanly. m_attached is
    // set only in that case; after a failed build m_root still owns the tree.
    if (!m_errors.empty()) {
        for (const auto& e : m_errors)
            log_error(e);
        log_error("layout {}: rejected with {} problem{}; nothing was instantiated", label, m_errors.size(),
                  m_errors.size() == 1 ? "" : "s");
        // No created hook has run, so taking the tree down calls no on_destroyed either.
        if (m_attached)
            m_attached->detach().reset();
        m_root.reset();
        return nullptr;
    }

    std::vector<Component*> order;
    collect_in_order(m_attached, order);
    // The order is fixed and the references are taken before the first hook runs, so a hook that
    // adds or removes components does not disturb the loop.
    std::vector<ComponentRef<Component>> refs(order.begin(), order.end());
    for (Component* c : refs)
        if (c) // an earlier hook may have removed it
            c->run_created_hook();
    return m_attached;
}

// A child is owned by its parent from the start; the parentless node becomes m_root, owned by the
// loader until instantiate attaches it. The name "Node" remains for child entries with neither a
// name nor an include.
Node* LayoutLoader::create_node(Node* parent) {
    if (parent)
        return parent->create_child("Node");
    m_root = std::make_unique<Node>("Node");
    return m_root.get();
}

// Builds one entry onto an existing node, then recurses into its children. Problems are recorded
// and the walk goes on, so one run can report several mistakes; a non-object entry or a failed
// include gives up only its own subtree.
void LayoutLoader::fill(Node* node, const nlohmann::json& entry, std::size_t instance) {
    if (!entry.is_object()) {
        error(fmt::format("{}: a node entry must be a JSON object, found {} {}", where(node, instance),
                          entry.type_name(), shown(entry)));
        return;
    }
    // Expanded first so that the entry comes on top: the properties applied below overwrite those
    // of the included root, and components and children join a node that already carries the
    // included ones.
    if (entry.contains("include") && !include(node, entry, instance))
        return;
    apply_properties(node, entry, instance);

    for (const auto& [key, value] : entry.items())
        if (!key.starts_with('_') && std::find(node_keys.begin(), node_keys.end(), key) == node_keys.end())
            error(fmt::format("{}: unknown key '{}' (a node has {}; comments start with '_')", where(node, instance),
                              key, joined(node_keys)));

    if (auto it = entry.find("components"); it != entry.end()) {
        if (it->is_array())
            add_components(node, *it, instance);
        else
            error(fmt::format("{}: field 'components': expected an array, found {} {}", where(node, instance),
                              it->type_name(), shown(*it)));
    }
    // Children added to an included root keep the including entry's instance index, so their "@"
    // references start from the including template's root.
    if (auto it = entry.find("children"); it != entry.end()) {
        if (it->is_array()) {
            for (const auto& child : *it)
                fill(create_node(node), child, instance);
        } else {
            error(fmt::format("{}: field 'children': expected an array, found {} {}", where(node, instance),
                              it->type_name(), shown(*it)));
        }
    }
}

bool LayoutLoader::include(Node* node, const nlohmann::json& entry, std::size_t instance) {
    const json& value = entry["include"];
    if (!value.is_string()) {
        error(fmt::format("{}: field 'include': expected a layout path, found {} {}", where(node, instance),
                          value.type_name(), shown(value)));
        return false;
    }
    const std::string& path = value.get_ref<const std::string&>();
    // Named before anything can fail, so a message points at the entry the designer wrote.
    node->set_name(std::string(last_segment(path)));
    if (auto name = entry.find("name"); name != entry.end() && name->is_string())
        node->set_name(name->get<std::string>());
    // The stack holds the paths being expanded right now, compared as exact text. If A includes B
    // and B includes A, the second A is found and the message shows A -> B -> A. Two siblings may
    // include the same template, since its path is popped in between.
    if (std::find(m_include_stack.begin(), m_include_stack.end(), path) != m_include_stack.end()) {
        std::string chain;
        for (const auto& p : m_include_stack)
            chain += p + " -> ";
        error(fmt::format("{}: field 'include': the layout includes itself ({}{})", where(node, instance), chain, path));
        return false;
    }
    // The outer label takes one slot: the 16th nested include sees a size of 16 and passes, the
    // 17th sees 17 and is refused.
    if (m_include_stack.size() > max_include_depth) {
        error(fmt::format("{}: field 'include': includes nested more than {} deep", where(node, instance),
                          max_include_depth));
        return false;
    }
    const json* inner = m_resources.load_json(path);
    if (!inner) {
        error(fmt::format("{}: field 'include': cannot load the layout '{}' (see the error above)",
                          where(node, instance), path));
        return false;
    }
    // Nested labels read as a chain: C (included by B (included by A)). The push may move the
    // vector's elements, so instances are passed on by index, not by reference.
    m_instances.push_back({node, fmt::format("{} (included by {})", path, m_instances[instance].label)});
    std::size_t inner_instance = m_instances.size() - 1;
    // With the name "slot" and the include "MG_Prefabs/Some/Other", the node is "slot" during the
    // checks above, "Other" here, then any name the included file gives, and "slot" again once
    // fill reaches apply_properties.
    node->set_name(std::string(last_segment(path))); // the inner root's default; the entry's name comes after
    m_include_stack.push_back(path);
    fill(node, *inner, inner_instance);
    m_include_stack.pop_back();
    return true;
}

void LayoutLoader::apply_properties(Node* node, const nlohmann::json& entry, std::size_t instance) {
    auto bad = [&](std::string_view key, std::string_view expected, const json& v) {
        error(fmt::format("{}: field '{}': expected {}, found {} {}", where(node, instance), key, expected,
                          v.type_name(), shown(v)));
    };
    // The name first, so every later message names the node as the designer wrote it.
    if (auto it = entry.find("name"); it != entry.end()) {
        if (it->is_string())
            node->set_name(it->get<std::string>());
        else
            bad("name", "a string", *it);
    }
    if (auto it = entry.find("active"); it != entry.end()) {
        if (it->is_boolean())
            node->set_active(it->get<bool>());
        else
            bad("active", "true or false", *it);
    }
    if (auto it = entry.find("rect"); it != entry.end()) {
        if (it->is_object())
            apply_rect(node, *it, instance);
        else
            bad("rect", "an object", *it);
    }
    if (auto it = entry.find("scale"); it != entry.end()) {
        // Two numbers leave z at the 1 set here: [2, 3] gives 2, 3, 1, even on an included root
        // whose own z scale was different.
        float s[3] = {1, 1, 1};
        if (read_numbers(*it, 2, 3, s))
            node->set_local_scale({s[0], s[1], s[2]});
        else
            bad("scale", "an array of 2 or 3 numbers", *it);
    }
    if (auto it = entry.find("rotation"); it != entry.end()) {
        if (it->is_number())
            node->set_local_rotation(it->get<float>());
        else
            bad("rotation", "a number", *it);
    }
    if (auto it = entry.find("z"); it != entry.end()) {
        if (it->is_number()) {
            // Only the z is wanted; the anchored position is put back exactly rather than
            // round-tripped through the anchor offset.
            Vec2 anchored = node->anchored_position();
            node->set_local_position({node->local_position().xy(), it->get<float>()});
            node->set_anchored_position(anchored);
        } else {
            bad("z", "a number", *it);
        }
    }
}

void LayoutLoader::apply_rect(Node* node, const nlohmann::json& rect, std::size_t instance) {
    RectTransform& r = node->rect_transform();
    for (const auto& [key, value] : rect.items()) {
        if (key.starts_with('_'))
            continue;
        Vec2* target = key == "anchor_min" ? &r.anchor_min
                       : key == "anchor_max" ? &r.anchor_max
                       : key == "pivot"      ? &r.pivot
                       : key == "size"       ? &r.size_delta
                       : key == "pos"        ? &r.anchored_position
                                             : nullptr;
        if (!target) {
            error(fmt::format("{}: field 'rect': unknown key '{}' (a rect has {})", where(node, instance), key,
                              joined(rect_keys)));
            continue;
        }
        float xy[2];
        if (read_numbers(value, 2, 2, xy))
            *target = {xy[0], xy[1]};
        else
            error(fmt::format("{}: field 'rect.{}': expected an array of 2 numbers, found {} {}", where(node, instance),
                              key, value.type_name(), shown(value)));
    }
}

// Creates and attaches the components without reading their fields: a field may refer to a node
// that is not built yet, so that waits for load_fields. A bad element is reported and skipped.
void LayoutLoader::add_components(Node* node, const nlohmann::json& list, std::size_t instance) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        if (!entry.is_object()) {
            error(fmt::format("{}: component {}: expected an object with a \"type\", found {} {}",
                              where(node, instance), i, entry.type_name(), shown(entry)));
            continue;
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            error(fmt::format("{}: component {}: needs a \"type\" naming its class", where(node, instance), i));
            continue;
        }
        const std::string& name = type->get_ref<const std::string&>();
        std::unique_ptr<Component> component = ComponentRegistry::create(name);
        if (!component) {
            error(fmt::format("{}: unknown component type '{}' (not registered)", where(node, instance), name));
            continue;
        }
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (enabled->is_boolean())
                component->set_enabled(enabled->get<bool>());
            else
                error(fmt::format("{}: component {}: field 'enabled': expected true or false, found {} {}",
                                  where(node, instance), name, enabled->type_name(), shown(*enabled)));
        }
        Component* raw = node->attach_component(std::move(component), false);
        // The entry is a pointer into the JSON document, so the document, cached or the caller's,
        // must outlive load_fields. The instance is kept per component because one node can hold
        // components of an included template and of the entry including it.
        m_pending[raw] = {raw, &entry, name, instance};
    }
}

void LayoutLoader::load_fields(Node* node) {
    // A copy: a component's load_fields must not change the list under the loop.
    std::vector<Component*> components;
    for (const auto& c : node->components())
        components.push_back(c.get());
    for (Component* c : components) {
        auto it = m_pending.find(c);
        // A component that did not come from this layout, such as one attached by another
        // component's load_fields, has no entry to read.
        if (it == m_pending.end())
            continue;
        const PendingComponent& p = it->second;
        std::string place = fmt::format("{}: component {}", where(node, p.instance), p.type);
        // A component that stopped at an error may have left later keys unread, so the unread-key
        // warnings are given only if this count has not changed.
        std::size_t errors_before = m_errors.size();
        // The root is that of the component's own template instance: for a component of an
        // included file, the node the include was expanded onto, not m_attached.
        LayoutFieldReader reader(m_resources, *p.entry, m_instances[p.instance].root, place, m_errors);
        try {
            c->load_fields(reader);
        } catch (const std::exception& e) {
            // A component that reads raw() values itself may trip over a wrong kind in the JSON.
            error(fmt::format("{}: reading its fields failed: {}", place, e.what()));
        }
        // Fields the component never asked about are most often misspelt names.
        if (m_errors.size() == errors_before)
            for (const auto& key : reader.unread_keys())
                log_warning("{}: field '{}' is not a field of this component (ignored)", place, key);
    }
    for (const auto& child : node->children())
        load_fields(child.get());
}

// Follows the same order as load_fields: a node's own components, then each child's subtree. The
// m_pending test limits the created hooks to components this loader built.
void LayoutLoader::collect_in_order(Node* node, std::vector<Component*>& out) const {
    for (const auto& c : node->components())
        if (m_pending.contains(c.get()))
            out.push_back(c.get());
    for (const auto& child : node->children())
        collect_in_order(child.get(), out);
}

// Walks up from the node, then joins the names from the top down, as in MG_MenuPanel/row/btn_Buy.
// Stopping at the outer layout's root keeps the scene's own nodes out of the path once the tree is
// attached.
std::string LayoutLoader::node_path(const Node* node) const {
    std::vector<const Node*> chain;
    for (const Node* n = node; n; n = n->parent()) {
        chain.push_back(n);
        if (n == m_instances[0].root)
            break;
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += (path.empty() ? "" : "/") + (*it)->name();
    return path;
}

std::string LayoutLoader::where(const Node* node, std::size_t instance) const {
    return fmt::format("layout {}: node '{}'", m_instances[instance].label, node_path(node));
}

// Only records. instantiate logs the list at the end, and a list that is not empty is what rejects
// the layout.
void LayoutLoader::error(std::string message) { m_errors.push_back(std::move(message)); }

} // namespace engine
