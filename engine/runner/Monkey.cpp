/*
 * Plays a running game at random from a seed and looks for broken rules after each action. The
 * script command either starts such a run or performs one step of it, which is how a written
 * replay repeats what happened. A run draws an action, carries it out through script lines,
 * pointer events or a restart, then reads the new log lines and asks the game's invariants. The
 * runner's history is shared by all of this: it gathers what was done, and at the first broken
 * rule it is written out as a replay script. The game must be booted before the command is used.
 */
#include "engine/runner/Monkey.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/runner/MonkeyInvariants.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runner/SessionRecorder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiQueries.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>

namespace engine {

namespace {

// Log lines that mean an exception escaped game code somewhere in a frame.
constexpr const char* kEscapedException[] = {"Uncaught exception", "Routine stopped by"};

// The whole text must be digits: "12x" stops short of the end, "-3" fails the sign test, and a
// number too large for 64 bits sets the error code.
bool parse_count(const std::string& s, std::int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// Covers the full unsigned 64-bit range. For an unsigned target from_chars takes no minus sign, so
// "-1" is refused rather than wrapped.
bool parse_seed(const std::string& s, std::uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Unlike the two above, this takes fractions and a sign. The finite test refuses "inf" and "nan",
// which strtod accepts, and numbers that overflow to infinity.
bool parse_coordinate(const std::string& s, float& out) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v))
        return false;
    out = static_cast<float>(v);
    return true;
}

// Canvas points are written with one decimal: the monkey taps the point as written, so a replay
// taps exactly the same place.
Vec2 written_point(Vec2 p) {
    // For example 123.456 becomes 1234.56, rounds to 1235 and gives 123.5.
    return {std::round(p.x * 10.0f) / 10.0f, std::round(p.y * 10.0f) / 10.0f};
}

// Prints the same single decimal that written_point rounds to, so the text in a script and the
// point tapped agree.
std::string point_text(Vec2 p) { return fmt::format("{:.1f} {:.1f}", p.x, p.y); }

// Climbs to the root and joins the names from the top down. The root is left out because it has no
// parent: Root, Menu, Play gives "Menu/Play". For the root itself the chain is empty and its own
// name is used.
std::string path_of(const Node* node) {
    std::vector<const Node*> chain;
    for (const Node* n = node; n && n->parent(); n = n->parent())
        chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += (out.empty() ? "" : "/") + (*it)->name();
    return out.empty() ? node->name() : out;
}

// The type is part of the text because 1 stored as an int and 1 stored as a float compare as
// different in restart.
std::string describe(const StoredValue& v) {
    if (auto* i = std::get_if<int>(&v))
        return fmt::format("{} (int)", *i);
    if (auto* f = std::get_if<float>(&v))
        return fmt::format("{} (float)", *f);
    return fmt::format("\"{}\" (text)", std::get<std::string>(v));
}

// The right and bottom edges lie outside, so valid x runs from 0 up to but not including the
// width.
bool inside_canvas(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x < kCanvasWidth && p.y < kCanvasHeight; }

// Walks the tree depth first and drops everything below an inactive node. Only conditions of the
// handler itself are checked here; visibility and covering are left to reachable_controls. The
// order of the tree decides the order of the list, and thereby which control a random index picks.
void collect_handlers(Node* node, std::vector<PointerHandler*>& out) {
    if (!node->active_self())
        return;
    for (auto& c : node->components()) {
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (h && h->enabled() && !h->destroy_pending() &&
            (h->handles(PointerEventType::Click) || h->handles(PointerEventType::Down)))
            out.push_back(h);
    }
    for (auto& child : node->children())
        collect_handlers(child.get(), out);
}

} // namespace

Monkey::Monkey(ScriptRunner& runner, MonkeyDef def) : m_runner(runner), m_def(std::move(def)) {}

// Starts at the node hit_test finds and climbs until some node has a live handler for the event,
// so a tap on a label inside a button finds the button.
PointerHandler* Monkey::handler_at(Scene& scene, Vec2 canvas_point, bool click) {
    const PointerEventType type = click ? PointerEventType::Click : PointerEventType::Down;
    for (Node* n = hit_test(scene, canvas_point); n; n = n->parent()) {
        for (auto& c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!h || !h->enabled() || h->destroy_pending() || !h->handles(type))
                continue;
            // The first matching handler decides. When its node is not interactable the answer is
            // null, and the climb does not go on to a handler further up.
            return is_interactable_in_hierarchy(n) ? h : nullptr;
        }
    }
    return nullptr;
}

