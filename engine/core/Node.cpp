/*
 * Keeps the node tree and works out each node's activity, rectangle and transform from its chain
 * of parents. A parent owns its children through unique pointers, while the link back up is a
 * plain pointer. World values are not stored but computed on each call by walking to the root, so
 * a moved parent needs no update of its children. Changes to the tree first update the links or
 * flags, then raise the shared hierarchy version, and only then run component hooks, which
 * therefore see the new state.
 */
#include "engine/core/Node.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
// Atomic, so nodes created on different threads still get different ids.
std::atomic<std::uint64_t> g_next_node_id{1};
}

std::atomic<std::uint64_t> Node::s_hierarchy_version{1};

Node::Node(std::string name) : m_name(std::move(name)), m_id(g_next_node_id++) {}

Node::~Node() {
    hierarchy_changed();
    // The hooks run for the whole subtree before anything in it is freed, so a component can still
    // reach its siblings and the nodes below it.
    call_destroy_hooks();
    m_components.clear();
    m_children.clear();
}

void Node::call_destroy_hooks() {
    if (m_destroy_hooks_called)
        return;
    // Set before the hooks run: the children's own destructors come here again later and must not
    // repeat them.
    m_destroy_hooks_called = true;
    for (auto& c : m_components) {
        c->stop_all_routines();
        c->disable_for_destroy();
        // A component attached without its created hook gets no destroyed hook either.
        if (c->m_created)
            c->on_destroyed();
    }
    for (auto& child : m_children)
        child->call_destroy_hooks();
}

Node* Node::root() {
    Node* n = this;
    while (n->m_parent)
        n = n->m_parent;
    return n;
}

Node* Node::child(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

Node* Node::find_child(std::string_view name) const {
    for (auto& c : m_children)
        if (c->m_name == name)
            return c.get();
    return nullptr;
}

// A child's whole subtree is searched before the next child, so a deep match under the first child
// wins over a direct second child.
Node* Node::find_descendant(std::string_view name) const {
    for (auto& c : m_children) {
        if (c->m_name == name)
            return c.get();
        if (Node* found = c->find_descendant(name))
            return found;
    }
    return nullptr;
}

// An empty path gives this node, and a missing name gives null. For "a/b" the first round finds
// "a" and leaves "b"; a trailing slash changes nothing.
Node* Node::find_path(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        n = n->find_child(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

bool Node::is_descendant_of(const Node* ancestor) const {
    for (const Node* n = m_parent; n; n = n->m_parent)
        if (n == ancestor)
            return true;
    return false;
}

Node* Node::create_child(std::string name) { return add_child(std::make_unique<Node>(std::move(name))); }

Node* Node::add_child(std::unique_ptr<Node> child) {
    assert(child && !child->m_parent && "add_child needs a detached node");
    child->m_parent = this;
    m_children.push_back(std::move(child));
    hierarchy_changed();
    Node* added = m_children.back().get();
    if (added->active_in_hierarchy())
        added->on_hierarchy_activated();
    return added;
}

// The caller becomes the owner, and dropping the result destroys the node. A root gives null, as
// no parent owns it.
std::unique_ptr<Node> Node::detach() {
    if (!m_parent)
        return nullptr;
    // Taken while the parent is still linked. A node under an inactive parent can become active by
    // leaving it, so both directions are checked below.
    bool was_active = active_in_hierarchy();
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    m_parent = nullptr;
    hierarchy_changed();
    if (was_active && !active_in_hierarchy())
        on_hierarchy_deactivated();
    else if (!was_active && active_in_hierarchy())
        on_hierarchy_activated();
    return self;
}

void Node::set_parent(Node* new_parent, bool keep_world) {
    assert(new_parent && "set_parent needs a parent");
    // Moving a node below itself would make a cycle that no longer hangs from the tree, so such
    // calls do nothing.
    if (new_parent == m_parent || new_parent == this || new_parent->is_descendant_of(this))
        return;
    // Both values depend on the old parents and must be read before the link is cut.
    Affine world = world_matrix();
    bool was_active = active_in_hierarchy();
    std::unique_ptr<Node> self;
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
        // Cut by hand rather than with detach, which would run activity hooks for the short moment
        // without a parent. add_child needs the link to be null.
        m_parent = nullptr;
        hierarchy_changed();
    } else {
        // A root node cannot be owned by anyone yet; only nodes owned by a parent move.
        assert(false && "set_parent on a root node: use add_child");
        return;
    }
    new_parent->add_child(std::move(self));
    if (keep_world) {
        Affine local = new_parent->world_matrix().inverse() * world;
        // Splits the matrix back into rotation and scale. The first column is the turned x axis:
        // its length is the x scale and its angle the rotation. Dividing the determinant by that
        // length gives the y scale with its sign, so a mirrored node stays mirrored. For a = 0, b
        // = 2, c = -3, d = 0 this gives 90 degrees and a scale of (2, 3).
        float sx = std::sqrt(local.a * local.a + local.b * local.b);
        float sy = sx != 0 ? local.determinant() / sx : 0.0f;
        m_rotation = std::atan2(local.b, local.a) * 180.0f / 3.14159265358979f;
        m_scale.x = sx;
        m_scale.y = sy;
        // Must follow the move, since the anchored position is worked out against the new parent's
        // rectangle.
        set_local_position({local.tx, local.ty, m_z});
    }
    // Only the switch to inactive is left to handle, as add_child has already run the activation.
    if (was_active && !active_in_hierarchy())
        on_hierarchy_deactivated();
}

std::size_t Node::sibling_index() const {
    if (!m_parent)
        return 0;
    auto& s = m_parent->m_children;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this)
            return i;
    return 0;
}

void Node::set_sibling_index(std::size_t index) {
    if (!m_parent)
        return;
    auto& s = m_parent->m_children;
    std::size_t from = sibling_index();
    // An index past the end means the last place. The list holds at least this node, so size() - 1
    // cannot wrap around.
    index = std::min(index, s.size() - 1);
    if (from == index)
        return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(from));
    // The index counts places after the removal: moving A to 2 in A B C D leaves B C D, then gives
    // B C A D.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    hierarchy_changed();
}

