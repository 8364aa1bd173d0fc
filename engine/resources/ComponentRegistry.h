// Components that layouts can name register here by class name. Registration is explicit (a
// static library drops self-registering objects nobody references): the engine registers its UI
// controls in register_engine_components(), the game its own classes at boot.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void add(std::string name, Factory factory);
    template <typename T>
    static void add(std::string name) {
        add(std::move(name), [] { return std::make_unique<T>(); });
    }
    static bool has(std::string_view name);
    // None when the name is not registered.
    static std::unique_ptr<Component> create(std::string_view name);
    static std::vector<std::string> names();
};

// Registers the engine's own components (Image, Text, Button, CanvasGroup, Slider, ...).
void register_engine_components();

} // namespace engine
