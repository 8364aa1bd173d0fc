#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
Scene* g_current = nullptr;
// Every scene alive, oldest first: when the current one goes, the newest remaining one takes over.
std::vector<Scene*>& live_scenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}

// Game code must never take the frame down: an exception from a hook is logged and the frame goes on.
template <typename F>
void guarded(const char* what, const Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log_error("Uncaught exception in {} of a component on '{}': {}", what,
                  c && c->node() ? c->node()->name() : std::string("?"), e.what());
    } catch (...) {
        log_error("Uncaught exception in {} of a component on '{}'", what,
                  c && c->node() ? c->node()->name() : std::string("?"));
    }
}
} // namespace

Scene::Scene() : m_root(std::make_unique<Node>("SceneRoot")) {
    // The root spans the reference canvas so that anchors of top-level nodes mean something.
    m_root->set_size_delta({1080, 1920});
    live_scenes().push_back(this);
    g_current = this;
}

Scene::~Scene() {
    Scene* outer = g_current == this ? nullptr : g_current;
    g_current = this; // destructors of components reach for the scene's routines
    m_root.reset();
    m_routines.stop_everything();
    std::erase(live_scenes(), this);
    if (!outer && !live_scenes().empty())
        outer = live_scenes().back();
    g_current = outer;
}

Scene* Scene::current() { return g_current; }

void Scene::post(std::function<void()> task) {
    std::lock_guard lock(m_post_mutex);
    m_posted.push_back(std::move(task));
}

std::uint64_t Scene::add_hook(FramePhase phase, std::function<void(float)> hook, int order) {
    auto id = m_next_hook++;
    m_hooks.push_back({id, phase, order, std::move(hook)});
    std::stable_sort(m_hooks.begin(), m_hooks.end(), [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void Scene::remove_hook(std::uint64_t id) {
    for (auto& h : m_hooks)
        if (h.id == id)
            h.fn = nullptr; // removed after the pass, so a hook may remove itself
}

void Scene::run_hooks(FramePhase phase, float dt) {
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        if (m_hooks[i].phase != phase || !m_hooks[i].fn)
            continue;
        auto fn = m_hooks[i].fn; // a copy: the hook may add or remove hooks
        try {
            fn(dt);
        } catch (const std::exception& e) {
            log_error("Uncaught exception in a frame hook: {}", e.what());
        }
    }
    std::erase_if(m_hooks, [](const Hook& h) { return !h.fn; });
}

void Scene::collect(Node* node, std::vector<ComponentRef<Component>>& out) {
    if (!node->active_self())
        return;
    for (auto& c : node->components())
        out.push_back(c.get());
    for (auto& child : node->children())
        collect(child.get(), out);
}

void Scene::collect(Node* node, std::vector<Listed>& out) {
    if (!node->active_self())
        return;
    for (auto& c : node->components())
        out.push_back({c.get(), c->id()});
    for (auto& child : node->children())
        collect(child.get(), out);
}

void Scene::step(double real_dt) {
    g_current = this;
    ++m_frames;
    Time::instance().begin_frame(real_dt);
    LocalClock::instance().tick(real_dt);
    const float dt = Time::instance().delta_time();

    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(m_post_mutex);
        posted.swap(m_posted);
    }
    for (auto& task : posted) {
        try {
            task();
        } catch (const std::exception& e) {
            log_error("Uncaught exception in a posted task: {}", e.what());
        }
    }

    run_hooks(FramePhase::Input, dt);
    run_hooks(FramePhase::Physics, dt);

    // The list of the last frame serves while no node has been added, moved, removed, switched
    // on or off and no component added or removed since. While that holds, every listed
    // component still exists and its node is active in the hierarchy (the list holds only those),
    // so only its own flags need a look; once a hook changes the tree, each is checked in full.
    // (Taken out of the scene while in use: a hook that runs a frame of its own gathers its own.)
    std::vector<Listed> components = std::move(m_listed);
    const std::uint64_t listed = Node::hierarchy_version();
    if (m_listed_version != listed || components.empty()) {
        components.clear();
        collect(m_root.get(), components);
        m_listed_version = listed;
    }
    auto usable = [listed](const Listed& l) -> Component* {
        if (Node::hierarchy_version() == listed)
            return l.component->m_enabled ? l.component : nullptr;
        return Component::is_live(l.id) && l.component->is_active_and_enabled() ? l.component : nullptr;
    };
    for (const Listed& l : components) {
        if (Node::hierarchy_version() == listed && l.component->m_started)
            continue; // started already (a started component never starts again)
        Component* c = usable(l);
        if (!c || c->m_started || c->destroy_pending())
            continue;
        c->m_started = true;
        guarded("on_start", c, [&] { c->on_start(); });
    }
    for (const Listed& l : components) {
        Component* c = usable(l);
        if (!c || !c->m_updates || !c->m_started || c->destroy_pending())
            continue;
        guarded("on_update", c, [&] { c->on_update(dt); });
    }
    m_listed = std::move(components);

    m_routines.resume_all(Time::instance().time(), Time::instance().unscaled_time());
    run_hooks(FramePhase::Late, dt);
    flush_destroyed();
    run_hooks(FramePhase::Render, dt);
}

void Scene::flush_node(Node* node) {
    // Children first, so that a node destroyed with its parent is handled once, with the parent.
    auto& children = node->m_children;
    for (std::size_t i = 0; i < children.size();) {
        Node* child = children[i].get();
        if (child->m_destroy_pending) {
            auto owned = std::move(children[i]);
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            Node::hierarchy_changed();
            owned->m_parent = nullptr;
            owned.reset(); // its destructor stops routines and calls on_destroyed
            continue;
        }
        flush_node(child);
        ++i;
    }
    auto& comps = node->m_components;
    for (std::size_t i = 0; i < comps.size();) {
        if (comps[i]->destroy_pending()) {
            auto owned = std::move(comps[i]);
            comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(i));
            Node::hierarchy_changed();
            owned->stop_all_routines();
            owned->disable_for_destroy();
            if (owned->m_created)
                guarded("on_destroyed", owned.get(), [&] { owned->on_destroyed(); });
            continue;
        }
        ++i;
    }
}