void Node::set_as_last_sibling() {
    if (m_parent)
        set_sibling_index(m_parent->m_children.size() - 1);
}

bool Node::active_in_hierarchy() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_active)
            return false;
    return true;
}

void Node::set_active(bool active) {
    if (m_active == active)
        return;
    // Under an inactive ancestor both checks are false, so only the flag and the version change
    // and no hook runs.
    bool was = active_in_hierarchy();
    m_active = active;
    hierarchy_changed();
    if (was && !active_in_hierarchy())
        on_hierarchy_deactivated();
    else if (!was && active_in_hierarchy())
        on_hierarchy_activated();
}

void Node::on_hierarchy_deactivated() {
    // A node that goes inactive stops the routines of every component below it; each component
    // then hears on_disable and can give back what a stopped routine held.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        m_components[i]->stop_all_routines();
        m_components[i]->refresh_enabled_state();
    }
    // Children with their own flag off were inactive already and have nothing to stop.
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_active)
            m_children[i]->on_hierarchy_deactivated();
}

void Node::on_hierarchy_activated() {
    // Activity is checked again at each step because a hook may switch this node or an ancestor
    // off, and the rest must then stay disabled. Indexing keeps the loop valid if a hook adds
    // components.
    for (std::size_t i = 0; i < m_components.size() && active_in_hierarchy(); ++i)
        m_components[i]->refresh_enabled_state();
    for (std::size_t i = 0; i < m_children.size() && active_in_hierarchy(); ++i)
        if (m_children[i]->m_active)
            m_children[i]->on_hierarchy_activated();
}

// The anchors take a share of the parent's size and size_delta is added to it. In a parent 200
// wide, anchors 0 to 1 with a delta of -20 give 180; equal anchors give just the delta.
Vec2 Node::rect_size() const {
    Vec2 parent_size = m_parent ? m_parent->rect_size() : Vec2{0, 0};
    return {parent_size.x * (m_rect.anchor_max.x - m_rect.anchor_min.x) + m_rect.size_delta.x,
            parent_size.y * (m_rect.anchor_max.y - m_rect.anchor_min.y) + m_rect.size_delta.y};
}

Rect Node::local_rect() const {
    Vec2 s = rect_size();
    return {-m_rect.pivot.x * s.x, -m_rect.pivot.y * s.y, s.x, s.y};
}

Vec2 Node::anchor_offset() const {
    if (!m_parent)
        return {0, 0};
    return anchor_offset_in(m_parent->rect_size());
}

