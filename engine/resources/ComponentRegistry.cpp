#include "engine/resources/ComponentRegistry.h"

#include "engine/core/Component.h"

#include <cassert>
#include <map>

namespace engine {

namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> map;
    return map;
}
} // namespace

void ComponentRegistry::add(std::string name, Factory factory) {
    assert(!name.empty() && "a component needs a name to be registered");
    assert(factory && "a component needs a factory to be registered");
    // Registering again replaces the factory: the game registers its classes at every boot,
    // and the runner's restart boots again in the same process.
    factories()[std::move(name)] = std::move(factory);
}

bool ComponentRegistry::has(std::string_view name) { return factories().find(name) != factories().end(); }

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    auto it = factories().find(name);
    if (it == factories().end())
        return nullptr;
    return it->second();
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    out.reserve(factories().size());
    for (const auto& [name, factory] : factories())
        out.push_back(name);
    return out;
}

} // namespace engine
