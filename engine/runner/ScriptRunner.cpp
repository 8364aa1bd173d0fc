#include "engine/runner/ScriptRunner.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/runner/TapCounter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <thread>

namespace engine {

namespace {

bool parse_double(const std::string& s, double& out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool parse_int64(const std::string& s, long long& out) {
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string quote(const std::string& s) {
    return nlohmann::json(s).dump();
}

std::string describe(const StoredValue& v) {
    if (auto* i = std::get_if<int>(&v))
        return std::to_string(*i) + " (int)";
    if (auto* f = std::get_if<float>(&v)) {
        std::ostringstream os;
        os << *f << " (float)";
        return os.str();
    }
    return quote(std::get<std::string>(v)) + " (text)";
}

nlohmann::json stored_to_json(const StoredValue& v) {
    if (auto* i = std::get_if<int>(&v))
        return {{"kind", "int"}, {"value", *i}};
    if (auto* f = std::get_if<float>(&v))
        return {{"kind", "float"}, {"value", *f}};
    return {{"kind", "text"}, {"value", std::get<std::string>(v)}};
}

// The first node named `name` among the descendants of `from`, depth-first.
Node* find_below(Node* from, const std::string& name) {
    return from->find_descendant(name);
}

const std::map<std::string, std::vector<std::size_t>>& arities() {
    // Command (with its sub-command where it has one) -> the allowed word counts.
    static const std::map<std::string, std::vector<std::size_t>> table = {
        {"boot", {1}},       {"wait", {2}}, {"frames", {2}},     {"tap", {2}},      {"touch", {4}},
        {"clock", {3, 4}},   {"app", {2}},  {"restart", {1}},    {"store", {3, 5}}, {"expect", {3, 4, 5}},
        {"capture", {4, 5}}, {"dump", {2}}, {"screenshot", {2}}, {"layout", {2}},
    };
    return table;
}

} // namespace

ScriptRunner::ScriptRunner(RunnerHost& host, std::ostream& out, std::ostream& err)
    : m_host(host), m_out(out), m_err(err) {
    m_sink = Log::add_sink([this](const LogLine& line) { m_log.push_back(line); });
    register_runner_components();
}

ScriptRunner::~ScriptRunner() {
    Log::remove_sink(m_sink);
}

void ScriptRunner::add_command(std::string name, Command command) {
    m_extra[std::move(name)] = std::move(command);
}

bool ScriptRunner::is_known(const std::string& name) const {
    return arities().count(name) != 0 || m_extra.count(name) != 0 || name == "expect";
}

int ScriptRunner::run_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        m_err << file.string() << ": cannot read the script\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    m_script_dir = file.parent_path();
    return run_text(ss.str(), file.string());
}

int ScriptRunner::malformed(const ScriptLine& line, const std::string& why) {
    m_err << m_name << ":" << line.number << ": " << line.source << "\n  cannot read this line: " << why
          << "\n";
    return 2;
}

int ScriptRunner::fail(const ScriptLine& line, const std::string& found) {
    m_err << m_name << ":" << line.number << ": expectation failed: " << line.source << "\n  found: " << found
          << "\n";
    return 1;
}

int ScriptRunner::run_text(const std::string& text, const std::string& name) {
    m_name = name;
    Script script;
    ScriptParseError error;
    if (!parse_script(text, script, error)) {
        m_err << m_name << ":" << error.line << ": cannot read this line: " << error.message << "\n";
        return 2;
    }
    // Every line is checked before anything runs, so a typo at the end fails at once. Lines that
    // use captured variables are checked again when they run.
    for (auto& line : script.lines) {
        if (line.source.find("${") != std::string::npos)
            continue;
        if (int rc = check_line(line))
            return rc;
    }
    for (auto& original : script.lines) {
        ScriptLine line = original;
        if (line.source.find("${") != std::string::npos) {
            std::string substituted = line.source;
            if (auto problem = substitute_variables(substituted, m_vars))
                return malformed(line, *problem);
            line.source = substituted;
            if (auto problem = split_script_line(substituted, line.words))
                return malformed(line, *problem);
            if (int rc = check_line(line))
                return rc;
        }
        m_history.push_back(line.source);
        if (int rc = run_line(line))
            return rc;
    }
    return 0;
}

int ScriptRunner::run_line_text(const std::string& text) {
    ScriptLine line;
    line.source = strip_script_comment(text);
    if (line.source.empty())
        return 0;
    if (auto problem = split_script_line(line.source, line.words))
        return malformed(line, *problem);
    if (int rc = check_line(line))
        return rc;
    m_history.push_back(line.source);
    return run_line(line);
}

int ScriptRunner::check_line(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0].text;
    if (m_extra.count(cmd))
        return 0; // extra commands check their own words when they run
    auto it = arities().find(cmd);
    if (it == arities().end())
        return malformed(line, "unknown command '" + cmd + "'");
    if (cmd == "expect" && w.size() >= 2 && w[1].text == "event") {
        // expect event NAME [KEY=VALUE ...]
        if (w.size() < 3)
            return malformed(line, "expect event needs an event name");
        for (std::size_t i = 3; i < w.size(); ++i)
            if (w[i].text.find('=') == std::string::npos)
                return malformed(line, "expected KEY=VALUE, got '" + w[i].text + "'");
        return 0;
    }
    bool arity_ok = false;
    for (auto n : it->second)
        arity_ok = arity_ok || n == w.size();
    if (!arity_ok)
        return malformed(line, "wrong number of words for '" + cmd + "'");
    double d = 0;
    long long ll = 0;
    if (cmd == "wait" && (!parse_double(w[1].text, d) || d < 0))
        return malformed(line, "wait needs a number of seconds, got '" + w[1].text + "'");
    if (cmd == "frames" && (!parse_int64(w[1].text, ll) || ll < 0))
        return malformed(line, "frames needs a whole number, got '" + w[1].text + "'");
    if (cmd == "touch") {
        if (w[1].text != "down" && w[1].text != "move" && w[1].text != "up")
            return malformed(line, "touch needs down, move or up");
        double x, y;
        if (!parse_double(w[2].text, x) || !parse_double(w[3].text, y))
            return malformed(line, "touch needs two numbers X Y");
    }
    if (cmd == "clock") {
        if (w[1].text == "set") {
            if (w.size() != 4 || !DateTime::parse(w[2].text + " " + w[3].text))
                return malformed(line, "clock set needs YYYY-MM-DD HH:MM:SS");
        } else if (w[1].text == "advance") {
            if (w.size() != 3 || !parse_double(w[2].text, d))
                return malformed(line, "clock advance needs a number of seconds");
        } else {
            return malformed(line, "clock needs set or advance");
        }
    }
    if (cmd == "app") {
        static const char* names[] = {"pause", "resume", "focus-lost", "focus-gained", "quit"};
        bool ok = false;
        for (auto* n : names)
            ok = ok || w[1].text == n;
        if (!ok)
            return malformed(line, "app needs pause, resume, focus-lost, focus-gained or quit");
    }
    if (cmd == "store") {
        if (w[1].text == "set") {
            if (w.size() != 5)
                return malformed(line, "store set needs KEY int|float|text VALUE");
            const std::string& kind = w[3].text;
            if (kind == "int" && !parse_int64(w[4].text, ll))
                return malformed(line, "store set int needs a whole number");
            if (kind == "float" && !parse_double(w[4].text, d))
                return malformed(line, "store set float needs a number");
            if (kind != "int" && kind != "float" && kind != "text")
                return malformed(line, "store set needs the kind int, float or text");
        } else if (w[1].text == "delete") {
            if (w.size() != 3)
                return malformed(line, "store delete needs KEY");
        } else {
            return malformed(line, "store needs set or delete");
        }
    }
    if (cmd == "expect") {
        const std::string& what = w[1].text;
        if (what == "text") {
            bool plain = w.size() == 4;
            bool regex = w.size() == 5 && w[3].text == "~" && !w[3].quoted;
            if (!plain && !regex)
                return malformed(line, "expect text needs PATH \"TEXT\" or PATH ~ \"REGEX\"");
            if (regex) {
                try {
                    std::regex re(w[4].text, std::regex::ECMAScript);
                } catch (const std::regex_error& e) {
                    return malformed(line, std::string("bad regular expression: ") + e.what());
                }
            }
        } else if (what == "shown") {
            if (w.size() != 4 || (w[3].text != "true" && w[3].text != "false"))
                return malformed(line, "expect shown needs PATH true|false");
        } else if (what == "store") {
            if (w.size() != 4)
                return malformed(line, "expect store needs KEY VALUE or KEY absent");
        } else if (what == "log") {
            if (w.size() != 3)
                return malformed(line, "expect log needs \"TEXT\"");
        } else if (what == "pixel") {
            Color c;
            double x, y;
            if (w.size() != 5 || !parse_double(w[2].text, x) || !parse_double(w[3].text, y) ||
                !Color::parse_hex(w[4].text.c_str(), c))
                return malformed(line, "expect pixel needs X Y #RRGGBB");
        } else {
            return malformed(line, "expect needs text, shown, store, log, event or pixel");
        }
    }
    if (cmd == "capture") {
        if (w[2].text == "text") {
            if (w.size() != 5)
                return malformed(line, "capture NAME text PATH \"REGEX\"");
            try {
                std::regex re(w[4].text, std::regex::ECMAScript);
                if (re.mark_count() < 1)
                    return malformed(line, "the regular expression needs a group to capture");
            } catch (const std::regex_error& e) {
                return malformed(line, std::string("bad regular expression: ") + e.what());
            }
        } else if (w[2].text == "store") {
            if (w.size() != 4)
                return malformed(line, "capture NAME store KEY");
        } else {
            return malformed(line, "capture needs text or store");
        }
    }
    if (cmd == "dump") {
        const std::string& what = w[1].text;
        if (what != "tree" && what != "store" && what != "log" && what != "events")
            return malformed(line, "dump needs tree, store, log or events");
    }
    return 0;
}

void ScriptRunner::run_frames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && m_host.booted(); ++i)
        m_host.step_frame(kFrameTime);
}