// Narrows the collected handlers to those a tap on their centre would really reach. act picks its
// targets from this list.
std::vector<PointerHandler*> Monkey::reachable_controls(Scene& scene) {
    std::vector<PointerHandler*> all;
    collect_handlers(scene.root(), all);
    std::vector<PointerHandler*> out;
    for (PointerHandler* h : all) {
        Node* n = h->node();
        if (effective_alpha(n) <= 0 || !is_interactable_in_hierarchy(n))
            continue;
        if (auto* b = dynamic_cast<Button*>(h); b && !b->interactable())
            continue;
        // The rounded centre is tested, not the exact one, because act taps the rounded point.
        Vec2 at = written_point(canvas_center(n));
        if (!inside_canvas(at))
            continue;
        // Asking what lies at the point must lead back to this handler; a control covered by
        // something else finds a different one and is left out. Handlers without clicks are looked
        // up by Down instead.
        if (handler_at(scene, at, h->handles(PointerEventType::Click)) == h)
            out.push_back(h);
    }
    return out;
}

// Both ends are included and lo must not exceed hi. The standard does not fix how its
// distributions turn generator output into values, so one seed may give different draws with
// another standard library; a replay script holds the actions themselves and does not depend on
// this.
int Monkey::rand_int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

double Monkey::rand_real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }

// Spreads draws evenly over orders of magnitude instead of over the range. From 1 to 14400, half
// of them fall below 120, the square root of the product. lo must be above 0 for the logarithm.
double Monkey::log_uniform(double lo, double hi) { return std::exp(rand_real(std::log(lo), std::log(hi))); }

// Words are matched by name and count together. Anything not recognised, such as "tap" with one
// number, falls through to the action count and ends in the usage message.
int Monkey::command(const ScriptLine& script_line) {
    const auto& w = script_line.words;
    auto usage = [&] {
        return m_runner.malformed(script_line, "monkey needs N [SEED], check, tap X Y, restart, expect-marker N "
                                               "or expect-answered X Y");
    };
    if (w.size() < 2)
        return usage();
    if (!m_runner.host().booted())
        return m_runner.malformed(script_line, "the game is not running (use boot first)");
    const std::string& sub = w[1].text;
    // Turns the optional message of a step into the command's exit code: none gives 0, a message
    // goes through the runner's fail.
    auto fail = [&](const std::optional<std::string>& broken) {
        return broken ? m_runner.fail(script_line, *broken) : 0;
    };
    if (sub == "check" && w.size() == 2) {
        m_log_cursor = 0; // the whole log since boot
        return fail(check_now());
    }
    if (sub == "tap" && w.size() == 4) {
        Vec2 p;
        if (!parse_coordinate(w[2].text, p.x) || !parse_coordinate(w[3].text, p.y))
            return m_runner.malformed(script_line, "monkey tap needs two numbers X Y");
        return fail(tap(p));
    }
    if (sub == "restart" && w.size() == 2)
        return fail(restart());
    if (sub == "expect-answered" && w.size() == 4) {
        Vec2 p;
        if (!parse_coordinate(w[2].text, p.x) || !parse_coordinate(w[3].text, p.y))
            return m_runner.malformed(script_line, "monkey expect-answered needs two numbers X Y");
        return fail(expect_answered(p));
    }
    // Checks a lower bound: with 3 wanted, a stored 5 passes, while 2, an absent key or a value
    // that is not an int fails. A wanted 0 passes whatever is stored.
    if (sub == "expect-marker" && w.size() == 3) {
        std::int64_t want = 0;
        if (!parse_count(w[2].text, want))
            return m_runner.malformed(script_line, "monkey expect-marker needs a whole number");
        auto stored = m_runner.host().store_get(kMarkerKey);
        const int* value = stored ? std::get_if<int>(&*stored) : nullptr;
        if (want > 0 && (!value || *value < want))
            return m_runner.fail(script_line, stored ? describe(*stored) : "absent");
        return 0;
    }
    std::int64_t count = 0;
    if (!parse_count(sub, count) || w.size() > 3)
        return usage();
    std::uint64_t seed = 0;
    if (w.size() == 3) {
        if (!parse_seed(w[2].text, seed))
            return m_runner.malformed(script_line, "the monkey's seed must be a whole number");
    } else {
        // random_device yields 32 bits a call, so two calls fill the 64-bit seed. run prints it,
        // which lets the same run be asked for again.
        std::random_device rd;
        seed = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }
    // The run replaces its own line in the history by the actions it takes, so that a later
    // replay of the history does exactly what happened.
    auto& history = m_runner.history();
    if (!history.empty())
        history.pop_back();
    return run(count, seed);
}

