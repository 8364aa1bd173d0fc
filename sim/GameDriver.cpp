/*
 * Drives a running game from outside by running its frames and sending pointer events to nodes
 * named by path. Lookups, taps, drags and waits all go through find(), which remembers both the
 * nodes it found and the paths that named nothing. Simulated time moves only in frame(), so taps,
 * drags and waits advance the same clock, and that clock also times the renewed searches for
 * missing paths. Because frame() also counts and closes ads, an ad that opens in the middle of a
 * tap or a wait is dealt with there.
 */
#include "sim/GameDriver.h"

#include "engine/ads/SimulatedAdSdk.h"
#include "engine/core/Node.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Graphic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {
constexpr double kTapFrame = 1.0 / 60.0;
// How often a wait for a node looks at the tree again.
constexpr double kPollSeconds = 0.1;
// A pop-up made on demand is found at most this late (it opens with an animation that long).
constexpr double kMissingRecheckSeconds = 0.2;
} // namespace

GameDriver::GameDriver(engine::Application& app, engine::ScriptRunner& runner)
    : m_app(app), m_runner(runner), m_trace(std::getenv("PA_SIM_TRACE") != nullptr) {}

// Looks in the found nodes first, then in the known misses, and searches the tree only when
// neither settles it. An entry whose ref no longer yields a node is dropped and the path is
// searched afresh.
engine::Node* GameDriver::find(const std::string& path) {
    auto it = m_nodes.find(path);
    if (it != m_nodes.end()) {
        if (it->second.ref.get())
            return it->second.node;
        m_nodes.erase(it);
    }
    auto missing = m_missing.find(path);
    if (missing != m_missing.end()) {
        if (m_seconds < missing->second.recheck)
            return nullptr;
        // A tree without a node added, moved, removed or renamed since the last look still has
        // nothing by that path.
        if (engine::Node::hierarchy_version() == missing->second.version) {
            // Only the time moves on; the stored version still matches the tree. A miss at 5.0 s
            // is looked at again from 5.2 s, and if nothing changed, next from 5.4 s.
            missing->second.recheck = m_seconds + kMissingRecheckSeconds;
            return nullptr;
        }
    }
    engine::Node* node = m_runner.resolve(path);
    if (node) {
        m_nodes.emplace(path, Found{node, engine::NodeRef(node)});
        if (missing != m_missing.end())
            m_missing.erase(missing);
    } else {
        m_missing[path] = Missing{m_seconds + kMissingRecheckSeconds, engine::Node::hierarchy_version()};
    }
    return node;
}

bool GameDriver::shown(const std::string& path) {
    engine::Node* n = find(path);
    return n && m_app.shown(n);
}

bool GameDriver::ready(const std::string& path, bool by_colour) {
    engine::Node* n = find(path);
    if (!n || !n->active_in_hierarchy() || m_app.effective_alpha(n) < 0.99f)
        return false;
    if (!by_colour)
        return true;
    const engine::Graphic* g = n->get_component<engine::Graphic>();
    // A node without a Graphic has no colour to wait for, so it counts as ready.
    return !g || (g->raycast_target() && g->color().a >= 0.99f);
}

std::string GameDriver::text(const std::string& path) {
    engine::Node* n = find(path);
    if (!n)
        return {};
    return m_app.text_of(n).value_or(std::string());
}

bool GameDriver::tap(const std::string& path) {
    engine::Node* n = find(path);
    if (!n || !m_app.shown(n))
        return false;
    if (m_trace)
        std::fprintf(stderr, "%10.2f tap %s\n", m_seconds, path.c_str());
    // The point is taken once, before any frame runs: the press may move or remove the node, and
    // the release must still land where the press did.
    engine::Vec2 p = m_app.canvas_center(n);
    m_app.pointer(engine::RunnerPointer::Down, p);
    frame(kTapFrame);
    m_app.pointer(engine::RunnerPointer::Up, p);
    frame(kTapFrame);
    if (const char* dir = std::getenv("PA_SIM_SHOTS")) {
        char name[64];
        std::snprintf(name, sizeof name, "/tap%05d.png", m_shots++);
        m_app.screenshot(std::string(dir) + name);
    }
    return true;
}

bool GameDriver::drag(const std::string& path, std::initializer_list<engine::Vec2> through, int steps) {
    engine::Node* n = find(path);
    if (!n || !m_app.shown(n))
        return false;
    if (m_trace)
        std::fprintf(stderr, "%10.2f drag %s\n", m_seconds, path.c_str());
    engine::Vec2 at = m_app.canvas_center(n);
    m_app.pointer(engine::RunnerPointer::Down, at);
    frame(kTapFrame);
    for (engine::Vec2 to : through) {
        // Counting from 1 makes the last move of a leg land exactly on its point: 4 steps give t =
        // 0.25, 0.5, 0.75 and 1.
        for (int s = 1; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            m_app.pointer(engine::RunnerPointer::Move, {at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t});
            frame(kTapFrame);
        }
        at = to;
    }
    m_app.pointer(engine::RunnerPointer::Up, at);
    frame(kTapFrame);
    return true;
}

void GameDriver::wait(double seconds) {
    // The small tolerance keeps rounding left over from the subtractions from running one more,
    // nearly empty frame.
    while (seconds > 1e-9) {
        // While a video or an interstitial covers the game nothing the player does counts, so
        // those frames may be long; the game's own animations keep 1/60 s frames (some outcomes
        // move with the frame length).
        const double step = m_coarse || ad_showing() ? m_frame_time : kTapFrame;
        // The last frame is cut to what remains: at 1/60 s frames, wait(0.02) runs one full frame
        // and one of about 0.0033 s.
        double dt = std::min(step, seconds);
        frame(dt);
        seconds -= dt;
    }
}

bool GameDriver::wait_shown(const std::string& path, double max_seconds) {
    // Looks before it waits, so a limit of 0 still gives one look. The limit is checked only
    // between polls: 0.25 s looks at 0, 0.1, 0.2 and 0.3.
    for (double t = 0;; t += kPollSeconds) {
        if (shown(path))
            return true;
        if (t >= max_seconds)
            return false;
        wait(kPollSeconds);
    }
}

// A path that names no node counts as hidden.
bool GameDriver::wait_hidden(const std::string& path, double max_seconds) {
    for (double t = 0;; t += kPollSeconds) {
        if (!shown(path))
            return true;
        if (t >= max_seconds)
            return false;
        wait(kPollSeconds);
    }
}

bool GameDriver::ad_showing() const {
    engine::SimulatedAdSdk* ads = m_app.ad_sdk();
    return ads && ads->is_showing();
}

void GameDriver::frame(double dt) {
    m_runner.run_frame(dt);
    m_seconds += dt;
    ++m_frames;
    engine::SimulatedAdSdk* ads = m_app.ad_sdk();
    const bool showing = ads && ads->is_showing();
    // Counts an ad only on the frame where it goes from not showing to showing, however many
    // frames it stays up.
    if (showing && !m_was_showing) {
        if (m_trace)
            std::fprintf(stderr, "%10.2f ad %s\n", m_seconds,
                         ads->showing_kind() == engine::AdKind::Rewarded ? "video" : "interstitial");
        if (ads->showing_kind() == engine::AdKind::Rewarded)
            ++m_videos;
        else
            ++m_interstitials;
    }
    m_was_showing = showing;
    // Closed as soon as the close control is offered (after the reward for a video).
    if (showing)
        ads->close_ad();
}

} // namespace sim
