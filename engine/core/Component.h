// Components: behaviour attached to a node. The engine calls their hooks:
//   on_created  - when added at run time, or when its template has been instantiated and every
//                 field of the template is set; before anything else of it runs
//   on_start    - once, before its first update, on the first frame its node is active
//   on_update   - every frame while its node is active in the hierarchy and it is enabled
//   on_enable   - when it becomes enabled and active in the hierarchy (after on_created, when its
//                 node or an ancestor is activated, when set_enabled(true))
//   on_disable  - when it stops being so (its node or an ancestor is deactivated, set_enabled(false),
//                 or it is destroyed while enabled, just before on_destroyed); routines stopped by a
//                 deactivation have already stopped, so this is where a component gives back what a
//                 routine held
//   on_destroyed - when it or its node is destroyed (its routines are stopped just before)
// and the application notifications (pause, focus, quit), which reach every component.
#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace engine {

class Node;
class FieldReader;

// A component's slot and the generation of its occupant; ComponentRef checks it.
struct ComponentId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0: no component
};

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* node() const { return m_node; }

    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    // Enabled and on a node that is active in the hierarchy.
    bool is_active_and_enabled() const;

    // Sets the fields named in a layout template; runs before on_created.
    virtual void load_fields(FieldReader& fields) { (void)fields; }

    virtual void on_created() {}
    virtual void on_start() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    // The frame stops calling a component whose class has no on_update of its own: this one
    // notes that it ran (an override must not call it).
    virtual void on_update(float dt) {
        (void)dt;
        m_updates = false;
    }
    virtual void on_destroyed() {}
    virtual void on_application_pause(bool paused) { (void)paused; }
    virtual void on_application_focus(bool focused) { (void)focused; }
    virtual void on_application_quit() {}
    // Physics contacts with another node's collider, delivered after the physics step (so the
    // world may be changed from here). Triggers are colliders marked is_trigger.
    virtual void on_collision_enter_2d(Node& other) { (void)other; }
    virtual void on_collision_exit_2d(Node& other) { (void)other; }
    virtual void on_trigger_enter_2d(Node& other) { (void)other; }
    virtual void on_trigger_exit_2d(Node& other) { (void)other; }

    // Starts a routine on this component: its first step runs now, inside this call. A routine
    // cannot start on a component whose node is inactive (a warning is logged and an empty handle
    // returned); routines stop when the node is deactivated or the component destroyed.
    RoutineHandle start_routine(Routine routine);
    void stop_routine(const RoutineHandle& handle);
    void stop_all_routines();

    bool started() const { return m_started; }
    bool created() const { return m_created; }
    // Runs on_created once; the template loader calls it after every field of the template is set.
    void run_created_hook();

    // This component's slot and generation; hold a ComponentRef rather than a raw pointer.
    ComponentId id() const { return m_id; }
    // True while the component with this id exists: false once it is destroyed, also after a new
    // component has taken its slot or its address.
    static bool is_live(ComponentId id);

    // Removes this component from its node at the end of the frame.
    void destroy();
    bool destroy_pending() const { return m_destroy_pending; }

private:
    friend class Node;
    friend class Scene;
    // Calls on_enable or on_disable when being enabled and active has changed since the last call.
    void refresh_enabled_state();
    // The on_disable owed before on_destroyed.
    void disable_for_destroy();

    Node* m_node = nullptr;
    ComponentId m_id;
    bool m_enabled = true;
    bool m_enable_notified = false;
    bool m_started = false;
    bool m_created = false;
    bool m_destroy_pending = false;
    bool m_updates = true; // false once the base on_update has run: nothing to call each frame
};

} // namespace engine