// Draws one number below the sum of the weights and walks the table, subtracting as it goes. With
// 450, TapControl's 440 leaves 10, which is below 30, so DoubleTap is taken.
Monkey::Action Monkey::pick_action() {
    struct Weighted {
        Action action;
        int weight;
    };
    // The weights add up to 1000, so each is a chance in thousandths: 440 means 44 percent of the
    // actions. The order matters as well, since moving a row changes what a given seed plays.
    static const Weighted table[] = {
        {Action::TapControl, 440}, {Action::DoubleTap, 30}, {Action::TapAnywhere, 70}, {Action::Swipe, 60},
        {Action::Wait, 200},       {Action::Background, 30}, {Action::FocusBlip, 20}, {Action::Restart, 15},
        {Action::ClockForward, 40}, {Action::ClockBack, 15}, {Action::AdMode, 50},   {Action::Marker, 30},
    };
    int total = 0;
    for (auto& t : table)
        total += t.weight;
    int r = rand_int(0, total - 1);
    for (auto& t : table) {
        if (r < t.weight)
            return t.action;
        r -= t.weight;
    }
    return Action::Wait;
}

// Returns 0 when all actions passed and 1 through report at the first broken rule. An action count
// of 0 still makes the opening check.
int Monkey::run(std::int64_t count, std::uint64_t seed) {
    m_seed = seed;
    m_rng.seed(seed);
    m_reached.clear();
    m_ads = m_runner.has_command("ads");
    // Log lines from before the run are not searched, so an earlier exception is not blamed on an
    // action.
    m_log_cursor = m_runner.log_lines().size();
    // Numbering goes on from the stored marker, so a new run on an old store saves higher numbers
    // than the ones before it.
    if (auto stored = m_runner.host().store_get(kMarkerKey))
        if (auto* v = std::get_if<int>(&*stored))
            m_marker = std::max(m_marker, *v);
    if (m_def.invariants && m_runner.host().scene())
        m_def.invariants->on_boot(*m_runner.host().scene());
    m_runner.out() << "monkey: seed " << seed << ", " << count << " actions\n" << std::flush;

    // The rules must already hold before the first action, or the first one would be blamed.
    if (auto broken = check_now())
        return report(0, "before the first action", *broken);

    // With a journal the history gets each action as a recording writes it (frames, pointer
    // events, ad outcomes...), so that its replay is read like any other recording; without one,
    // the lines the actions ran.
    auto& history = m_runner.history();
    m_journal = m_runner.host().start_journal();
    // Cuts the history back to the given length and appends the journal's text line by line,
    // dropping blank lines. With 10 as the length and "a\n\nb" as the text, the history ends with
    // 12 entries.
    auto journal_into_history = [&](std::size_t from, std::string lines) {
        history.resize(from);
        std::size_t start = 0;
        while (start < lines.size()) {
            auto end = lines.find('\n', start);
            if (end == std::string::npos)
                end = lines.size();
            if (end > start)
                history.push_back(lines.substr(start, end - start));
            start = end + 1;
        }
    };
    // What the journal holds at its start goes in before the first action, so it is not mixed into
    // that action's lines.
    if (m_journal)
        journal_into_history(history.size(), m_runner.host().take_journal());

    std::map<Action, std::int64_t> done;
    const auto started = std::chrono::steady_clock::now();
    for (std::int64_t i = 1; i <= count; ++i) {
        report_marker();
        Action action = pick_action();
        std::string what;
        std::optional<std::string> broken;
        // Marks where this action's own lines begin; with a journal they are cut off again and
        // replaced by what was recorded.
        const std::size_t history_before = history.size();
        // Both belong to a single action and would otherwise carry over into the replay of a later
        // one.
        m_unanswered.reset();
        m_restart_broke = false;
        // An exception is turned into a broken rule instead of ending the program, so the replay
        // still gets written.
        try {
            broken = act(action, what);
            if (!broken)
                broken = check_now();
        } catch (const std::exception& e) {
            broken = fmt::format("an exception escaped the frame: {}", e.what());
        } catch (...) {
            broken = "an unknown exception escaped the frame";
        }
        if (m_journal) {
            // Replaying the recorded shutdown and boot would not compare the store, so this action
            // is kept as one "monkey restart" line, which runs the comparison again.
            if (broken && m_restart_broke) {
                // The restart's own step checks the store it finds; no frame runs in it.
                m_runner.host().take_journal();
                history.resize(history_before);
                history.push_back("monkey restart");
            } else {
                journal_into_history(history_before, m_runner.host().take_journal());
            }
        }
        if (broken) {
            if (m_journal)
                m_runner.host().stop_journal();
            // write_replay needs to know that the history came from a journal, but the journal
            // itself is over, so the fact moves to a second flag.
            m_journal_written = m_journal;
            m_journal = false;
            return report(i, what, *broken);
        }
        ++done[action];
    }
    // Lines recorded after the last action are kept too, and the journal is closed.
    if (m_journal)
        journal_into_history(history.size(), m_runner.host().stop_journal());
    m_journal = false;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    m_runner.out() << fmt::format("monkey: {} actions, seed {}, nothing broken; {:.1f} s, {:.0f} actions/s "
                                  "({} control taps on {} different controls, {} restarts, {} ad mode switches)\n",
                                  count, seed, seconds, seconds > 0 ? static_cast<double>(count) / seconds : 0.0,
                                  done[Action::TapControl] + done[Action::DoubleTap], m_reached.size(),
                                  done[Action::Restart], done[Action::AdMode])
                   << std::flush;
    if (std::getenv("PA_MONKEY_LIST_CONTROLS"))
        for (const auto& name : m_reached)
            m_runner.out() << "monkey: reached " << name << "\n";
    return 0;
}

