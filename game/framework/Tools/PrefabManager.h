// Ready objects by name: one from the pool, or a new one from the template
// "Prefabs/PlinkoNew/" + name. The name given is the object's name, which is its pool key.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace framework {

class PrefabManager : public engine::Component {
public:
    static constexpr const char* PrefabRoot = "Prefabs/PlinkoNew/";

    // None, with an error in the log, when no such template exists.
    engine::Node* New(const std::string& name);
};

} // namespace framework
