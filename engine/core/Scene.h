// The scene: the root of the node tree and the frame loop that drives it.
//
// One frame (Scene::step) runs, in this order:
//   1. time advances (Time, LocalClock)
//   2. tasks posted from other threads or earlier in the frame run (HTTP answers, SDK notifications)
//   3. hooks of the Input phase (pointer events), then of the Physics phase
//   4. on_start of every component that has not started yet (hierarchy order)
//   5. on_update of every active, enabled component (hierarchy order; components added during
//      this pass first update next frame)
//   6. routines whose wait is over, in the order they were started
//   7. hooks of the Late phase (tweens, animations)
//   8. nodes and components marked for destruction are destroyed
//   9. hooks of the Render phase
#pragma once

#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// One frame: posted tasks, Input hooks, Physics hooks, on_start, on_update, routines, Late hooks,
// the destruction of marked nodes and components, Render hooks.
enum class FramePhase { Input, Physics, Late, Render };

// Where a hook runs inside its phase: lower first, equal orders in the order they were added.
inline constexpr int kHookOrderDefault = 0;
// Sounds move on by the frame's time before anything of the frame can start one.
inline constexpr int kHookOrderAudioClock = -100;
// The simulated ad network answers before the tweens of the frame move.
inline constexpr int kHookOrderAdSimulation = -50;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that is running (the most recently created one that still exists).
    static Scene* current();

    Node* root() { return m_root.get(); }
    RoutineScheduler& routines() { return m_routines; }

    // Runs one frame with the given real time step.
    void step(double real_dt);
    std::uint64_t frames_run() const { return m_frames; }

    // Thread-safe: runs the task on the main thread at the start of the next frame.
    void post(std::function<void()> task);

    std::uint64_t add_hook(FramePhase phase, std::function<void(float)> hook, int order = kHookOrderDefault);
    void remove_hook(std::uint64_t id);

    // Application notifications, delivered to every component in hierarchy order.
    void send_pause(bool paused);
    void send_focus(bool focused);
    void send_quit();

    // The back key (Android's back button, Escape on a desktop). Listeners are asked newest first
    // until one returns true (it handled the key); a key nobody handles does nothing.
    std::uint64_t add_back_listener(std::function<bool()> listener);
    void remove_back_listener(std::uint64_t id);
    // True when a listener handled it.
    bool send_back();

    // Destroys the marked nodes and components now (normally done at the end of each frame).
    void flush_destroyed();
    // Destroys every node and stops every routine; the scene is empty afterwards.
    void clear();

    // Called by Node::destroy and Component::destroy: the end of this frame has work to do.
    void note_destroy_pending() { ++m_destroy_pending; }

private:
    void collect(Node* node, std::vector<ComponentRef<Component>>& out);
    // A component of the frame's list and its id (to tell whether it still exists).
    struct Listed {
        Component* component;
        ComponentId id;
    };
    void collect(Node* node, std::vector<Listed>& out);
    void flush_node(Node* node);
    void run_hooks(FramePhase phase, float dt);
    template <typename F>
    void broadcast(F&& f);

    std::unique_ptr<Node> m_root;
    RoutineScheduler m_routines;
    std::size_t m_destroy_pending = 0;
    std::mutex m_post_mutex;
    std::vector<std::function<void()>> m_posted;
    struct Hook {
        std::uint64_t id;
        FramePhase phase;
        int order;
        std::function<void(float)> fn;
    };
    std::vector<Hook> m_hooks;
    std::uint64_t m_next_hook = 1;
    std::vector<std::pair<std::uint64_t, std::function<bool()>>> m_back_listeners;
    std::uint64_t m_frames = 0;
    // The components of the active tree in hierarchy order, as of Node::hierarchy_version()
    // m_listed_version; gathered again only when the tree has changed since.
    std::vector<Listed> m_listed;
    std::uint64_t m_listed_version = 0;
};

} // namespace engine
