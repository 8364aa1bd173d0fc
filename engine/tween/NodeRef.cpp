#include "engine/tween/NodeRef.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

// Lives exactly as long as the node's components do; references hold weak pointers to its token.
class NodeLifeToken : public Component {
public:
    std::shared_ptr<const bool> token = std::make_shared<const bool>(true);
};

} // namespace

NodeRef::NodeRef(Node* node) {
    if (!node)
        return;
    m_node = node;
    m_id = node->id();
    for (auto& c : node->components())
        if (auto* life = dynamic_cast<NodeLifeToken*>(c.get())) {
            m_alive = life->token;
            return;
        }
    // A node marked for destruction gets no token: its own destruction may be what is running
    // (an on_destroyed), and adding a component then would disturb the loop over its components.
    // Nothing started on it could show anyway; the reference is simply gone already.
    if (node->destroy_pending())
        return;
    auto* life = static_cast<NodeLifeToken*>(node->attach_component(std::make_unique<NodeLifeToken>(), true));
    m_alive = life->token;
}

} // namespace engine
