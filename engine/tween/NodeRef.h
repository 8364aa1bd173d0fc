// A weak reference to a node: it answers none once the node has been destroyed, so code that
// outlives the nodes it works on (tweens, a pager's pages) can never touch freed memory.
//
// The first reference to a node leaves a small token component on it; the token dies with the
// node's components, and every reference to the node sees that. A first reference to a node
// already marked for destruction is born expired. Do not take the first reference to a node from
// an on_destroyed of one of its components when it goes with its parent or a cleared scene.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Node;

class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Node* node);

    // The node, or none once it has been destroyed (or when the reference is empty). A node that
    // is only marked for destruction is still there until the end of the frame.
    Node* get() const { return m_alive.expired() ? nullptr : m_node; }
    explicit operator bool() const { return get() != nullptr; }
    // True for a reference that was made to a node that no longer exists.
    bool expired() const { return m_node && m_alive.expired(); }
    // The node's id, also after it is gone (0 for an empty reference).
    std::uint64_t id() const { return m_id; }

private:
    Node* m_node = nullptr;
    std::weak_ptr<const bool> m_alive;
    std::uint64_t m_id = 0;
};

} // namespace engine
