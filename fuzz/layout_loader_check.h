// Layout templates: any JSON must be instantiated or rejected with its problems logged, with
// nothing left attached on rejection; a layout that is accepted must survive its first frames.
// Every engine and game component can be named, as in the shipped layouts.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "game/GameMain.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

inline std::optional<std::string> check_layout_loader(std::string_view input) {
    static bool registered = [] {
        engine::register_engine_components();
        game::register_components();
        return true;
    }();
    (void)registered;
    nlohmann::json layout = nlohmann::json::parse(input.begin(), input.end(), nullptr, false);
    if (layout.is_discarded())
        return std::nullopt;
    {
        engine::Scene scene;
        engine::Node* root = engine::resources().instantiate_layout(layout, scene.root(), "fuzz");
        if (!root && scene.root()->child_count() != 0)
            return std::string("a rejected layout left nodes attached");
        if (root && root->parent() != scene.root())
            return std::string("an accepted layout is not under its parent");
        for (int i = 0; i < 3; ++i)
            scene.step(1.0 / 60.0);
    }
    return std::nullopt;
}

} // namespace fuzz