// Runs one script line and turns a non-zero result into a message, so that act can stop at the
// first line that fails.
std::optional<std::string> Monkey::line(const std::string& text) {
    int rc = m_runner.run_line_text(text);
    if (rc != 0)
        return fmt::format("the runner could not run '{}' (exit {})", text, rc);
    return std::nullopt;
}

// Performs one action and describes it in what. The description is set before the game is driven,
// so it is there for the report even when the action throws.
std::optional<std::string> Monkey::act(Action action, std::string& what) {
    RunnerHost& host = m_runner.host();
    Scene* scene = host.scene();
    if (!scene)
        return std::string("the game is not running");
    // The upper bound is one below the canvas size, so rounding to one decimal cannot push the
    // point over the edge.
    auto random_point = [&] {
        return written_point({static_cast<float>(rand_real(0, kCanvasWidth - 1)),
                              static_cast<float>(rand_real(0, kCanvasHeight - 1))});
    };
    // tap drives the pointer directly and not through a script line, so the matching line is put
    // into the history here, before the tap, in case the tap throws.
    auto recorded_tap = [&](Vec2 p) {
        m_runner.history().push_back("monkey tap " + point_text(p));
        return tap(p);
    };
    switch (action) {
    case Action::TapControl:
    case Action::DoubleTap: {
        auto controls = reachable_controls(*scene);
        // A screen without reachable controls still gets a tap, at a random point.
        if (controls.empty()) {
            Vec2 p = random_point();
            what = "tap " + point_text(p) + " (no control to reach)";
            return recorded_tap(p);
        }
        PointerHandler* h = controls[static_cast<std::size_t>(rand_int(0, static_cast<int>(controls.size()) - 1))];
        Vec2 p = written_point(canvas_center(h->node()));
        m_reached.insert(path_of(h->node()));
        what = "tap " + point_text(p) + " on " + path_of(h->node());
        if (action == Action::TapControl)
            return recorded_tap(p);
        what = "double " + what;
        // The second tap goes to the same point and does not use h again, because the first one
        // may have destroyed the control or changed the screen.
        if (auto broken = recorded_tap(p))
            return broken;
        // Up to three extra frames between the taps. A gap of 0 runs no line, though each tap
        // already takes two frames of its own.
        if (int gap = rand_int(0, 3); gap > 0)
            if (auto broken = line(fmt::format("frames {}", gap)))
                return broken;
        return recorded_tap(p);
    }
    case Action::TapAnywhere: {
        Vec2 p = random_point();
        what = "tap " + point_text(p);
        return recorded_tap(p);
    }
    case Action::Swipe: {
        Vec2 from = random_point();
        double angle = rand_real(0, 6.283185307179586);
        double length = rand_real(40, 900);
        // A swipe aimed past the edge ends on it, so the real distance can be shorter than the 40
        // to 900 drawn.
        Vec2 to = written_point({std::clamp(from.x + static_cast<float>(std::cos(angle) * length), 0.0f, kCanvasWidth - 1),
                                 std::clamp(from.y + static_cast<float>(std::sin(angle) * length), 0.0f, kCanvasHeight - 1)});
        int steps = rand_int(2, 10);
        what = "swipe " + point_text(from) + " to " + point_text(to);
        if (auto broken = line("touch down " + point_text(from)))
            return broken;
        // With 4 steps t takes 0.25, 0.5, 0.75 and 1, so the last move already lies on the end
        // point and the finger lifts where it rests.
        for (int s = 1; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            Vec2 at = written_point({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            if (auto broken = line("touch move " + point_text(at)))
                return broken;
        }
        return line("touch up " + point_text(to));
    }
    case Action::Wait: {
        // Mostly short waits, sometimes long enough for timers and animations to run out.
        int r = rand_int(0, 99);
        // Half the waits last 1 to 30 frames, 38 in 100 last 30 to 300, and the remaining 12 last
        // 300 to 1200.
        int frames = r < 50 ? rand_int(1, 30) : r < 88 ? rand_int(30, 300) : rand_int(300, 1200);
        what = fmt::format("wait {} frames", frames);
        return line(fmt::format("frames {}", frames));
    }
    case Action::Background: {
        // The phone shows another app for a while; no frames run meanwhile.
        long long away = std::llround(log_uniform(1, 4 * 3600));
        // Between one second and four hours, with half the draws below two minutes.
        what = fmt::format("background for {} s", away);
        // Focus goes before the pause and returns after the resume, and the clock moves in
        // between, so the game finds the time gone when it resumes.
        for (const char* l : {"app focus-lost", "app pause"})
            if (auto broken = line(l))
                return broken;
        if (auto broken = line(fmt::format("clock advance {}", away)))
            return broken;
        for (const char* l : {"app resume", "app focus-gained"})
            if (auto broken = line(l))
                return broken;
        return std::nullopt;
    }
    case Action::FocusBlip: {
        // A notification shade or a system dialog over the game.
        int frames = rand_int(1, 120);
        // In contrast to Background there is no pause here: frames keep running while focus is
        // away.
        what = fmt::format("focus lost for {} frames", frames);
        if (auto broken = line("app focus-lost"))
            return broken;
        if (auto broken = line(fmt::format("frames {}", frames)))
            return broken;
        return line("app focus-gained");
    }
    case Action::Restart:
        what = "restart";
        // Noted before the restart runs, so the line stands in the history even if the restart
        // breaks a rule.
        m_runner.history().push_back("monkey restart");
        return restart();
    case Action::ClockForward: {
        long long s = std::llround(log_uniform(60, 3 * 86400));
        // One minute to three days on the logarithmic scale, so about half the jumps stay below
        // 3944 s, a little over an hour.
        what = fmt::format("clock forward {} s", s);
        return line(fmt::format("clock advance {}", s));
    }
    case Action::ClockBack: {
        // One to twelve hours, drawn evenly. The value is positive and the minus sign is written
        // in the line below.
        long long s = std::llround(rand_real(3600, 12 * 3600));
        what = fmt::format("clock back {} s", s);
        return line(fmt::format("clock advance -{}", s));
    }
    case Action::AdMode: {
        // Without an ads command the action becomes a single frame, so the run goes on instead of
        // failing on an unknown line.
        if (!m_ads) {
            what = "wait 1 frame (no ads command)";
            return line("frames 1");
        }
        // Seven draws in ten concern rewarded ads, the rest interstitials.
        bool rewarded = rand_int(0, 9) < 7;
        int r = rand_int(0, 99);
        // In 100 draws: 30 fill, 20 normal, 20 nofill, 15 late, 10 display-fail and 5 quit-early.
        // Only a rewarded ad can be quit early, so for interstitials the last 5 become
        // display-fail as well.
        std::string mode = r < 30   ? "fill"
                           : r < 50 ? "normal"
                           : r < 70 ? "nofill"
                           : r < 85 ? fmt::format("late {}", rand_int(1, 20))
                           : r < 95 || !rewarded ? "display-fail"
                                                 : "quit-early";
        std::string l = fmt::format("ads {} {}", rewarded ? "rewarded" : "interstitial", mode);
        what = l;
        return line(l);
    }
    case Action::Marker: {
        ++m_marker;
        what = fmt::format("save marker {}", m_marker);
        if (auto broken = line(fmt::format("store set {} int {}", kMarkerKey, m_marker)))
            return broken;
        // Set only after the store line succeeded. The immediate report covers a save that is
        // already finished; a pending one is asked about before each later action.
        m_unreported_marker = m_marker;
        report_marker();
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void Monkey::report_marker() {
    // Printed once the store's writer has put the save in the file: a process killed after this
    // line must find it. Until then it is asked again before each action (a later marker
    // replaces it). A save that failed or went only to memory is no promise.
    if (m_unreported_marker == 0 || m_runner.host().store_last_save_pending())
        return;
    if (m_runner.host().store_last_save_written())
        m_runner.out() << "monkey: marker " << m_unreported_marker << " saved\n" << std::flush;
    else
        m_runner.out() << "monkey: marker " << m_unreported_marker << " not saved (the store did not write it)\n"
                       << std::flush;
    // Zero means nothing is waiting, so a marker is reported once at most.
    m_unreported_marker = 0;
}

// Works by elimination: a button counts as answered when it is gone, hidden, no longer clickable,
// or no longer the one found at its own centre. If all of that fails, the only excuse left is a
// video being waited for.
bool Monkey::answered(Button* button) {
    if (!button)
        return true;
    Scene* scene = m_runner.host().scene();
    if (!scene)
        return true;
    Node* n = button->node();
    if (!n->active_in_hierarchy() || effective_alpha(n) <= 0 || !button->is_clickable())
        return true;
    // Uses the button's present centre and not the point that was tapped, so a button that has
    // merely moved is still seen as unanswered.
    if (handler_at(*scene, written_point(canvas_center(n)), true) != button)
        return true;
    return m_def.invariants && m_def.invariants->waiting_on_video(*scene);
}

// Presses and releases at the point, then, for a button the invariants say must answer, runs
// frames until it does or the time is up.
std::optional<std::string> Monkey::tap(Vec2 p) {
    RunnerHost& host = m_runner.host();
    Scene* scene = host.scene();
    if (!scene)
        return std::string("the game is not running");
    ComponentRef<Button> watched;
    std::string name;
    // Whether to watch is decided before the tap, because afterwards the button may already have
    // changed. Its path is saved now for the same reason.
    if (m_def.invariants) {
        auto* b = dynamic_cast<Button*>(handler_at(*scene, p, true));
        if (b && b->is_clickable() && effective_alpha(b->node()) > 0 && m_def.invariants->must_answer(*b->node())) {
            watched = b;
            name = path_of(b->node());
        }
    }
    // The same as the runner's `tap`: down, a frame, up, a frame.
    host.pointer(RunnerPointer::Down, p);
    m_runner.run_frames(1);
    host.pointer(RunnerPointer::Up, p);
    m_runner.run_frames(1);
    if (!watched)
        return std::nullopt;
    // The limit in frames is the allowed time divided by the length of one frame; 3 s at 60 frames
    // a second would give 180.
    const int limit = static_cast<int>(std::lround(m_def.answer_seconds / ScriptRunner::kFrameTime));
    for (int f = 0; f < limit; ++f) {
        // Asked before each frame, so a button that answers at once costs no further frames. A
        // game that is no longer booted also ends the wait; within a run check_now then reports
        // it.
        if (answered(watched) || !host.booted())
            return std::nullopt;
        m_runner.run_frames(1);
    }
    // The loop ends on a frame, so its result needs one more look.
    if (answered(watched) || !host.booted())
        return std::nullopt;
    // Kept for write_replay, which turns it into an expect-answered line.
    m_unanswered = p;
    return unanswered_message(name, p);
}

std::string Monkey::unanswered_message(const std::string& name, Vec2 p) const {
    return fmt::format("a tap on {} at {} was not answered within {} s: the button is still shown, "
                       "takes taps and nothing covers it, and no video is awaited",
                       name, point_text(p), m_def.answer_seconds);
}

// Judges the present state and runs no frames; the waiting has to have happened in the lines
// before it. It applies the same conditions as tap, and a point without such a button passes.
std::optional<std::string> Monkey::expect_answered(Vec2 p) {
    Scene* scene = m_runner.host().scene();
    if (!scene || !m_def.invariants)
        return std::nullopt;
    auto* b = dynamic_cast<Button*>(handler_at(*scene, p, true));
    if (!b || !b->is_clickable() || effective_alpha(b->node()) <= 0 || !m_def.invariants->must_answer(*b->node()))
        return std::nullopt;
    if (answered(b))
        return std::nullopt;
    return unanswered_message(path_of(b->node()), p);
}

// Shuts the game down, reopens the store as a new process would, compares it with what memory
// held, and boots again.
std::optional<std::string> Monkey::restart() {
    RunnerHost& host = m_runner.host();
    if (host.booted())
        host.shutdown();
    // What a new process will find: everything saved before the game went away.
    auto memory = host.store_all();
    // Keys whose last change did not reach the file; the comparison makes no demand on them. The
    // list must be sorted, as it is searched with binary_search.
    auto unsaved = host.store_unsaved_keys();
    std::optional<std::string> broken;
    // If the store was not reopened or the unsaved keys are unknown, there is nothing to compare,
    // and only the boot is tested.
    if (host.reopen_store() && unsaved) {
        auto disk = host.store_all();
        auto is_unsaved = [&](const std::string& key) {
            return std::binary_search(unsaved->begin(), unsaved->end(), key);
        };
        // Each key that is accounted for is erased from this map, so what remains after the loop
        // exists on disk alone.
        std::map<std::string, StoredValue> on_disk(disk.begin(), disk.end());
        for (auto& [key, value] : memory) {
            if (broken)
                break;
            auto it = on_disk.find(key);
            // The file may hold an older value of such a key or none, and both are accepted.
            if (is_unsaved(key)) {
                if (it != on_disk.end())
                    on_disk.erase(it);
            } else if (it == on_disk.end()) {
                // Saved according to the store, yet absent from the file.
                broken = fmt::format("after a restart the saved key '{}' is gone (it held {})", key, describe(value));
            } else if (it->second != value) {
                broken = fmt::format("after a restart the saved key '{}' reads {}, it was saved as {}", key,
                                     describe(it->second), describe(value));
            } else {
                on_disk.erase(it);
            }
        }
        // Left over: keys on disk that memory no longer has.
        for (auto& [key, value] : on_disk)
            if (!broken && !is_unsaved(key))
                broken = fmt::format("after a restart the deleted key '{}' is back with {}", key, describe(value));
    }
    // Booted even after a difference was found, so the game runs again for whatever follows. An
    // earlier message is kept in preference to the failed boot.
    if (!host.boot())
        broken = broken ? broken : std::optional<std::string>("the game did not boot again (see the log)");
    else if (m_def.invariants && host.scene())
        m_def.invariants->on_boot(*host.scene());
    // Tells run to write this action as a restart line and not as its recorded events.
    m_restart_broke = broken.has_value();
    return broken;
}

// Looks at the log first, so an exception is named even if it also left the game without a scene.
// The cursor moves forward between calls, and each line is searched once.
std::optional<std::string> Monkey::check_now() {
    const auto& log = m_runner.log_lines();
    if (m_log_cursor > log.size())
        m_log_cursor = 0; // a boot cleared it
    // On a hit the cursor steps past the line before returning, so the next call does not report
    // the same exception again.
    for (; m_log_cursor < log.size(); ++m_log_cursor)
        for (const char* marker : kEscapedException)
            if (log[m_log_cursor].text.find(marker) != std::string::npos)
                return fmt::format("an exception escaped game code: {}", log[m_log_cursor++].text);
    RunnerHost& host = m_runner.host();
    if (!host.booted() || !host.scene())
        return std::string("the game is not running");
    if (m_def.invariants)
        return m_def.invariants->check(*host.scene());
    return std::nullopt;
}

// Writes the replay first because the message names its path, then returns 1 as the command's
// result.
int Monkey::report(std::int64_t action, const std::string& what, const std::string& broken) {
    auto file = write_replay(action, what, broken);
    m_runner.err() << fmt::format("monkey: seed {}, action {} ({}) broke a rule:\n  {}\n", m_seed, action, what,
                                  broken);
    if (file.empty())
        m_runner.err() << "  (the replay script could not be written)\n";
    else
        m_runner.err() << "  replay: " << file.string() << "\n";
    return 1;
}

std::filesystem::path Monkey::write_replay(std::int64_t action, const std::string& what, const std::string& broken) {
    std::error_code ec;
    std::filesystem::path dir = m_def.replay_dir;
    // Without a set folder the system's temporary one is used, and the working directory if that
    // cannot be found.
    if (dir.empty())
        dir = std::filesystem::temp_directory_path(ec);
    if (ec)
        dir = ".";
    std::filesystem::create_directories(dir, ec);
    auto file = dir / fmt::format("monkey-replay-{}-{}.play", m_seed, action);
    std::ofstream out(file, std::ios::binary);
    // A folder that could not be created shows up here as a file that does not open; the empty
    // path tells report to say so.
    if (!out)
        return {};
    out << "# A monkey run up to the action that broke a rule (seed " << m_seed << ", action " << action
        << ": " << what << ").\n";
    // A line break in the message would end the comment, and the rest would be read as script
    // lines.
    std::string one_line = broken;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    out << "# broken: " << one_line << "\n";
    // The same start as a session recording: the game's seed and clock, then the lines as run,
    // the monkey's own as a recording writes them, then the check of the rule that broke.
    const std::uint64_t seed = m_runner.host().session_seed().value_or(Random::instance().last_seed());
    // This seed is the game's own, not the monkey's: the replay needs no random actions, only the
    // same game underneath them.
    out << replay_header(file.filename().string(), seed, m_def.start_clock);
    for (const auto& l : m_runner.history())
        out << l << "\n";
    // Recorded taps are plain pointer events and frames that judge nothing, so the check is added
    // as its own line. Without a journal the history holds "monkey tap", which makes this check
    // itself.
    if (m_unanswered && m_journal_written)
        out << "monkey expect-answered " << point_text(*m_unanswered) << "\n";
    // Run as a command it searches the log from the boot on, so an exception logged anywhere in
    // the replay is found.
    out << "monkey check\n";
    // A write that failed leaves the stream in error and gives an empty path, so no incomplete
    // file is announced as a replay.
    return out ? file : std::filesystem::path{};
}

// The handler holds the shared pointer, so one Monkey lives as long as the command and serves all
// monkey lines of the script; its marker count carries over from one to the next.
void add_monkey_command(ScriptRunner& runner, MonkeyDef def) {
    auto monkey = std::make_shared<Monkey>(runner, std::move(def));
    // The shape of the line is checked before the script runs; the numbers when it runs.
    auto check = [](const ScriptLine& line) -> std::optional<std::string> {
        const auto& w = line.words;
        const std::string sub = w.size() >= 2 ? w[1].text : "";
        bool whole = !sub.empty() && std::all_of(sub.begin(), sub.end(), [](char c) { return c >= '0' && c <= '9'; });
        // "monkey 500 7" passes as an all-digit count with at most three words. "monkey 500 x"
        // passes here as well and is refused by parse_seed when the line runs.
        if ((sub == "check" && w.size() == 2) || (sub == "tap" && w.size() == 4) ||
            (sub == "restart" && w.size() == 2) || (sub == "expect-marker" && w.size() == 3) ||
            (sub == "expect-answered" && w.size() == 4) ||
            (whole && w.size() <= 3))
            return std::nullopt;
        return "monkey needs N [SEED], check, tap X Y, restart, expect-marker N or expect-answered X Y";
    };
    runner.add_command({"monkey", "N [SEED] | check | tap X Y | restart | expect-marker N | expect-answered X Y", check,
                        [monkey](ScriptRunner&, const ScriptLine& line) { return monkey->command(line); }});
}

} // namespace engine