Node* ScriptRunner::resolve(const std::string& path) {
    Scene* scene = m_host.scene();
    if (!scene || path.empty())
        return nullptr;
    Node* at = scene->root();
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty())
            return nullptr;
        at = find_below(at, part);
        if (!at)
            return nullptr;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return at;
}

int ScriptRunner::run_line(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0].text;
    if (auto it = m_extra.find(cmd); it != m_extra.end())
        return it->second(*this, line);

    auto need_scene = [&]() -> bool {
        if (m_host.booted())
            return true;
        malformed(line, "the game is not running (use boot first)");
        return false;
    };
    auto node_at = [&](const std::string& path) -> Node* {
        Node* n = resolve(path);
        if (!n)
            malformed(line, "the path '" + path + "' names no node");
        return n;
    };

    if (cmd == "boot") {
        m_log.clear();
        if (!m_host.boot())
            return fail(line, "the game did not boot (see the log)");
        return 0;
    }
    if (cmd == "restart") {
        if (m_host.booted())
            m_host.shutdown();
        if (!m_host.boot())
            return fail(line, "the game did not boot again (see the log)");
        return 0;
    }
    if (cmd == "wait") {
        if (!need_scene())
            return 2;
        double s = 0;
        parse_double(w[1].text, s);
        run_frames(std::llround(s * 60.0));
        return 0;
    }
    if (cmd == "frames") {
        if (!need_scene())
            return 2;
        long long n = 0;
        parse_int64(w[1].text, n);
        run_frames(n);
        return 0;
    }
    if (cmd == "tap") {
        if (!need_scene())
            return 2;
        Node* n = node_at(w[1].text);
        if (!n)
            return 2;
        Vec2 p = m_host.canvas_center(n);
        m_host.pointer(RunnerPointer::Down, p);
        run_frames(1);
        m_host.pointer(RunnerPointer::Up, p);
        run_frames(1);
        return 0;
    }
    if (cmd == "touch") {
        if (!need_scene())
            return 2;
        double x = 0, y = 0;
        parse_double(w[2].text, x);
        parse_double(w[3].text, y);
        RunnerPointer phase = w[1].text == "down"   ? RunnerPointer::Down
                              : w[1].text == "move" ? RunnerPointer::Move
                                                    : RunnerPointer::Up;
        m_host.pointer(phase, {static_cast<float>(x), static_cast<float>(y)});
        run_frames(1);
        return 0;
    }
    if (cmd == "clock") {
        if (w[1].text == "set") {
            LocalClock::instance().set(*DateTime::parse(w[2].text + " " + w[3].text));
        } else {
            double s = 0;
            parse_double(w[2].text, s);
            LocalClock::instance().advance(s);
        }
        return 0;
    }
    if (cmd == "app") {
        if (!need_scene())
            return 2;
        const std::string& e = w[1].text;
        if (e == "quit") {
            m_host.app_event(RunnerAppEvent::Quit);
            m_host.shutdown();
            return 0;
        }
        m_host.app_event(e == "pause"        ? RunnerAppEvent::Pause
                         : e == "resume"     ? RunnerAppEvent::Resume
                         : e == "focus-lost" ? RunnerAppEvent::FocusLost
                                             : RunnerAppEvent::FocusGained);
        return 0;
    }
    if (cmd == "store") {
        if (w[1].text == "delete") {
            m_host.store_delete(w[2].text);
            return 0;
        }
        const std::string& kind = w[3].text;
        if (kind == "int") {
            long long v = 0;
            parse_int64(w[4].text, v);
            m_host.store_set(w[2].text, static_cast<int>(v));
        } else if (kind == "float") {
            double v = 0;
            parse_double(w[4].text, v);
            m_host.store_set(w[2].text, static_cast<float>(v));
        } else {
            m_host.store_set(w[2].text, w[4].text);
        }
        return 0;
    }
    if (cmd == "expect") {
        const std::string& what = w[1].text;
        if (what == "text") {
            if (!need_scene())
                return 2;
            Node* n = node_at(w[2].text);
            if (!n)
                return 2;
            auto text = m_host.text_of(n);
            if (!text)
                return fail(line, "the node has no text");
            if (w.size() == 4) {
                if (*text != w[3].text)
                    return fail(line, quote(*text));
            } else {
                std::regex re(w[4].text, std::regex::ECMAScript);
                if (!std::regex_match(*text, re))
                    return fail(line, quote(*text));
            }
            return 0;
        }
        if (what == "shown") {
            if (!need_scene())
                return 2;
            Node* n = node_at(w[2].text);
            if (!n)
                return 2;
            bool want = w[3].text == "true";
            bool is = m_host.shown(n);
            if (is != want) {
                std::ostringstream os;
                os << (is ? "shown" : "not shown")
                   << " (active in hierarchy: " << (n->active_in_hierarchy() ? "yes" : "no")
                   << ", effective alpha " << m_host.effective_alpha(n) << ")";
                return fail(line, os.str());
            }
            return 0;
        }
        if (what == "store") {
            auto v = m_host.store_get(w[2].text);
            const std::string& want = w[3].text;
            if (want == "absent" && !w[3].quoted) {
                if (v)
                    return fail(line, describe(*v));
                return 0;
            }
            if (!v)
                return fail(line, "absent");
            bool equal = false;
            if (auto* i = std::get_if<int>(&*v)) {
                long long x = 0;
                equal = parse_int64(want, x) && x == *i;
            } else if (auto* f = std::get_if<float>(&*v)) {
                double x = 0;
                equal = parse_double(want, x) && static_cast<float>(x) == *f;
            } else {
                equal = std::get<std::string>(*v) == want;
            }
            if (!equal)
                return fail(line, describe(*v));
            return 0;
        }
        if (what == "pixel") {
            if (!need_scene())
                return 2;
            double x = 0, y = 0;
            parse_double(w[2].text, x);
            parse_double(w[3].text, y);
            Color want;
            Color::parse_hex(w[4].text.c_str(), want);
            auto got = m_host.pixel({static_cast<float>(x), static_cast<float>(y)});
            if (!got)
                return fail(line, "no pixel there (outside the canvas or no renderer)");
            // A few steps of tolerance per channel: scaling and blending round differently.
            constexpr float tolerance = 6.0f / 255.0f;
            auto near = [&](float a, float b) { return std::fabs(a - b) <= tolerance; };
            if (!near(got->r, want.r) || !near(got->g, want.g) || !near(got->b, want.b)) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(std::lround(got->r * 255)),
                              static_cast<int>(std::lround(got->g * 255)),
                              static_cast<int>(std::lround(got->b * 255)));
                return fail(line, hex);
            }
            return 0;
        }
        if (what == "log") {
            for (auto& l : m_log)
                if (l.text.find(w[2].text) != std::string::npos)
                    return 0;
            return fail(line, "no such line among " + std::to_string(m_log.size()) + " lines since boot");
        }
        if (what == "event") {
            // Some events come from worker threads (the analytics start-up event), which run in
            // real time while the script runs frames as fast as it can: give them a moment.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            std::vector<RecordedEvent> events;
            std::size_t same_name = 0;
            for (;;) {
                events = m_host.events();
                same_name = 0;
                for (auto& e : events) {
                    if (e.name != w[2].text)
                        continue;
                    ++same_name;
                    bool all = true;
                    for (std::size_t i = 3; i < w.size() && all; ++i) {
                        auto eq = w[i].text.find('=');
                        std::string key = w[i].text.substr(0, eq), value = w[i].text.substr(eq + 1);
                        bool found = false;
                        for (auto& [k, v] : e.params) {
                            if (k != key)
                                continue;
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
            return fail(line, std::to_string(same_name) +
                                  " events of that name, none with those parameters (" +
                                  std::to_string(events.size()) + " events in all)");
        }
    }
    if (cmd == "capture") {
        const std::string& name = w[1].text;
        if (w[2].text == "text") {
            if (!need_scene())
                return 2;
            Node* n = node_at(w[3].text);
            if (!n)
                return 2;
            auto text = m_host.text_of(n);
            std::regex re(w[4].text, std::regex::ECMAScript);
            std::smatch m;
            if (!text || !std::regex_match(*text, m, re))
                return fail(line, text ? quote(*text) : "the node has no text");
            m_vars.emplace_back(name, m[1].str());
            return 0;
        }
        auto v = m_host.store_get(w[3].text);
        if (!v)
            return fail(line, "absent");
        std::string value;
        if (auto* i = std::get_if<int>(&*v))
            value = std::to_string(*i);
        else if (auto* f = std::get_if<float>(&*v)) {
            std::ostringstream os;
            os << *f;
            value = os.str();
        } else
            value = std::get<std::string>(*v);
        m_vars.emplace_back(name, value);
        return 0;
    }
    if (cmd == "dump") {
        const std::string& what = w[1].text;
        nlohmann::json j;
        if (what == "tree") {
            std::function<nlohmann::json(const Node*)> walk = [&](const Node* n) {
                nlohmann::json o;
                o["name"] = n->name();
                o["active"] = n->active_in_hierarchy();
                o["alpha"] = m_host.effective_alpha(n);
                if (auto t = m_host.text_of(n); t && n->child_count() == 0)
                    o["text"] = *t;
                nlohmann::json kids = nlohmann::json::array();
                for (auto& c : n->children())
                    kids.push_back(walk(c.get()));
                if (!kids.empty())
                    o["children"] = kids;
                return o;
            };
            j = m_host.scene() ? walk(m_host.scene()->root()) : nlohmann::json::object();
        } else if (what == "store") {
            j = nlohmann::json::object();
            for (auto& [k, v] : m_host.store_all())
                j[k] = stored_to_json(v);
        } else if (what == "log") {
            j = nlohmann::json::array();
            for (auto& l : m_log)
                j.push_back({{"time", l.time}, {"level", std::string(to_string(l.level))}, {"text", l.text}});
        } else {
            j = nlohmann::json::array();
            for (auto& e : m_host.events()) {
                nlohmann::json params = nlohmann::json::array();
                for (auto& [k, v] : e.params) {
                    if (auto* n = std::get_if<long long>(&v))
                        params.push_back({k, *n});
                    else
                        params.push_back({k, std::get<std::string>(v)});
                }
                j.push_back({{"event", e.name}, {"params", params}});
            }
        }
        m_out << j.dump(2) << "\n";
        return 0;
    }
    if (cmd == "layout") {
        if (!need_scene())
            return 2;
        std::filesystem::path file = w[1].text;
        if (file.is_relative() && !m_script_dir.empty() && !std::filesystem::exists(file))
            file = m_script_dir / file;
        if (!m_host.add_layout(file))
            return fail(line, "the layout " + file.string() + " was rejected (see the log)");
        return 0;
    }
    if (cmd == "screenshot") {
        if (!need_scene())
            return 2;
        std::filesystem::path file = w[1].text;
        if (file.is_relative() && !m_shots_dir.empty())
            file = m_shots_dir / file;
        std::error_code ec;
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), ec);
        if (!m_host.screenshot(file))
            return fail(line, "the screenshot could not be written to " + file.string());
        m_out << "screenshot: " << file.string() << "\n";
        return 0;
    }
    return malformed(line, "unknown command '" + cmd + "'");
}

} // namespace engine
