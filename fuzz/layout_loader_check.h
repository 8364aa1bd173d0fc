// Layout templates: any JSON must be instantiated or rejected with its problems logged, with
// nothing left attached on rejection; a layout that is accepted must survive its first frames.
// Every engine and game component can be named, as in the shipped layouts.
#pragma once

#include "engine/core/JsonText.h"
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
    // Read as the game reads its files: a number too large for a double is left out, not fatal.
    engine::JsonParse parsed = engine::parse_json(input);
    if (!parsed.ok)
        return std::nullopt;
    for (const auto& number : parsed.out_of_range)
        if (number.line < 1 || number.number.empty())
            return std::string("a number out of range reported without its place");
    nlohmann::json& layout = parsed.value;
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
