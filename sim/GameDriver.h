// A bot's hands and eyes on the running game, the way the script runner reaches it: taps and
// drags on named nodes, texts and shown states read back, frames run at simulated time. It also
// watches the simulated ad network: it counts every video and interstitial that starts and closes
// each one once its close control is offered, as a player would.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/NodeRef.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace engine {
class Application;
class Node;
class ScriptRunner;
} // namespace engine

namespace sim {

class GameDriver {
public:
    GameDriver(engine::Application& app, engine::ScriptRunner& runner);

    // Forgets the nodes found so far (call after every boot).
    void forget_nodes() {
        m_nodes.clear();
        m_missing.clear();
    }

    engine::Node* find(const std::string& path);
    bool exists(const std::string& path) { return find(path) != nullptr; }
    // Active in the hierarchy with an effective alpha above 0.
    bool shown(const std::string& path);
    // Shown and fully faded in: a control that fades in takes presses only from then on. Some
    // controls fade in by their own colour (by_colour), others by a canvas group over a clear
    // hit area.
    bool ready(const std::string& path, bool by_colour = false);
    // The node's text (its own or the first below it); empty when it has none.
    std::string text(const std::string& path);

    // A press and a release at the node's centre, a frame after each. False when the node is not
    // shown (nothing is pressed then).
    bool tap(const std::string& path);
    // Presses at the node's centre, moves through the points (canvas units), `steps` frames a leg,
    // and releases at the last one.
    bool drag(const std::string& path, std::initializer_list<engine::Vec2> through, int steps);

    // Runs frames for that much simulated time.
    void wait(double seconds);
    // Runs frames until the node is shown (or hidden), at most max_seconds; true when reached.
    bool wait_shown(const std::string& path, double max_seconds);
    bool wait_hidden(const std::string& path, double max_seconds);

    bool ad_showing() const;

    // Simulated seconds run since the driver was made.
    double seconds() const { return m_seconds; }
    std::int64_t videos() const { return m_videos; }
    std::int64_t interstitials() const { return m_interstitials; }
    std::int64_t frames() const { return m_frames; }

    // The length of the long frames wait() runs while an ad is on screen, and always in coarse
    // mode (the loading screen); other frames are 1/60 s.
    void set_frame_time(double dt) { m_frame_time = dt; }
    double frame_time() const { return m_frame_time; }
    void set_coarse(bool on) { m_coarse = on; }

private:
    void frame(double dt);

    engine::Application& m_app;
    engine::ScriptRunner& m_runner;
    struct Found {
        engine::Node* node = nullptr;
        engine::NodeRef ref;
    };
    std::unordered_map<std::string, Found> m_nodes;
    // Paths that named nothing, with when to look again: most pop-ups are made only when first
    // shown, and searching the whole tree for each of them on every look is what would cost.
    struct Missing {
        double recheck;        // looked for again from then on
        std::uint64_t version; // Node::hierarchy_version() when it was last not found
    };
    std::unordered_map<std::string, Missing> m_missing;
    double m_frame_time = 1.0 / 60.0;
    bool m_coarse = false;
    double m_seconds = 0;
    std::int64_t m_frames = 0;
    std::int64_t m_videos = 0;
    std::int64_t m_interstitials = 0;
    bool m_was_showing = false;
    int m_shots = 0;      // PA_SIM_SHOTS=DIR: a screenshot after every tap (looking at the bot)
    bool m_trace = false; // PA_SIM_TRACE set: every tap, drag and ad on standard error
};

} // namespace sim
