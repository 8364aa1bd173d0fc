// Parked objects by name, first in first out. A parked object is inactive (not drawn, not
// simulated) and keeps its parent and position; the taker places it again.
#pragma once

#include "engine/core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace Plinko {

class PoolManager : public engine::Component {
public:
    std::vector<engine::Node*> pools; // the list looked up last
    std::map<std::string, std::vector<engine::Node*>> poolLists;

    // Parks the object. An object already parked is refused (logged), so it can never be taken
    // out twice.
    void Enter(engine::Node* obj);
    // A parked object of that name, active again; none when there is none.
    engine::Node* TakeOut(const std::string& name);

    bool IsParked(const engine::Node* obj) const;
    void on_destroyed() override;

private:
    void Forget(const engine::Node* obj);
};

} // namespace Plinko
