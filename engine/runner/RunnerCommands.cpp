// The runner's built-in commands, one table entry each: its words, how they are checked before
// the script runs, and what it does. docs/runner.md describes every one of them.
#include "engine/runner/ScriptRunner.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpPacing.h"
#include "engine/net/HttpReplay.h"
#include "engine/runner/SessionRecorder.h"
#include "engine/render/CurrentDevice.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <regex>
#include <sstream>
#include <thread>

namespace engine {

namespace {

using Why = std::optional<std::string>;
using Words = std::vector<ScriptWord>;

// The longest wait a script may ask for: a simulated day is 5.2 million frames; longer spans of
// time are what `clock advance` is for.
constexpr double kMaxWaitSeconds = 86400;
// The clock moves by at most a century at a time.
constexpr double kMaxClockStep = 100.0 * 365.25 * 86400;

// Turns a word down unless strtod takes it whole and it lies in 0 to max. An infinity, whether
// written out or from a number too big for a double, fails the upper bound, and NaN is caught on
// its own because it would pass both comparisons. "1.5" passes, "1.5s" is refused for its tail. An
// empty word is refused first, since strtod would give 0 with its end at the terminator.
Why seconds_in_range(const std::string& word, const std::string& what, double max) {
    double d = 0;
    if (word.empty())
        return what + " needs a number of seconds";
    char* end = nullptr;
    d = std::strtod(word.c_str(), &end);
    if (!end || *end != '\0' || std::isnan(d))
        return what + " needs a number of seconds, got '" + word + "'";
    if (d < 0 || d > max)
        return what + " takes 0 to " + std::to_string(static_cast<long long>(max)) + " seconds, got '" + word + "'";
    return std::nullopt;
}

// Succeeds when the whole word is one finite number. A word such as "12x" returns false but leaves
// 12 in out, so callers must look at the result before they use the value.
bool parse_double(const std::string& s, double& out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Whole numbers only: from_chars takes no leading space or plus sign and reports overflow instead
// of clamping. Comparing p with the end of the word refuses tails, so "5.0" and "5x" both fail
// although a 5 was read.
bool parse_int64(const std::string& s, long long& out) {
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// For use when a command runs, after its check has accepted the word; that is why the result of
// the parse is dropped. An empty word gives 0.
double number(const std::string& s) {
    double d = 0;
    parse_double(s, d);
    return d;
}

// JSON escaping puts the text in quotes and shows line breaks and inner quotes as escapes, so a
// failure message stays on one line and spaces at either end can be seen.
std::string quote(const std::string& s) {
    return nlohmann::json(s).dump();
}

// The stream's default precision gives six significant digits, so 1234567 comes out as
// 1.23457e+06. Messages, float captures and regex checks on stored floats all see this shortened
// form.
std::string format_number(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// The kind is part of the message because `expect store` can fail on the kind alone: a stored text
// "5" and a stored int 5 would otherwise read alike.
std::string describe(const StoredValue& v) {
    if (auto* i = std::get_if<int>(&v))
        return std::to_string(*i) + " (int)";
    if (auto* f = std::get_if<float>(&v))
        return format_number(*f) + " (float)";
    return quote(std::get<std::string>(v)) + " (text)";
}

// The value as a script would write it, without its kind.
std::string plain_text(const StoredValue& v) {
    if (auto* i = std::get_if<int>(&v))
        return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v))
        return format_number(*f);
    return std::get<std::string>(v);
}

// Both braces make a JSON object, because each inner pair starts with a string: the int 5 becomes
// {"kind": "int", "value": 5}. The kind is written out so that the float 5 and the int 5 stay
// distinct in a dump.
nlohmann::json stored_to_json(const StoredValue& v) {
    if (auto* i = std::get_if<int>(&v))
        return {{"kind", "int"}, {"value", *i}};
    if (auto* f = std::get_if<float>(&v))
        return {{"kind", "float"}, {"value", *f}};
    return {{"kind", "text"}, {"value", std::get<std::string>(v)}};
}

// Compiling the expression here, with the same ECMAScript flag the commands use, turns a bad one
// into a message before the command runs, where the constructor would throw. With needs_group,
// "gold (\d+)" passes with one group and "gold \d+" is refused.
Why check_regex(const std::string& text, bool needs_group = false) {
    try {
        std::regex re(text, std::regex::ECMAScript);
        if (needs_group && re.mark_count() < 1)
            return "the regular expression needs a group to capture";
    } catch (const std::regex_error& e) {
        return std::string("bad regular expression: ") + e.what();
    }
    return std::nullopt;
}

// Quoted words do not count, so "true" in quotes is text and the commands that want a bare true or
// false refuse it.
bool is_bool(const ScriptWord& w) {
    return !w.quoted && (w.text == "true" || w.text == "false");
}

// Words after a two-word name start at index 2.
std::size_t args(const ScriptLine& line, std::size_t name_words) {
    // The sizes are unsigned, so the line must hold at least the words of the command's name;
    // fewer would wrap round to a huge count.
    return line.words.size() - name_words;
}

Vec2 canvas_position(const Node* n) {
    Vec3 p = n->world_position();
    return world_to_canvas({p.x, p.y});
}

// The difference of two angles in degrees, folded into -180..180.
double angle_difference(double a, double b) {
    // fmod keeps the sign of its first operand and stays within 360 of zero, so one fold either
    // way is enough. For 179 and -179 the difference 358 folds to -2, the short way round.
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

// Counts direct children by their own active flag, so the number does not drop when a parent is
// inactive. A child waiting to be destroyed is already left out, though it may still be in the
// list.
int active_children(const Node* n) {
    int count = 0;
    for (auto& c : n->children())
        count += c->active_self() && !c->destroy_pending() ? 1 : 0;
    return count;
}

// Looks the path up with resolve, where a missing node is an ordinary answer. The commands that
// cannot go on without the node use node_at instead and return 2 when it gives none.
bool exists(ScriptRunner& r, const std::string& path) {
    Node* n = r.resolve(path);
    return n && !n->destroy_pending();
}

// A point of a drag: the centre of a named node or X Y in canvas units.
struct DragPoint {
    // Empty for a point given as numbers. For a named node, `at` stays zero until the drag runs
    // and looks up the node's centre.
    std::string path;
    Vec2 at;
};

// drag PATH to PATH [steps N]  |  drag PATH through X Y [X Y ...] [steps N]
struct DragPlan {
    // The first point is the start node; each point after it ends one leg of the drag.
    std::vector<DragPoint> points;
    // Moves for each leg, not for the whole drag: two legs with steps 4 send eight moves.
    int steps = 8;
};

// Called twice for each drag, by the check for its message and by the run for its plan, so both
// read the words the same way. Node paths are only noted here; whether the nodes exist is found
// out when the drag runs.
Why read_drag(const ScriptLine& line, DragPlan& plan) {
    const Words& w = line.words;
    std::size_t end = w.size();
    // The optional tail comes off first, so the tests below count only the words of the route.
    // `drag A to B steps 4` has six words; end drops to 4 and the route is read as `drag A to B`.
    // A quoted "steps" is not taken as the keyword.
    if (end >= 5 && w[end - 2].text == "steps" && !w[end - 2].quoted) {
        long long n = 0;
        if (!parse_int64(w[end - 1].text, n) || n < 1 || n > 600)
            return "steps needs a whole number from 1 to 600";
        plan.steps = static_cast<int>(n);
        end -= 2;
    }
    if (end < 4)
        return "a drag needs a start and an end";
    plan.points.push_back({w[1].text, {}});
    // A quoted "to" is not the keyword, here or for "through" below, so quoting lets a script tell
    // a name from the grammar.
    if (w[2].text == "to" && !w[2].quoted) {
        if (end != 4)
            return "drag PATH to PATH takes one end node";
        plan.points.push_back({w[3].text, {}});
        return std::nullopt;
    }
    if (w[2].text != "through" || w[2].quoted)
        return "expected 'to' or 'through' after the first node";
    // The coordinates start at word 3. `drag A through 10 20` has end 5 and leaves two words, one
    // pair; a third number would leave a coordinate without its partner.
    if ((end - 3) % 2 != 0)
        return "through needs pairs of numbers X Y";
    for (std::size_t i = 3; i + 1 < end; i += 2) {
        double x = 0, y = 0;
        if (!parse_double(w[i].text, x) || !parse_double(w[i + 1].text, y))
            return "through needs pairs of numbers X Y, got '" + w[i].text + " " + w[i + 1].text + "'";
        plan.points.push_back({"", {static_cast<float>(x), static_cast<float>(y)}});
    }
    return std::nullopt;
}

// How the stored value must look for `expect store`.
struct StoreWant {
    enum class Kind { Absent, Loose, Int, Float, Text, Regex } kind = Kind::Loose;
    std::string value;
    // Matters to the Loose kind alone: there a quoted "5" asks for text and a bare 5 asks for a
    // number.
    bool quoted = false;
};

// Four words are KEY VALUE or KEY absent, five name the kind before the value. As with drag, the
// check and the run both call this, so the run can ignore the result and rely on the same reading.
Why read_store_want(const ScriptLine& line, StoreWant& want) {
    const Words& w = line.words;
    if (w.size() == 4) {
        want.value = w[3].text;
        want.quoted = w[3].quoted;
        // Quoting "absent" asks for a stored text of that word instead of for a missing key.
        want.kind = (w[3].text == "absent" && !w[3].quoted) ? StoreWant::Kind::Absent : StoreWant::Kind::Loose;
        return std::nullopt;
    }
    if (w.size() != 5 || w[3].quoted)
        return "expect store needs KEY VALUE, KEY int|float|text VALUE, KEY ~ \"REGEX\" or KEY absent";
    const std::string& kind = w[3].text;
    want.value = w[4].text;
    double d = 0;
    long long ll = 0;
    if (kind == "int") {
        if (!parse_int64(want.value, ll))
            return "expect store int needs a whole number";
        want.kind = StoreWant::Kind::Int;
    } else if (kind == "float") {
        if (!parse_double(want.value, d))
            return "expect store float needs a number";
        want.kind = StoreWant::Kind::Float;
    } else if (kind == "text") {
        want.kind = StoreWant::Kind::Text;
    } else if (kind == "~") {
        if (auto why = check_regex(want.value))
            return why;
        want.kind = StoreWant::Kind::Regex;
    } else {
        return "expect store needs the kind int, float or text, or ~ \"REGEX\"";
    }
    return std::nullopt;
}

// Expects a value that exists; the command deals with a missing key before it calls this. An int,
// float or text want also fails when the stored kind differs, whatever the value.
bool store_matches(const StoredValue& v, const StoreWant& want) {
    const int* i = std::get_if<int>(&v);
    const float* f = std::get_if<float>(&v);
    const std::string* s = std::get_if<std::string>(&v);
    long long ll = 0;
    double d = 0;
    switch (want.kind) {
    case StoreWant::Kind::Int:
        // Compared as long long, so a wanted number beyond the range of int fails to match instead
        // of wrapping onto a stored one: 4294967296 does not equal a stored 0.
        return i && parse_int64(want.value, ll) && ll == *i;
    case StoreWant::Kind::Float:
        // The wanted number is rounded to float first. The double 0.1 and the float 0.1 differ, so
        // without the cast a script could not match a stored 0.1 by writing 0.1.
        return f && parse_double(want.value, d) && static_cast<float>(d) == *f;
    case StoreWant::Kind::Text:
        return s && *s == want.value;
    case StoreWant::Kind::Regex:
        // A search, so the expression may match any part of the value; anchors are needed to cover
        // all of it. `expect text` differs here, as its expression must match the whole text. Ints
        // and floats are matched in the form plain_text gives them.
        return std::regex_search(plain_text(v), std::regex(want.value, std::regex::ECMAScript));
    case StoreWant::Kind::Loose:
        // A quoted value is text; a bare number is a number of either kind; other bare words are text.
        if (want.quoted || !parse_double(want.value, d))
            return s && *s == want.value;
        // A stored int needs a whole number as written: a bare 5 matches the int 5, while 5.0
        // parses as a double but not as an integer and so does not.
        if (i)
            return parse_int64(want.value, ll) && ll == *i;
        if (f)
            return static_cast<float>(d) == *f;
        // A bare number against a stored text ends here and fails, even when the text is "5"; the
        // script has to quote the value to compare it as text.
        return false;
    case StoreWant::Kind::Absent:
        return false;
    }
    return false;
}

// Walks the tree depth first and writes one object per node. Inactive children and those about to
// be destroyed are included, so the number of entries can be higher than `expect count` reports.
// Fields that depend on a component are left out when the node lacks it.
nlohmann::json node_to_json(ScriptRunner& r, const Node* n) {
    RunnerHost& host = r.host();
    nlohmann::json o;
    o["name"] = n->name();
    o["active"] = n->active_in_hierarchy();
    o["alpha"] = host.effective_alpha(n);
    Vec2 p = canvas_position(n);
    o["position"] = {p.x, p.y};
    Vec2 s = n->lossy_scale();
    o["scale"] = {s.x, s.y};
    o["rotation"] = n->world_rotation();
    const Rect rect = n->local_rect();
    // The local size times the overall scale. A mirrored node has a negative scale, and taking the
    // absolute value keeps its size positive; the mirroring still shows in "scale".
    o["size"] = {std::abs(rect.width * s.x), std::abs(rect.height * s.y)};
    if (auto* button = n->get_component<Button>())
        o["button"] = button->is_clickable();
    // The graphic's own colour alpha, kept apart from "alpha" above, which the host works out for
    // the node. Comparing the two shows which of them makes a node faint.
    if (auto* g = n->get_component<Graphic>())
        o["color_alpha"] = g->color().a;
    if (auto* image = n->get_component<Image>(); image && image->sprite())
        o["sprite"] = image->sprite()->name;
    if (auto* slider = n->get_component<Slider>())
        o["value"] = slider->value();
    // Text is written for leaves only, so a node with children does not repeat what a node below
    // it may show.
    if (auto t = host.text_of(n); t && n->child_count() == 0)
        o["text"] = *t;
    nlohmann::json kids = nlohmann::json::array();
    for (auto& c : n->children())
        kids.push_back(node_to_json(r, c.get()));
    // A leaf has no "children" key at all instead of an empty list, which keeps the dump short;
    // readers must allow for the missing key.
    if (!kids.empty())
        o["children"] = kids;
    return o;
}

// A command whose words after the name must number one of `counts`, then pass `more`.
ScriptRunner::Check words(std::size_t name_words, std::vector<std::size_t> counts, std::string what,
                          std::function<Why(const Words&)> more = {}) {
    // Captures by value because the check is stored with its command and outlives this call;
    // references to the counts or the message would dangle.
    return [=](const ScriptLine& line) -> Why {
        std::size_t n = args(line, name_words);
        bool ok = false;
        // The counts leave the name out: `wait until PATH shown max 5` has six words, of which
        // four follow the two-word name, so that command lists 2 and 4.
        for (auto c : counts)
            ok = ok || c == n;
        if (!ok)
            return what;
        // Runs once the count is right, so `more` may index the words it was promised without
        // testing the size. It gets the whole line, name included, so for a two-word command its
        // first argument is at index 2.
        return more ? more(line.words) : std::nullopt;
    };
}

// A check that turns down every line. It stands behind the bare first word of a family, such as
// `clock`, so that a missing or unknown second word gets a message listing the choices. Those
// entries carry an empty run function, since no line passes their check.
ScriptRunner::Check refuse(std::string why) {
    return [why](const ScriptLine&) -> Why { return why; };
}

// Checks the words from `from` up to but not including `to`, stopping at the end of the line.
// Callers with an optional tolerance pass the size of the line as `to`, which covers the tolerance
// when it is there.
Why numbers(const Words& w, std::size_t from, std::size_t to, const std::string& what) {
    for (std::size_t i = from; i < to && i < w.size(); ++i) {
        double d = 0;
        if (!parse_double(w[i].text, d))
            return what + ", got '" + w[i].text + "'";
    }
    return std::nullopt;
}

// One frame after each event lets the game see it before the next one arrives. A tap is therefore
// two frames, one with the finger down and one after it lifts.
void pointer_at(ScriptRunner& r, RunnerPointer phase, Vec2 p) {
    r.host().pointer(phase, p);
    r.run_frames(1);
}

// Three words mean a node path and four mean X Y, as touch_words has already made sure. A single
// word is thus taken as a path even if it looks like a number. The node's centre is looked up at
// each call, so a later `touch move` on the same node follows it if it has moved.
int touch(ScriptRunner& r, const ScriptLine& line, RunnerPointer phase) {
    const Words& w = line.words;
    Vec2 p;
    if (w.size() == 3) {
        Node* n = r.node_at(line, w[2].text);
        if (!n)
            return 2;
        p = r.host().canvas_center(n);
    } else {
        p = {static_cast<float>(number(w[2].text)), static_cast<float>(number(w[3].text))};
    }
    pointer_at(r, phase, p);
    return 0;
}

ScriptRunner::Check touch_words() {
    return words(2, {1, 2}, "touch needs a PATH or two numbers X Y", [](const Words& w) -> Why {
        if (w.size() == 4)
            return numbers(w, 2, 4, "touch needs two numbers X Y");
        return std::nullopt;
    });
}

} // namespace

// Fills the runner's table. Each entry gives a name, its usage, a check that returns a reason or
// none, and a run function that returns 0 when the line succeeded. The run functions parse the
// words again and drop the results, which holds only while each check covers everything its run
// function reads. Change the two together.
void add_builtin_script_commands(ScriptRunner& runner) {
    using Def = ScriptRunner::CommandDef;
    auto add = [&runner](Def def) { runner.add_command(std::move(def)); };

    // --- the game ---
    add({"boot", "", words(1, {0}, "boot takes no words"), [](ScriptRunner& r, const ScriptLine& line) {
             // Cleared before booting and not after, so that lines logged during the boot itself
             // are there for `expect log` and `expect no log`. Neither of the restart commands
             // clears the log here.
             r.clear_log();
             if (!r.host().boot())
                 return r.fail(line, "the game did not boot (see the log)");
             return 0;
         }});
    // Read as an unsigned 64-bit number over its full range; from_chars refuses a minus sign for
    // an unsigned type, so -1 does not turn into a huge seed.
    add({"seed", "N",
         words(1, {1}, "seed needs a whole number", [](const Words& w) -> Why {
             std::uint64_t n = 0;
             const std::string& t = w[1].text;
             auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
             if (t.empty() || ec != std::errc() || p != t.data() + t.size())
                 return "seed needs a whole number from 0 to 18446744073709551615, got '" + t + "'";
             return std::nullopt;
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             if (r.host().booted())
                 return r.malformed(line, "seed comes before boot: it seeds the game that boots next");
             const std::string& t = line.words[1].text;
             std::uint64_t n = 0;
             std::from_chars(t.data(), t.data() + t.size(), n);
             if (!r.host().reseed(n))
                 return r.malformed(line, "this runner cannot seed the game");
             return 0;
         }});
    // Shuts the game down if it runs and boots it again; with no game running it is a plain boot.
    // The store is not reopened, which is the difference from `restart killed`.
    add({"restart", "", words(1, {0}, "restart takes no words"), [](ScriptRunner& r, const ScriptLine& line) {
             if (r.host().booted())
                 r.host().shutdown();
             if (!r.host().boot())
                 return r.fail(line, "the game did not boot again (see the log)");
             return 0;
         }});
    add({"restart killed", "", words(2, {0}, "restart killed takes no more words"),
         [](ScriptRunner& r, const ScriptLine& line) {
             // The order matters: the old game ends first, then the store is read afresh, then the
             // new game boots on it. Reopened after the boot, the new game would have started from
             // the values held in memory.
             if (r.host().booted())
                 r.host().shutdown();
             // The process was killed: the next one finds the store as its file holds it.
             r.host().reopen_store();
             if (!r.host().boot())
                 return r.fail(line, "the game did not boot again (see the log)");
             return 0;
         }});
    add({"app", "pause|resume|focus-lost|focus-gained|quit|back",
         words(1, {1}, "app needs one event", [](const Words& w) -> Why {
             for (const char* n : {"pause", "resume", "focus-lost", "focus-gained", "quit", "back"})
                 if (w[1].text == n)
                     return std::nullopt;
             return "app needs pause, resume, focus-lost, focus-gained, quit or back";
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const std::string& e = line.words[1].text;
             // The game gets the quit event while it still runs and is shut down afterwards, so
             // its own handling of a quit takes place. Later lines find no game until a boot or
             // restart.
             if (e == "quit") {
                 r.host().app_event(RunnerAppEvent::Quit);
                 r.host().shutdown();
                 return 0;
             }
             // The last branch stands for focus-gained and would also take any word not named
             // here. The check admits just the six events, so an event added to its list needs a
             // branch of its own.
             r.host().app_event(e == "pause"        ? RunnerAppEvent::Pause
                                : e == "resume"     ? RunnerAppEvent::Resume
                                : e == "focus-lost" ? RunnerAppEvent::FocusLost
                                : e == "back"       ? RunnerAppEvent::Back
                                                    : RunnerAppEvent::FocusGained);
             return 0;
         },
         true});
    add({"layout", "FILE", words(1, {1}, "layout needs one FILE"),
         [](ScriptRunner& r, const ScriptLine& line) {
             std::filesystem::path file = line.words[1].text;
             // A relative path is tried against the working folder first and the script's own
             // folder second, so a file of the same name in the working folder wins.
             if (file.is_relative() && !r.script_dir().empty() && !std::filesystem::exists(file))
                 file = r.script_dir() / file;
             std::error_code ec;
             // Asking through an error code keeps a path that cannot be read from throwing; it
             // then counts as no folder, and add_layout below decides.
             if (std::filesystem::is_directory(file, ec))
                 return r.malformed(line, "the layout " + file.string() + " is a folder, not a file");
             if (!r.host().add_layout(file))
                 return r.fail(line, "the layout " + file.string() + " was rejected (see the log)");
             return 0;
         },
         true});

    // --- time ---
    add({"wait", "SECONDS",
         words(1, {1}, "wait needs a number of seconds",
               [](const Words& w) { return seconds_in_range(w[1].text, "wait", kMaxWaitSeconds); }),
         [](ScriptRunner& r, const ScriptLine& line) {
             // Sixty frames to the second: 1.5 seconds are 90 frames. The count is rounded to the
             // nearest frame, so 0.01 seconds still run one frame and 0.005 run none.
             r.run_frames(std::llround(number(line.words[1].text) * 60.0));
             return 0;
         },
         true});
    add({"wait until", "PATH shown|hidden [max SECONDS]",
         words(2, {2, 4}, "wait until needs PATH shown|hidden [max SECONDS]", [](const Words& w) -> Why {
             if (w[3].quoted || (w[3].text != "shown" && w[3].text != "hidden"))
                 return "wait until needs shown or hidden after the path";
             if (w.size() == 6 && w[4].text != "max")
                 return "wait until ends with max SECONDS";
             return w.size() == 6 ? seconds_in_range(w[5].text, "wait until ... max", kMaxWaitSeconds) : std::nullopt;
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             bool want_shown = w[3].text == "shown";
             double max = w.size() == 6 ? number(w[5].text) : 10.0;
             // A node that does not exist yet is not shown; one that is gone is hidden.
             auto reached = [&] {
                 // Looked up anew at each call, because the node may be created, replaced or
                 // destroyed by the frames in between and a pointer kept from before could be
                 // stale.
                 Node* n = r.resolve(w[2].text);
                 bool shown = n && !n->destroy_pending() && r.host().shown(n);
                 return shown == want_shown;
             };
             const std::int64_t limit = std::llround(max * 60.0);
             // The condition is tested before any frame runs, so a wait that is already met costs
             // no time. With max 2 the limit is 120 frames and the condition is tested once more
             // after the last; with max 0 it is tested once.
             for (std::int64_t i = 0; !reached(); ++i) {
                 // The wait also ends if the game stops running meanwhile, as more frames could
                 // not bring the node about.
                 if (i >= limit || !r.host().booted())
                     return r.fail(line, std::string("still ") + (want_shown ? "not shown" : "shown") + " after " +
                                             format_number(max) + " s");
                 r.run_frames(1);
             }
             return 0;
         },
         true});
    // Runs a single frame of the given length, for scripts that need uneven or long frames. Zero
    // is refused, as is anything over one second.
    add({"frame", "SECONDS",
         words(1, {1}, "frame needs a length in seconds", [](const Words& w) -> Why {
             double d = 0;
             if (!parse_double(w[1].text, d) || d <= 0 || d > 1)
                 return "frame needs a length above 0 and at most 1 second, got '" + w[1].text + "'";
             return std::nullopt;
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             r.run_frame(number(line.words[1].text));
             return 0;
         },
         true});
    add({"frames", "N",
         words(1, {1}, "frames needs a whole number", [](const Words& w) -> Why {
             long long ll = 0;
             if (!parse_int64(w[1].text, ll) || ll < 0)
                 return "frames needs a whole number, got '" + w[1].text + "'";
             // The same day that limits `wait`, counted in frames: 86400 times 60 is 5184000.
             if (ll > static_cast<long long>(kMaxWaitSeconds * 60))
                 return "frames takes at most " + std::to_string(static_cast<long long>(kMaxWaitSeconds * 60)) +
                        " (a simulated day), got '" + w[1].text + "'";
             return std::nullopt;
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             long long n = 0;
             parse_int64(line.words[1].text, n);
             r.run_frames(n);
             return 0;
         },
         true});
    add({"clock", "set|advance ...", refuse("clock needs set or advance"), {}});
    add({"clock set", "YYYY-MM-DD HH:MM:SS",
         words(2, {2}, "clock set needs YYYY-MM-DD HH:MM:SS", [](const Words& w) -> Why {
             if (!DateTime::parse(w[2].text + " " + w[3].text))
                 return "clock set needs YYYY-MM-DD HH:MM:SS";
             return std::nullopt;
         }),
         [](ScriptRunner&, const ScriptLine& line) {
             // The script splits date and time at the space, so they are joined again before
             // parsing. Taking the value without a test relies on the check having parsed the same
             // text.
             LocalClock::instance().set(*DateTime::parse(line.words[2].text + " " + line.words[3].text));
             return 0;
         }});
    add({"clock advance", "SECONDS",
         words(2, {1}, "clock advance needs a number of seconds",
               [](const Words& w) -> Why {
                   const std::string& t = w[2].text;
                   // One leading minus is taken off so that the limit applies to the size of the
                   // step in either direction. "-3600" is checked as 3600 and then moves the clock
                   // back an hour, since the run function reads the whole word. "--5" leaves "-5",
                   // which is refused as negative.
                   if (auto why = seconds_in_range(t.starts_with('-') ? t.substr(1) : t, "clock advance", kMaxClockStep))
                       return why;
                   return std::nullopt;
               }),
         [](ScriptRunner&, const ScriptLine& line) {
             LocalClock::instance().advance(number(line.words[2].text));
             return 0;
         }});

    // --- input ---
    add({"tap", "PATH", words(1, {1}, "tap needs one PATH"),
         [](ScriptRunner& r, const ScriptLine& line) {
             Node* n = r.node_at(line, line.words[1].text);
             if (!n)
                 return 2;
             // The centre is taken once and used for both events, so the finger lifts where it
             // went down even if the node moves in the frame between. The host is given the point
             // and not the node, so whatever takes touches at that point gets them.
             Vec2 p = r.host().canvas_center(n);
             pointer_at(r, RunnerPointer::Down, p);
             pointer_at(r, RunnerPointer::Up, p);
             return 0;
         },
         true});
    add({"pointer", "down|move|up X Y", words(1, {3}, "pointer needs down|move|up X Y", [](const Words& w) -> Why {
             if (w[1].text != "down" && w[1].text != "move" && w[1].text != "up")
                 return "pointer needs down, move or up";
             return numbers(w, 2, 4, "pointer needs two numbers X Y");
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             RunnerPointer phase = w[1].text == "down"   ? RunnerPointer::Down
                                   : w[1].text == "move" ? RunnerPointer::Move
                                                         : RunnerPointer::Up;
             // Unlike `touch`, this runs no frame. Several events can be placed before one frame,
             // and the script decides with `frame` or `frames` when time moves and how far.
             r.host().pointer(phase, {static_cast<float>(number(w[2].text)), static_cast<float>(number(w[3].text))});
             return 0;
         },
         true});
    // For scripts that must pass whichever of a few screens the game chose (the welcome gift is
    // gold or cash): taps the first PATH that is shown.
    add({"tap any", "PATH [PATH ...]",
         [](const ScriptLine& line) -> Why {
             if (line.words.size() < 3)
                 return std::string("tap any needs at least one PATH");
             return std::nullopt;
         },
         [](ScriptRunner& r, const ScriptLine& line) {
             std::string looked;
             for (std::size_t i = 2; i < line.words.size(); ++i) {
                 Node* n = r.resolve(line.words[i].text);
                 // The order of the paths decides when several are shown. A path that leads
                 // nowhere is passed over like one that is hidden, and the line fails only if none
                 // is left.
                 if (n && r.host().shown(n)) {
                     Vec2 p = r.host().canvas_center(n);
                     pointer_at(r, RunnerPointer::Down, p);
                     pointer_at(r, RunnerPointer::Up, p);
                     return 0;
                 }
                 looked += (looked.empty() ? "" : ", ") + line.words[i].text;
             }
             return r.fail(line, "none of " + looked + " is shown");
         },
         true});
    add({"touch", "down|move|up PATH|X Y", refuse("touch needs down, move or up"), {}});
    add({"touch down", "PATH|X Y", touch_words(),
         [](ScriptRunner& r, const ScriptLine& line) { return touch(r, line, RunnerPointer::Down); }, true});
    add({"touch move", "PATH|X Y", touch_words(),
         [](ScriptRunner& r, const ScriptLine& line) { return touch(r, line, RunnerPointer::Move); }, true});
    add({"touch up", "PATH|X Y", touch_words(),
         [](ScriptRunner& r, const ScriptLine& line) { return touch(r, line, RunnerPointer::Up); }, true});
    add({"drag", "PATH to PATH | PATH through X Y [X Y ...], then [steps N]",
         [](const ScriptLine& line) -> Why {
             // The plan is thrown away; reading it here reports a malformed drag before the run
             // function gets to send any touch.
             DragPlan plan;
             return read_drag(line, plan);
         },
         [](ScriptRunner& r, const ScriptLine& line) {
             DragPlan plan;
             read_drag(line, plan);
             // Every named node is found before the finger goes down, so a missing end node cannot
             // leave the touch pressed halfway. It also fixes the route: a target that moves
             // during the drag is not followed.
             for (auto& p : plan.points) {
                 if (p.path.empty())
                     continue;
                 Node* n = r.node_at(line, p.path);
                 if (!n)
                     return 2;
                 p.at = r.host().canvas_center(n);
             }
             // The finger goes down, moves along each leg a frame at a time, and lifts at the end.
             pointer_at(r, RunnerPointer::Down, plan.points[0].at);
             // With 8 steps from x 0 to x 80 the moves go to 10, 20 and on to 80; s starts at 1
             // because the finger already is at the start of the leg, and the last step reaches
             // its end. A drag of one leg takes ten frames: one down, eight moves and one up.
             for (std::size_t i = 1; i < plan.points.size(); ++i) {
                 Vec2 a = plan.points[i - 1].at, b = plan.points[i].at;
                 for (int s = 1; s <= plan.steps; ++s) {
                     float t = static_cast<float>(s) / static_cast<float>(plan.steps);
                     pointer_at(r, RunnerPointer::Move, a + (b - a) * t);
                 }
             }
             pointer_at(r, RunnerPointer::Up, plan.points.back().at);
             return 0;
         },
         true});

    // --- the store ---
    add({"store", "set|delete ...", refuse("store needs set or delete"), {}});
    add({"store set", "KEY int|float|text|hex VALUE",
         words(2, {3}, "store set needs KEY int|float|text|hex VALUE", [](const Words& w) -> Why {
             const std::string& kind = w[3].text;
             double d = 0;
             long long ll = 0;
             if (kind == "int" && !parse_int64(w[4].text, ll))
                 return "store set int needs a whole number";
             // The value is later narrowed to int, so 2147483648 is refused here instead of being
             // stored as another number. For the other kinds ll is still 0 and the test passes
             // over them.
             if (kind == "int" && (ll < std::numeric_limits<int>::min() || ll > std::numeric_limits<int>::max()))
                 return "store set int takes " + std::to_string(std::numeric_limits<int>::min()) + " to " +
                        std::to_string(std::numeric_limits<int>::max()) + ", got '" + w[4].text + "'";
             if (kind == "float" && !parse_double(w[4].text, d))
                 return "store set float needs a number";
             // A double such as 1e39 is finite but does not fit a float, so parse_double lets it
             // through and this test has to stop it.
             if (kind == "float" && std::fabs(d) > std::numeric_limits<float>::max())
                 return "store set float is beyond the range of a float, got '" + w[4].text + "'";
             std::string why;
             if (kind == "hex" && !bytes_from_hex(w[4].text, why))
                 return "store set hex needs a text as hex digits: " + why;
             if (kind != "int" && kind != "float" && kind != "text" && kind != "hex")
                 return "store set needs the kind int, float, text or hex";
             return std::nullopt;
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             const std::string& kind = w[3].text;
             if (kind == "int") {
                 long long v = 0;
                 parse_int64(w[4].text, v);
                 r.host().store_set(w[2].text, static_cast<int>(v));
             } else if (kind == "float") {
                 r.host().store_set(w[2].text, static_cast<float>(number(w[4].text)));
             } else if (kind == "hex") { // a text the script reader cannot give back as written
                 std::string why;
                 // Dereferenced without a test because the check has already decoded the same
                 // digits; the reason is asked for only because the function wants somewhere to
                 // write it.
                 r.host().store_set(w[2].text, *bytes_from_hex(w[4].text, why));
             } else {
                 r.host().store_set(w[2].text, w[4].text);
             }
             return 0;
         }});
    add({"store delete", "KEY", words(2, {1}, "store delete needs KEY"),
         [](ScriptRunner& r, const ScriptLine& line) {
             r.host().store_delete(line.words[2].text);
             return 0;
         }});

    // --- expectations ---
    add({"expect", "WHAT ...",
         refuse("expect needs text, shown, exists, sprite, value, position, rotation, count, store, log, no log, "
                "event or pixel"),
         {}});
    add({"expect text", "PATH \"TEXT\" | PATH ~ \"REGEX\"",
         [](const ScriptLine& line) -> Why {
             const Words& w = line.words;
             // The number of words picks the form: four compare the text exactly, five need a bare
             // ~ before the expression. With four words a lone ~ is therefore the text to compare
             // with.
             bool plain = w.size() == 4;
             bool regex = w.size() == 5 && w[3].text == "~" && !w[3].quoted;
             if (!plain && !regex)
                 return "expect text needs PATH \"TEXT\" or PATH ~ \"REGEX\"";
             return regex ? check_regex(w[4].text) : std::nullopt;
         },
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             Node* n = r.node_at(line, w[2].text);
             if (!n)
                 return 2;
             auto text = r.host().text_of(n);
             if (!text)
                 return r.fail(line, "the node has no text");
             // The expression has to match the whole text: "Gold: \d+" accepts "Gold: 120" but not
             // "Gold: 120 left". Add .* at the ends to look for a part.
             bool ok = w.size() == 4 ? *text == w[3].text
                                     : std::regex_match(*text, std::regex(w[4].text, std::regex::ECMAScript));
             return ok ? 0 : r.fail(line, quote(*text));
         },
         true});
    add({"expect fits", "PATH", words(2, {1}, "expect fits needs one PATH"),
         [](ScriptRunner& r, const ScriptLine& line) {
             Node* n = r.node_at(line, line.words[2].text);
             if (!n)
                 return 2;
             Text* t = find_text(n);
             if (!t)
                 return r.fail(line, "the node has no text");
             // The text is measured as the renderer would draw it, so a run without a renderer
             // fails here instead of passing on a guess.
             RenderDevice* device = current_render_device();
             if (!device)
                 return r.fail(line, "no renderer to measure the text with");
             const Vec2 used = t->measure_as_drawn(*device);
             const Rect box = t->node()->local_rect();
             // Half a unit is allowed for rounding: in a box 200 wide, 200.4 passes and 200.6
             // fails. The height counts only for text that wraps; a line that does not wrap may
             // stand taller than its box.
             const bool fits = used.x <= box.width + 0.5f && (!t->wrap() || used.y <= box.height + 0.5f);
             if (fits)
                 return 0;
             return r.fail(line, fmt::format("{} drawn at size {} takes {} x {} in a box of {} x {}", quote(t->text()),
                                             t->drawn_font_size(), used.x, used.y, box.width, box.height));
         },
         true});
    add({"expect shown", "PATH true|false",
         words(2, {2}, "expect shown needs PATH true|false",
               [](const Words& w) -> Why {
                   // Spelling out Why gives both branches of the conditional a common type, as a
                   // bare string and nullopt have none.
                   return is_bool(w[3]) ? std::nullopt : Why("expect shown needs PATH true|false");
               }),
         [](ScriptRunner& r, const ScriptLine& line) {
             // The node has to be there for either answer: `expect shown PATH false` on a missing
             // node returns 2. Use `expect exists` or `wait until PATH hidden` where the node may
             // be gone.
             Node* n = r.node_at(line, line.words[2].text);
             if (!n)
                 return 2;
             bool want = line.words[3].text == "true";
             bool is = r.host().shown(n);
             if (is == want)
                 return 0;
             std::ostringstream os;
             // Gives the active flag and the alpha along with the answer, to tell a node that was
             // switched off from one that has faded out.
             os << (is ? "shown" : "not shown") << " (active in hierarchy: " << (n->active_in_hierarchy() ? "yes" : "no")
                << ", effective alpha " << r.host().effective_alpha(n) << ")";
             return r.fail(line, os.str());
         },
         true});
    add({"expect exists", "PATH true|false",
         words(2, {2}, "expect exists needs PATH true|false",
               [](const Words& w) -> Why {
                   return is_bool(w[3]) ? std::nullopt : Why("expect exists needs PATH true|false");
               }),
         [](ScriptRunner& r, const ScriptLine& line) {
             bool want = line.words[3].text == "true";
             bool is = exists(r, line.words[2].text);
             return is == want ? 0 : r.fail(line, is ? "the node exists" : "no node at that path");
         },
         true});
    add({"expect sprite", "PATH NAME|none", words(2, {2}, "expect sprite needs PATH NAME"),
         [](ScriptRunner& r, const ScriptLine& line) {
             Node* n = r.node_at(line, line.words[2].text);
             if (!n)
                 return 2;
             auto* image = n->get_component<Image>();
             if (!image)
                 return r.fail(line, "the node has no image");
             const Sprite* sprite = image->sprite();
             const ScriptWord& want = line.words[3];
             // A bare `none` asks for an image without a sprite; a quoted "none" asks for a sprite
             // of that name and so fails here.
             if (!sprite)
                 return (want.text == "none" && !want.quoted) ? 0 : r.fail(line, "no sprite");
             if (sprite->name == want.text)
                 return 0;
             return r.fail(line, quote(sprite->name) + " of the atlas " + quote(sprite->atlas));
         },
         true});
    add({"expect value", "PATH N [TOL]",
         words(2, {2, 3}, "expect value needs PATH N [TOL]",
               [](const Words& w) { return numbers(w, 3, w.size(), "expect value needs numbers"); }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             Node* n = r.node_at(line, w[2].text);
             if (!n)
                 return 2;
             auto* slider = n->get_component<Slider>();
             if (!slider)
                 return r.fail(line, "the node has no slider");
             // Five words mean that the tolerance was given; otherwise a ten-thousandth allows for
             // the slider holding its value in floating point.
             double tol = w.size() == 5 ? number(w[4].text) : 1e-4;
             if (std::fabs(slider->value() - number(w[3].text)) <= tol)
                 return 0;
             return r.fail(line, format_number(slider->value()));
         },
         true});
    add({"expect position", "PATH X Y [TOL]",
         words(2, {3, 4}, "expect position needs PATH X Y [TOL]",
               [](const Words& w) { return numbers(w, 3, w.size(), "expect position needs numbers"); }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             Node* n = r.node_at(line, w[2].text);
             if (!n)
                 return 2;
             Vec2 p = canvas_position(n);
             // Half a canvas unit on each axis unless the line says otherwise. X and Y are tested
             // separately, so the tolerance describes a square, not a circle.
             double tol = w.size() == 6 ? number(w[5].text) : 0.5;
             if (std::fabs(p.x - number(w[3].text)) <= tol && std::fabs(p.y - number(w[4].text)) <= tol)
                 return 0;
             return r.fail(line, format_number(p.x) + " " + format_number(p.y));
         },
         true});
    add({"expect rotation", "PATH DEGREES [TOL]",
         words(2, {2, 3}, "expect rotation needs PATH DEGREES [TOL]",
               [](const Words& w) { return numbers(w, 3, w.size(), "expect rotation needs numbers"); }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             Node* n = r.node_at(line, w[2].text);
             if (!n)
                 return 2;
             double tol = w.size() == 5 ? number(w[4].text) : 0.5;
             double is = n->world_rotation();
             // Compared through the folded difference, so angles on either side of a full turn
             // agree: 359.8 against 0 differs by -0.2 and passes with the default of 0.5.
             if (std::fabs(angle_difference(is, number(w[3].text))) <= tol)
                 return 0;
             return r.fail(line, format_number(is) + " degrees");
         },
         true});
    add({"expect count", "PATH N",
         words(2, {2}, "expect count needs PATH N", [](const Words& w) -> Why {
             long long ll = 0;
             if (!parse_int64(w[3].text, ll) || ll < 0)
                 return "expect count needs a whole number, got '" + w[3].text + "'";
             return std::nullopt;
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             Node* n = r.node_at(line, line.words[2].text);
             if (!n)
                 return 2;
             long long want = 0;
             parse_int64(line.words[3].text, want);
             int is = active_children(n);
             if (is == want)
                 return 0;
             return r.fail(line, std::to_string(is) + " active of " + std::to_string(n->child_count()) + " children");
         },
         true});
    add({"expect store", "KEY VALUE | KEY int|float|text VALUE | KEY ~ \"REGEX\" | KEY absent",
         [](const ScriptLine& line) -> Why {
             StoreWant want;
             return read_store_want(line, want);
         },
         [](ScriptRunner& r, const ScriptLine& line) {
             StoreWant want;
             read_store_want(line, want);
             auto v = r.host().store_get(line.words[2].text);
             // An absent key is settled here, before the comparison: finding nothing is the
             // success, and a value that is there is shown in the message. For the other kinds a
             // missing key is a failure of its own.
             if (want.kind == StoreWant::Kind::Absent)
                 return v ? r.fail(line, describe(*v)) : 0;
             if (!v)
                 return r.fail(line, "absent");
             return store_matches(*v, want) ? 0 : r.fail(line, describe(*v));
         }});
    add({"expect log", "\"TEXT\"", words(2, {1}, "expect log needs \"TEXT\""),
         [](ScriptRunner& r, const ScriptLine& line) {
             // Plain text found anywhere in a line, with no pattern: dots and brackets stand for
             // themselves. `expect no log` takes a regular expression instead.
             for (auto& l : r.log_lines())
                 if (l.text.find(line.words[2].text) != std::string::npos)
                     return 0;
             return r.fail(line, "no such line among " + std::to_string(r.log_lines().size()) + " lines since boot");
         }});
    // The command's name is just "expect no", so "log" arrives as the first argument and has to be
    // checked here. An empty log passes.
    add({"expect no", "log \"REGEX\"",
         words(2, {2}, "expect no needs log \"REGEX\"", [](const Words& w) -> Why {
             if (w[2].text != "log" || w[2].quoted)
                 return "expect no needs log \"REGEX\"";
             return check_regex(w[3].text);
         }),
         [](ScriptRunner& r, const ScriptLine& line) {
             std::regex re(line.words[3].text, std::regex::ECMAScript);
             for (auto& l : r.log_lines())
                 if (std::regex_search(l.text, re))
                     return r.fail(line, quote(l.text));
             return 0;
         }});
    add({"expect event", "NAME [KEY=VALUE ...]",
         [](const ScriptLine& line) -> Why {
             const Words& w = line.words;
             if (w.size() < 3)
                 return "expect event needs an event name";
             for (std::size_t i = 3; i < w.size(); ++i)
                 if (w[i].text.find('=') == std::string::npos)
                     return "expected KEY=VALUE, got '" + w[i].text + "'";
             return std::nullopt;
         },
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             // Some events come from worker threads (the analytics start-up event), which run in
             // real time while the script runs frames as fast as it can: give them a moment.
             auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
             std::vector<RecordedEvent> events;
             std::size_t same_name = 0;
             // Each round fetches the events again and looks through them before it tests the
             // deadline, so an event that is already there passes at once. No frames run while it
             // waits, so an event the game sends from a frame needs a `wait` line first. A failing
             // line takes about three seconds of real time.
             for (;;) {
                 events = r.host().events();
                 same_name = 0;
                 for (auto& e : events) {
                     if (e.name != w[2].text)
                         continue;
                     ++same_name;
                     // With no parameters asked for, the loop below does not run and the name
                     // alone is enough. Otherwise all of them must hold for the same event;
                     // matches are not gathered across several events.
                     bool all = true;
                     for (std::size_t i = 3; i < w.size() && all; ++i) {
                         // Split at the first equals sign, so the value may contain more of them:
                         // "url=a=b" asks for the key url with the value a=b.
                         auto eq = w[i].text.find('=');
                         std::string key = w[i].text.substr(0, eq), value = w[i].text.substr(eq + 1);
                         bool found = false;
                         // The search goes on past a key whose value differs, so an event that
                         // carries the same key twice matches on either value.
                         for (auto& [k, v] : e.params) {
                             if (k != key)
                                 continue;
                             // A numeric parameter is compared as a number, so 05 matches 5 but
                             // 5.0 does not, being no whole number. A text parameter has to match
                             // character for character.
                             if (auto* n = std::get_if<long long>(&v)) {
                                 long long x = 0;
                                 found = parse_int64(value, x) && x == *n;
                             } else {
                                 found = std::get<std::string>(v) == value;
                             }
                             if (found)
                                 break;
                         }
                         all = found;
                     }
                     if (all)
                         return 0;
                 }
                 if (std::chrono::steady_clock::now() >= deadline)
                     break;
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
             return r.fail(line, std::to_string(same_name) + " events of that name, none with those parameters (" +
                                     std::to_string(events.size()) + " events in all)");
         }});
    add({"expect pixel", "X Y #RRGGBB",
         words(2, {3}, "expect pixel needs X Y #RRGGBB",
               [](const Words& w) -> Why {
                   Color c;
                   double x = 0, y = 0;
                   if (!parse_double(w[2].text, x) || !parse_double(w[3].text, y) ||
                       !Color::parse_hex(w[4].text.c_str(), c))
                       return "expect pixel needs X Y #RRGGBB";
                   return std::nullopt;
               }),
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             Color want;
             Color::parse_hex(w[4].text.c_str(), want);
             auto got = r.host().pixel({static_cast<float>(number(w[2].text)), static_cast<float>(number(w[3].text))});
             if (!got)
                 return r.fail(line, "no pixel there (outside the canvas or no renderer)");
             // A few steps of tolerance per channel: scaling and blending round differently.
             constexpr float tolerance = 6.0f / 255.0f;
             // Each channel may be off by six steps of 255: for a wanted 128, a pixel of 125
             // passes and one of 140 fails. Alpha is not compared.
             auto near = [&](float a, float b) { return std::fabs(a - b) <= tolerance; };
             if (near(got->r, want.r) && near(got->g, want.g) && near(got->b, want.b))
                 return 0;
             char hex[16];
             // Written in the form the command takes, so the colour found can be copied into the
             // script. Rounding keeps a channel such as 127.9 from being shown as 127.
             std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(std::lround(got->r * 255)),
                           static_cast<int>(std::lround(got->g * 255)), static_cast<int>(std::lround(got->b * 255)));
             return r.fail(line, hex);
         },
         true});

    // --- the network ---
    add({"http", "hold|wait SECONDS | replay on|off | answer ...", refuse("http needs hold, wait, replay or answer"), {}});
    // What recordings write: requests send nothing and take their answers from the lines.
    add({"http replay", "on|off", words(2, {1}, "http replay needs on or off", [](const Words& w) -> Why {
             if (w[2].text != "on" && w[2].text != "off")
                 return "http replay needs on or off";
             return std::nullopt;
         }),
         [](ScriptRunner&, const ScriptLine& line) {
             // The check admits "on" and "off", so anything that is not "on" means off here.
             HttpReplay::instance().set_replaying(line.words[2].text == "on");
             return 0;
         }});
    add({"http answer", "N STATUS text \"BODY\" | N STATUS hex HEX | N error KIND",
         [](const ScriptLine& line) -> Why {
             std::string why;
             // The reader's own reason is passed on, so the check and the run share one parser and
             // the run can use its answer without testing it.
             if (!read_http_answer(line.words, why))
                 return why;
             return std::nullopt;
         },
         [](ScriptRunner&, const ScriptLine& line) {
             std::string why;
             auto answer = read_http_answer(line.words, why);
             // A request that waits for no answer has been logged: the replay has left the recording.
             (void)HttpReplay::instance().answer(answer->number, std::move(answer->result));
             return 0;
         },
         true});
    add({"http hold", "SECONDS",
         words(2, {1}, "http hold needs a number of seconds",
               [](const Words& w) { return seconds_in_range(w[2].text, "http hold", kMaxWaitSeconds); }),
         [](ScriptRunner&, const ScriptLine& line) {
             HttpPacing::instance().set_hold(number(line.words[2].text));
             return 0;
         }});
    add({"http wait", "SECONDS",
         words(2, {1}, "http wait needs a number of seconds",
               [](const Words& w) { return seconds_in_range(w[2].text, "http wait", 60); }),
         [](ScriptRunner&, const ScriptLine& line) {
             HttpPacing::instance().set_wait_limit(number(line.words[2].text));
             return 0;
         }});

    // --- captures ---
    add({"capture", "NAME text PATH \"REGEX\" | NAME store KEY",
         [](const ScriptLine& line) -> Why {
             const Words& w = line.words;
             if (w.size() < 3)
                 return "capture needs text or store";
             if (w[2].text == "text") {
                 if (w.size() != 5)
                     return "capture NAME text PATH \"REGEX\"";
                 // Asks for at least one group because the run stores the first one; an expression
                 // without a group would have nothing to capture.
                 return check_regex(w[4].text, true);
             }
             if (w[2].text == "store")
                 return w.size() == 4 ? std::nullopt : Why("capture NAME store KEY");
             return "capture needs text or store";
         },
         [](ScriptRunner& r, const ScriptLine& line) {
             const Words& w = line.words;
             const std::string& name = w[1].text;
             if (w[2].text == "text") {
                 // Tested here because only the text form needs a running game; `capture NAME
                 // store KEY` goes to the store and works without one.
                 if (!r.host().booted())
                     return r.malformed(line, "the game is not running (use boot first)");
                 Node* n = r.node_at(line, w[3].text);
                 if (!n)
                     return 2;
                 auto text = r.host().text_of(n);
                 std::regex re(w[4].text, std::regex::ECMAScript);
                 std::smatch m;
                 // The whole text must match, so the expression has to cover what surrounds the
                 // group: "Level (\d+) of \d+" takes 3 from "Level 3 of 10". The match points into
                 // the text, which therefore has to live until the group is copied out.
                 if (!text || !std::regex_match(*text, m, re))
                     return r.fail(line, text ? quote(*text) : "the node has no text");
                 // Added at the end of the list; an earlier capture of the same name is not
                 // removed.
                 r.variables().emplace_back(name, m[1].str());
                 return 0;
             }
             auto v = r.host().store_get(w[3].text);
             if (!v)
                 return r.fail(line, "absent");
             // Stored without the kind, so the value can be used in a later line as it stands. A
             // float is cut to six significant digits on the way.
             r.variables().emplace_back(name, plain_text(*v));
             return 0;
         }});

    // --- output ---
    add({"dump", "tree|store|log|events", refuse("dump needs tree, store, log or events"), {}});
    // Builds the four dump commands from a name and a function that makes the JSON. Both the maker
    // and `add` are copied, because the maker lives on in the command table after this function
    // returns.
    auto dump = [add](std::string what, std::function<nlohmann::json(ScriptRunner&)> make) {
        add({"dump " + what, "", words(2, {0}, "dump " + what + " takes no more words"),
             [make](ScriptRunner& r, const ScriptLine&) {
                 r.out() << make(r).dump(2) << "\n";
                 return 0;
             }});
    };
    dump("tree", [](ScriptRunner& r) {
        // Without a scene the dump is an empty object and not a failure, so the output is valid
        // JSON either way.
        return r.host().scene() ? node_to_json(r, r.host().scene()->root()) : nlohmann::json::object();
    });
    dump("store", [](ScriptRunner& r) {
        nlohmann::json j = nlohmann::json::object();
        // The JSON object keeps its keys sorted, so two dumps of the same values can be compared
        // line by line whatever order the store lists them in.
        for (auto& [k, v] : r.host().store_all())
            j[k] = stored_to_json(v);
        return j;
    });
    dump("log", [](ScriptRunner& r) {
        nlohmann::json j = nlohmann::json::array();
        for (auto& l : r.log_lines())
            j.push_back({{"time", l.time}, {"level", std::string(to_string(l.level))}, {"text", l.text}});
        return j;
    });
    dump("events", [](ScriptRunner& r) {
        nlohmann::json j = nlohmann::json::array();
        for (auto& e : r.host().events()) {
            // Parameters are written as a list of pairs, such as ["level", 5], and not as an
            // object: this keeps their order and any key that appears twice.
            nlohmann::json params = nlohmann::json::array();
            for (auto& [k, v] : e.params) {
                if (auto* n = std::get_if<long long>(&v))
                    params.push_back({k, *n});
                else
                    params.push_back({k, std::get<std::string>(v)});
            }
            j.push_back({{"event", e.name}, {"params", params}});
        }
        return j;
    });
    add({"screenshot", "FILE", words(1, {1}, "screenshot needs one FILE"),
         [](ScriptRunner& r, const ScriptLine& line) {
             std::filesystem::path file = line.words[1].text;
             // A relative name goes under the folder for screenshots when one is set; an absolute
             // path is used as it is.
             if (file.is_relative() && !r.shots_dir().empty())
                 file = r.shots_dir() / file;
             std::error_code ec;
             // The folders on the way are made first. An error in doing so is not reported here,
             // since the screenshot itself then fails to be written and the line fails with the
             // path.
             if (file.has_parent_path())
                 std::filesystem::create_directories(file.parent_path(), ec);
             if (!r.host().screenshot(file))
                 return r.fail(line, "the screenshot could not be written to " + file.string());
             r.out() << "screenshot: " << file.string() << "\n";
             return 0;
         },
         true});
}

} // namespace engine
