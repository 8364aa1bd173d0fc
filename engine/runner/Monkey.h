// The monkey: random play against the running game, as a player and a phone would do it, checking
// after every action the rules that must always hold. Registered as the runner command
//
//   monkey N [SEED]        N random actions; a fresh seed (printed) when none is given
//   monkey check           the rules, now (the last line of every replay script)
//   monkey tap X Y         a tap at a canvas point; a close or main button under it must answer
//   monkey restart         a restart from the store's file, checking that no saved value is lost
//   monkey expect-marker N the marker the monkey saves now and then reads at least N
//   monkey expect-answered X Y  no button that must answer stands unanswered at X Y (the end of a
//                          replay of a tap that was not answered)
//
// Actions: taps on the controls a player can reach (shown, interactable in their hierarchy and
// the topmost at their centre, found anew before each tap so every new screen joins in), taps at
// random points, double taps, swipes, waits of random length, the app sent to the background and
// back, focus lost for a moment, restarts, the clock moved forward by minutes to days or back by
// hours, the ad network's mode switched (when the `ads` command exists), and a saved marker.
//
// The monkey draws from its own generator, so a run repeats from its seed while the game's random
// source stays seeded by --seed. Every action runs as script lines through the runner; when a rule
// breaks, the monkey prints the action number and writes a script that replays the run up to it:
// the script's lines before the monkey, then its actions as a session recording writes them (the
// host's journal), then the check of the rule that broke.
#pragma once

#include "engine/core/LocalClock.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Button;
class MonkeyInvariants;
class Node;
class PointerHandler;
class Scene;
class ScriptRunner;
struct ScriptLine;

struct MonkeyDef {
    MonkeyInvariants* invariants = nullptr;   // the game's rules; none: only the engine's
    std::filesystem::path replay_dir;         // empty: the system's temporary folder
    std::optional<DateTime> start_clock;      // the --clock of the run, for the replay's command line
    double answer_seconds = 3;                // how long a close or main button may take to answer
};

class Monkey {
public:
    static constexpr const char* kMarkerKey = "monkey_marker";

    Monkey(ScriptRunner& runner, MonkeyDef def);

    // The `monkey` command.
    int command(const ScriptLine& line);

    // The controls a tap would reach now (see above), in hierarchy order.
    static std::vector<PointerHandler*> reachable_controls(Scene& scene);
    // The handler a touch at the point would go to for events of this kind; none when nothing
    // takes it. It mirrors the event system's routing.
    static PointerHandler* handler_at(Scene& scene, Vec2 canvas_point, bool click);

private:
    enum class Action {
        TapControl,
        DoubleTap,
        TapAnywhere,
        Swipe,
        Wait,
        Background,
        FocusBlip,
        Restart,
        ClockForward,
        ClockBack,
        AdMode,
        Marker,
    };

    int run(std::int64_t count, std::uint64_t seed);
    Action pick_action();
    // Performs one action; returns what broke, none when everything held.
    std::optional<std::string> act(Action action, std::string& what);
    // Runs one script line through the runner (it joins the runner's history).
    std::optional<std::string> line(const std::string& text);
    std::optional<std::string> tap(Vec2 point);
    std::optional<std::string> restart();
    std::optional<std::string> check_now();
    void report_marker();
    std::optional<std::string> expect_answered(Vec2 point);
    std::string unanswered_message(const std::string& name, Vec2 point) const;
    int report(std::int64_t action, const std::string& what, const std::string& broken);
    std::filesystem::path write_replay(std::int64_t action, const std::string& what, const std::string& broken);
    bool answered(Button* button); // none: gone, which counts as answered

    int rand_int(int lo, int hi); // both included
    double rand_real(double lo, double hi);
    double log_uniform(double lo, double hi);

    ScriptRunner& m_runner;
    MonkeyDef m_def;
    std::mt19937_64 m_rng;
    std::uint64_t m_seed = 0;
    std::size_t m_log_cursor = 0;
    int m_marker = 0;
    int m_unreported_marker = 0; // saved, not yet confirmed written or not
    bool m_ads = false;
    std::set<std::string> m_reached; // the controls tapped, by path
    bool m_journal = false;          // the host keeps a journal of this run
    bool m_journal_written = false;  // the history holds the journal of the run that broke
    std::optional<Vec2> m_unanswered; // where the last action's tap went unanswered
    bool m_restart_broke = false;     // the last action's restart broke a rule
};

// Registers the `monkey` command; the monkey lives as long as the runner's command table.
void add_monkey_command(ScriptRunner& runner, MonkeyDef def);

} // namespace engine
