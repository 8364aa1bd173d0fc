/*
 * Keeps parked nodes in one list per node name, first in, first out: Enter switches a node off and
 * appends it, TakeOut removes the oldest and switches it on.
 */
#include "plinko/runtime/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace Plinko {

void PoolManager::Enter(engine::Node* obj) {
    if (!obj)
        return;
    if (IsParked(obj)) {
        engine::log_warning("PoolManager: '{}' is parked already; not parked twice", obj->name());
        return;
    }
    obj->set_active(false);
    pools = poolLists[obj->name()];
    pools.push_back(obj);
    // The list was edited as a copy in pools, so it must be written back.
    poolLists[obj->name()] = pools;
}

engine::Node* PoolManager::TakeOut(const std::string& name) {
    auto it = poolLists.find(name);
    if (it == poolLists.end() || it->second.empty())
        return nullptr;
    pools = it->second;
    engine::Node* obj = pools.front();
    pools.erase(pools.begin());
    it->second = pools;
    obj->set_active(true);
    return obj;
}

bool PoolManager::IsParked(const engine::Node* obj) const {
    // Searches only under the node's current name, so a parked node must not be renamed.
    auto it = poolLists.find(obj->name());
    return it != poolLists.end() && std::find(it->second.begin(), it->second.end(), obj) != it->second.end();
}

void PoolManager::on_destroyed() {
    pools.clear();
    poolLists.clear();
}

} // namespace Plinko
