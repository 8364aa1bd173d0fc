// One component of type T on the scene object "Game", made on first use. A restart builds a new
// scene, so the holder checks that what it remembers is still on the current scene's "Game" and
// looks again when it is not.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <map>
#include <string>
#include <typeinfo>

namespace framework {

template <typename T>
class Inst {
public:
    static inline engine::Node* game = nullptr;
    static inline T* _instance = nullptr;
    static inline std::map<std::string, T*> _instances;

    // None only when no scene runs.
    static T* Instance() {
        engine::Scene* scene = engine::Scene::current();
        if (!scene)
            return nullptr;
        engine::Node* root = scene->root();
        engine::Node* found = root->find_child("Game");
        if (!found)
            found = root->find_descendant("Game");
        const std::string key = TypeName();
        if (found) {
            // Still ours when the "Game" of this scene carries it.
            if (T* t = found->get_component<T>()) {
                game = found;
                _instance = t;
                _instances[key] = t;
                return t;
            }
        } else {
            found = root->create_child("Game");
        }
        game = found;
        _instance = found->add_component<T>();
        _instances[key] = _instance;
        return _instance;
    }

private:
    static std::string TypeName() {
        std::string name = typeid(T).name();
        // The class name without its namespaces, as the registry key.
        auto colon = name.find_last_of(":");
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }
};

} // namespace framework
