#include "framework/Tools/PrefabManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "framework/Instance/Inst.h"
#include "plinko/runtime/PoolManager.h"

namespace framework {

engine::Node* PrefabManager::New(const std::string& name) {
    if (auto* pool = Inst<Plinko::PoolManager>::Instance())
        if (engine::Node* parked = pool->TakeOut(name))
            return parked;
    const std::string path = PrefabRoot + name;
    if (!engine::resources().load_json(path)) {
        engine::log_error("没有{}预制体！！！", name);
        return nullptr;
    }
    // Made under the object that carries this manager; the caller moves it where it belongs.
    engine::Node* made = engine::resources().instantiate(path, node());
    if (!made) {
        engine::log_error("没有{}预制体！！！", name);
        return nullptr;
    }
    made->set_name(name);
    return made;
}

} // namespace framework
