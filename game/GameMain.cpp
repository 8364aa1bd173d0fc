#include "game/GameMain.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"

namespace game {

void register_components() {}

bool boot_start_scene(engine::Scene& scene) {
    engine::Node* root = engine::resources().instantiate(kStartScenePath, scene.root());
    if (!root) {
        engine::log_error("boot: the start scene '{}' could not be built", kStartScenePath);
        return false;
    }
    return true;
}

} // namespace game