Vec2 Node::anchor_offset_in(Vec2 ps) const {
    if (!m_parent)
        return {0, 0};
    Vec2 pp = m_parent->m_rect.pivot;
    // The reference point lies between the anchors at the pivot's share. Positions count from the
    // parent's pivot, so that is subtracted: with both anchors at 1, a parent pivot of 0.5 and a
    // width of 200, the offset is 100, the right edge.
    Vec2 ref{lerp(m_rect.anchor_min.x, m_rect.anchor_max.x, m_rect.pivot.x),
             lerp(m_rect.anchor_min.y, m_rect.anchor_max.y, m_rect.pivot.y)};
    return {(ref.x - pp.x) * ps.x, (ref.y - pp.y) * ps.y};
}

Vec3 Node::local_position() const { return {m_rect.anchored_position + anchor_offset(), m_z}; }

Vec3 Node::local_position_in(Vec2 parent_size) const {
    return {m_rect.anchored_position + anchor_offset_in(parent_size), m_z};
}

void Node::set_local_position(Vec3 p) {
    // Only the distance from the anchor point is stored, so the node follows its anchors when the
    // parent's size changes later.
    m_rect.anchored_position = p.xy() - anchor_offset();
    m_z = p.z;
}

Affine Node::local_matrix() const {
    return Affine::trs(local_position().xy(), m_rotation, {m_scale.x, m_scale.y});
}

Affine Node::world_matrix() const {
    Affine m = local_matrix();
    for (const Node* n = m_parent; n; n = n->m_parent)
        m = n->local_matrix() * m;
    return m;
}

Vec3 Node::world_position() const {
    Affine m = world_matrix();
    float z = m_z;
    for (const Node* n = m_parent; n; n = n->m_parent)
        z += n->m_z;
    return {m.tx, m.ty, z};
}

void Node::set_world_position(Vec3 p) {
    Vec2 local = p.xy();
    float z = p.z;
    if (m_parent) {
        local = m_parent->world_matrix().inverse().apply(p.xy());
        for (const Node* n = m_parent; n; n = n->m_parent)
            z -= n->m_z;
    }
    set_local_position({local, z});
}

// A plain sum of the angles, not wrapped: 200 under 200 gives 400.
float Node::world_rotation() const {
    float r = m_rotation;
    for (const Node* n = m_parent; n; n = n->m_parent)
        r += n->m_rotation;
    return r;
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when a turned
// node sits under an unevenly scaled one.
Vec2 Node::lossy_scale() const {
    Vec2 s{m_scale.x, m_scale.y};
    for (const Node* n = m_parent; n; n = n->m_parent) {
        s.x *= n->m_scale.x;
        s.y *= n->m_scale.y;
    }
    return s;
}

Vec2 Node::world_to_local(Vec2 world_point) const { return world_matrix().inverse().apply(world_point); }
Vec2 Node::local_to_world(Vec2 local_point) const { return world_matrix().apply(local_point); }

bool Node::contains_world_point(Vec2 world_point) const {
    Affine m = world_matrix();
    // Without this check the all-zero inverse would map every point to the pivot, and a node
    // scaled to nothing would usually count as hit everywhere.
    if (m.determinant() == 0.0f)
        return false;
    return local_rect().contains(m.inverse().apply(world_point));
}

Component* Node::attach_component(std::unique_ptr<Component> component, bool call_created) {
    Component* raw = component.get();
    // The owner is set before the hooks, which may need the node. With call_created false,
    // m_created is left as it is and the caller has to run the hooks later.
    raw->m_node = this;
    m_components.push_back(std::move(component));
    hierarchy_changed();
    if (call_created) {
        raw->m_created = true;
        raw->on_created();
        raw->refresh_enabled_state();
    }
    return raw;
}

// Null or another node's component is ignored. The component stays in the list here; it is only
// marked and the current scene, if there is one, is told.
void Node::remove_component(Component* component) {
    if (!component || component->m_node != this)
        return;
    component->destroy();
    if (auto* scene = Scene::current())
        scene->note_destroy_pending();
}

void Node::destroy() {
    // A repeated call does nothing, so the scene is told once per node.
    if (m_destroy_pending)
        return;
    m_destroy_pending = true;
    if (auto* scene = Scene::current())
        scene->note_destroy_pending();
}

} // namespace engine
