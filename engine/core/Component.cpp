#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <unordered_set>

namespace engine {

namespace {
std::unordered_set<const Component*>& live_components() {
    static std::unordered_set<const Component*> live;
    return live;
}
} // namespace

// The registry is filled by the constructor through this helper so that a component made on the
// stack or inside a container is known too.
struct ComponentRegistration {
    static void add(const Component* c) { live_components().insert(c); }
    static void remove(const Component* c) { live_components().erase(c); }
};

Component::Component() { ComponentRegistration::add(this); }

Component::~Component() {
    if (auto* scene = Scene::current())
        scene->routines().stop_all_of(this);
    ComponentRegistration::remove(this);
}

bool Component::is_alive(const Component* c) { return live_components().count(c) != 0; }

bool Component::is_active_and_enabled() const { return m_enabled && m_node && m_node->active_in_hierarchy(); }

void Component::run_created_hook() {
    if (m_created)
        return;
    m_created = true;
    on_created();
}

void Component::destroy() {
    if (m_destroy_pending)
        return;
    m_destroy_pending = true;
    if (auto* scene = Scene::current())
        scene->note_destroy_pending();
}

RoutineHandle Component::start_routine(Routine routine) {
    auto* scene = Scene::current();
    if (!scene) {
        log_error("start_routine: no scene is running");
        return {};
    }
    if (!m_node || !m_node->active_in_hierarchy()) {
        log_warning("Routine couldn't be started because the node '{}' is inactive",
                    m_node ? m_node->name() : std::string("(none)"));
        return {};
    }
    return scene->routines().start(this, std::move(routine));
}

void Component::stop_routine(const RoutineHandle& handle) {
    if (auto* scene = Scene::current())
        scene->routines().stop(handle);
}

void Component::stop_all_routines() {
    if (auto* scene = Scene::current())
        scene->routines().stop_all_of(this);
}

} // namespace engine
