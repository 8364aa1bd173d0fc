// The scene graph: named nodes in a tree, each with a 2D transform (with a z for ordering), a
// rectangle for UI layout, an active flag and components.
//
// Coordinates follow the canvas: x to the right, y upwards, rotations in degrees counter-clockwise.
// Every node has a rectangle (anchors, pivot, size, anchored position); for a node that is not laid
// out in its parent's rectangle the defaults (centre anchors, zero-size parent) make the anchored
// position and the local position the same thing.
#pragma once

#include "engine/core/Math.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;

struct RectTransform {
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size_delta{100.0f, 100.0f};
    Vec2 anchored_position{0.0f, 0.0f};
};

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and hierarchy ---
    const std::string& name() const { return m_name; }
    void set_name(std::string name) {
        m_name = std::move(name);
        hierarchy_changed();
    }
    Node* parent() const { return m_parent; }
    Node* root();

    std::size_t child_count() const { return m_children.size(); }
    Node* child(std::size_t index) const; // none when out of range
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    Node* find_child(std::string_view name) const;      // direct children only
    Node* find_descendant(std::string_view name) const; // depth-first, active or not, not this node
    // "a/b/c": each name a direct child of the previous, starting at this node's children.
    Node* find_path(std::string_view path) const;
    bool is_descendant_of(const Node* ancestor) const;

    Node* create_child(std::string name);
    Node* add_child(std::unique_ptr<Node> child);
    // Moves this node under new_parent (none is not allowed; use detach). With keep_world the world
    // position, rotation and scale stay as they were; otherwise the local values stay.
    void set_parent(Node* new_parent, bool keep_world = true);
    std::unique_ptr<Node> detach();

    std::size_t sibling_index() const;
    void set_sibling_index(std::size_t index);
    void set_as_first_sibling() { set_sibling_index(0); }
    void set_as_last_sibling();

    // --- activity ---
    bool active_self() const { return m_active; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    // --- transform ---
    Vec3 local_position() const;
    // The same for a parent whose rect_size() is parent_size (passes over many children of one
    // parent work the parent's size out once).
    Vec3 local_position_in(Vec2 parent_size) const;
    void set_local_position(Vec3 p);
    Vec3 local_scale() const { return m_scale; }
    void set_local_scale(Vec3 s) { m_scale = s; }
    float local_rotation() const { return m_rotation; }
    void set_local_rotation(float degrees) { m_rotation = degrees; }

    Affine local_matrix() const;
    Affine world_matrix() const;
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    float world_rotation() const;
    Vec2 lossy_scale() const;
    Vec2 world_to_local(Vec2 world_point) const;
    Vec2 local_to_world(Vec2 local_point) const;

    // --- rectangle ---
    RectTransform& rect_transform() { return m_rect; }
    const RectTransform& rect_transform() const { return m_rect; }
    Vec2 anchored_position() const { return m_rect.anchored_position; }
    void set_anchored_position(Vec2 p) { m_rect.anchored_position = p; }
    Vec2 size_delta() const { return m_rect.size_delta; }
    void set_size_delta(Vec2 s) { m_rect.size_delta = s; }
    void set_anchors(Vec2 min, Vec2 max) { m_rect.anchor_min = min; m_rect.anchor_max = max; }
    void set_pivot(Vec2 p) { m_rect.pivot = p; }
    Vec2 rect_size() const;  // the actual width and height, anchors included
    Rect local_rect() const; // the rectangle in this node's own space (the pivot at the origin)
    // True when the world point lies inside this node's rectangle.
    bool contains_world_point(Vec2 world_point) const;

    // --- components ---
    template <typename T, typename... Args>
    T* add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach_component(std::move(c), true);
        return raw;
    }
    // Adds a component; the created hook runs now when call_created is true (the template loader
    // attaches first and calls the hooks once every field of the template is set).
    Component* attach_component(std::unique_ptr<Component> component, bool call_created);
    void remove_component(Component* component); // at the end of the frame

    template <typename T>
    T* get_component() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <typename T>
    T* get_component_in_parent() const { // this node first, then up the chain
        for (const Node* n = this; n; n = n->m_parent)
            if (auto* t = n->get_component<T>())
                return t;
        return nullptr;
    }
    template <typename T>
    T* get_component_in_children(bool include_inactive = true) const { // this node first, depth-first
        if (!include_inactive && !active_in_hierarchy())
            return nullptr;
        if (auto* t = get_component<T>())
            return t;
        for (auto& c : m_children)
            if (auto* t = c->get_component_in_children<T>(include_inactive))
                return t;
        return nullptr;
    }
    template <typename T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = true) const {
        if (!include_inactive && !active_in_hierarchy())
            return;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        for (auto& c : m_children)
            c->get_components_in_children<T>(out, include_inactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // --- destruction ---
    // Marks the node for destruction at the end of the frame; until then it stays as it is.
    void destroy();
    bool destroy_pending() const { return m_destroy_pending; }

    // Every node gets a unique, never reused id (for events and debugging).
    std::uint64_t id() const { return m_id; }

    // Counts every change, in any tree, of which nodes hang where (added, moved, reordered,
    // removed, renamed), of which are active, and of which components they hold. While it stays the same,
    // a list of the components under a root gathered earlier is still the list it would be now.
    static std::uint64_t hierarchy_version() { return s_hierarchy_version.load(std::memory_order_relaxed); }

private:
    friend class Scene;
    void on_hierarchy_deactivated();
    void on_hierarchy_activated();
    void call_destroy_hooks();
    Vec2 anchor_offset() const; // where the anchored position is measured from, in the parent's space
    Vec2 anchor_offset_in(Vec2 parent_size) const;
    static void hierarchy_changed() { s_hierarchy_version.fetch_add(1, std::memory_order_relaxed); }
    static std::atomic<std::uint64_t> s_hierarchy_version;

    std::string m_name;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    RectTransform m_rect;
    float m_z = 0.0f;
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    float m_rotation = 0.0f;
    bool m_active = true;
    bool m_destroy_pending = false;
    bool m_destroy_hooks_called = false;
    std::uint64_t m_id;
};

} // namespace engine