void Scene::flush_destroyed() {
    // Destruction can mark more nodes (an on_destroyed that destroys another); repeat until quiet.
    for (int round = 0; round < 8 && m_destroy_pending > 0; ++round) {
        m_destroy_pending = 0;
        flush_node(m_root.get());
    }
}

template <typename F>
void Scene::broadcast(F&& f) {
    std::vector<ComponentRef<Component>> components;
    collect(m_root.get(), components);
    for (Component* c : components)
        if (c && c->is_active_and_enabled())
            f(c);
}

void Scene::send_pause(bool paused) {
    broadcast([&](Component* c) { guarded("on_application_pause", c, [&] { c->on_application_pause(paused); }); });
}

void Scene::send_focus(bool focused) {
    broadcast([&](Component* c) { guarded("on_application_focus", c, [&] { c->on_application_focus(focused); }); });
}

void Scene::send_quit() {
    broadcast([&](Component* c) { guarded("on_application_quit", c, [&] { c->on_application_quit(); }); });
}

std::uint64_t Scene::add_back_listener(std::function<bool()> listener) {
    const std::uint64_t id = m_next_hook++;
    m_back_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Scene::remove_back_listener(std::uint64_t id) {
    std::erase_if(m_back_listeners, [id](const auto& l) { return l.first == id; });
}

bool Scene::send_back() {
    // A copy: a listener may close a pop-up whose teardown removes listeners.
    auto listeners = m_back_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        bool handled = false;
        try {
            handled = it->second && it->second();
        } catch (const std::exception& e) {
            log_error("Uncaught exception in a back-key listener: {}", e.what());
        }
        if (handled)
            return true;
    }
    return false;
}

void Scene::clear() {
    g_current = this;
    while (m_root->child_count() > 0) {
        auto owned = std::move(m_root->m_children.back());
        m_root->m_children.pop_back();
        Node::hierarchy_changed();
        owned->m_parent = nullptr;
        owned.reset();
    }
    m_routines.stop_everything();
    m_destroy_pending = 0;
}

} // namespace engine
