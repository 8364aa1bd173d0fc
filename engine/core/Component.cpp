#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <vector>

namespace engine {

namespace {

// One generation per slot; a slot's generation moves on when its component goes, so every id
// handed out for the old occupant stops matching. Freed slots are taken again, newest first.
// Components live on the main thread.
struct ComponentSlots {
    std::vector<std::uint32_t> generations{0}; // slot 0 is never used: the empty id
    std::vector<std::uint32_t> free;

    ComponentId take() {
        if (!free.empty()) {
            std::uint32_t slot = free.back();
            free.pop_back();
            return {slot, generations[slot]};
        }
        generations.push_back(1);
        return {static_cast<std::uint32_t>(generations.size() - 1), 1};
    }
    void give_back(ComponentId id) {
        std::uint32_t& generation = generations[id.slot];
        if (++generation == 0)
            generation = 1; // after four billion occupants; 0 stays the empty id
        free.push_back(id.slot);
    }
};

// Never destroyed: components held by statics may go after it otherwise.
ComponentSlots& slots() {
    static ComponentSlots* s = new ComponentSlots;
    return *s;
}

} // namespace

Component::Component() : m_id(slots().take()) {}

Component::~Component() {
    if (auto* scene = Scene::current())
        scene->routines().stop_all_of(this);
    slots().give_back(m_id);
}

bool Component::is_live(ComponentId id) {
    const ComponentSlots& s = slots();
    return id.generation != 0 && id.slot < s.generations.size() && s.generations[id.slot] == id.generation;
}

void Component::set_enabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    refresh_enabled_state();
}

void Component::refresh_enabled_state() {
    const bool should = m_created && !m_destroy_pending && is_active_and_enabled();
    if (should == m_enable_notified)
        return;
    m_enable_notified = should; // first, so that a hook that changes activity again is not called twice
    if (should)
        on_enable();
    else
        on_disable();
}

void Component::disable_for_destroy() {
    if (!m_enable_notified)
        return;
    m_enable_notified = false;
    on_disable();
}

bool Component::is_active_and_enabled() const { return m_enabled && m_node && m_node->active_in_hierarchy(); }

void Component::run_created_hook() {
    if (m_created)
        return;
    m_created = true;
    on_created();
    refresh_enabled_state();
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
