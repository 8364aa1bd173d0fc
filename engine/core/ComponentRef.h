// A weak reference to a component: it reads none once the component has been destroyed, also
// when a new component has since been made at the same address (each component has a slot and a
// generation; the generation moves on when the component goes). Code that holds components across
// frames or across calls into game code (panel tables, pass snapshots, button targets) holds
// these instead of raw pointers.
//
// It converts to T* (none when gone), so `if (ref)`, `ref->x()` and passing it on read like a
// pointer; `ref->` on a gone component is misuse, as on a null pointer.
#pragma once

#include "engine/core/Component.h"

#include <cstddef>
#include <type_traits>

namespace engine {

template <typename T> class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(std::nullptr_t) {}
    ComponentRef(T* component) : m_ptr(component), m_id(component ? component->id() : ComponentId{}) {}
    template <typename U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    ComponentRef(const ComponentRef<U>& other) : ComponentRef(other.get()) {}

    // The component, or none once it has been destroyed (or for an empty reference).
    T* get() const { return m_ptr && Component::is_live(m_id) ? m_ptr : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    // True for a reference made to a component that no longer exists.
    bool expired() const { return m_ptr && !Component::is_live(m_id); }

private:
    T* m_ptr = nullptr;
    ComponentId m_id;
};

} // namespace engine
