/*
 * Plays a script against a RunnerHost through a table of named commands. run_text parses the whole
 * text, checks the lines without variables, then takes them in order: substitute, split and check
 * again where needed, add to m_history, look up the command and call it. The first non-zero code
 * ends the run and is returned. Commands get the runner itself and work through run_frame,
 * resolve, fail and malformed. Variables, history and log lines stay in the runner from one
 * run_text call to the next.
 */
#include "engine/runner/ScriptRunner.h"

#include "engine/core/FileRead.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpPacing.h"
#include "engine/runner/TapCounter.h"

#include <fstream>
#include <ostream>
#include <sstream>

namespace engine {

ScriptRunner::ScriptRunner(RunnerHost& host, std::ostream& out, std::ostream& err)
    : m_host(host), m_out(out), m_err(err) {
    // The sink captures this, so the destructor has to remove it before m_log goes away.
    m_sink = Log::add_sink([this](const LogLine& line) { m_log.push_back(line); });
    register_runner_components();
    add_builtin_script_commands(*this);
    // HttpPacing is shared through instance(), so a hold or wait limit left by an earlier runner
    // is reset here.
    HttpPacing::instance().set_hold(0);
    HttpPacing::instance().set_wait_limit(HttpPacing::kDefaultWaitSeconds);
}

ScriptRunner::~ScriptRunner() {
    Log::remove_sink(m_sink);
}

void ScriptRunner::clear_log() {
    m_log.clear();
}

void ScriptRunner::add_command(CommandDef def) {
    std::string name = def.name;
    m_commands[std::move(name)] = std::move(def);
}

const ScriptRunner::CommandDef* ScriptRunner::find_command(const ScriptLine& line) const {
    const auto& w = line.words;
    // The two-word families first ("expect text"), then the verb alone ("boot", "monkey").
    if (w.size() >= 2)
        if (auto it = m_commands.find(w[0].text + " " + w[1].text); it != m_commands.end())
            return &it->second;
    if (auto it = m_commands.find(w[0].text); it != m_commands.end())
        return &it->second;
    return nullptr;
}

int ScriptRunner::run_file(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        m_err << file.string() << ": is a folder, not a script\n";
        return 2;
    }
    // Only a regular file of a script's size: a device or a pipe named by mistake would be read
    // for ever (or wait for ever), not refused.
    FileText script = read_text_file(file, FileKind::Script);
    if (!script.ok()) {
        m_err << file.string() << ": cannot read the script: " << script.error << "\n";
        return 2;
    }
    m_script_dir = file.parent_path();
    return run_text(script.text, file.string());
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
            // The value goes into the text before it is split, so a captured "a b" becomes two
            // words unless the script puts quotes around ${NAME}.
            std::string substituted = line.source;
            if (auto problem = substitute_variables(substituted, m_vars))
                return malformed(line, *problem);
            line.source = substituted;
            if (auto problem = split_script_line(substituted, line.words))
                return malformed(line, *problem);
            if (int rc = check_line(line))
                return rc;
        }
        // Recorded before it runs, so a line that fails is in the history too.
        m_history.push_back(line.source);
        if (int rc = run_line(line))
            return rc;
    }
    return 0;
}

// No variables are filled in here: ${NAME} reaches the command as written. The line keeps number 0
// in messages, since it comes from no file.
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
    const CommandDef* def = find_command(line);
    if (!def)
        return malformed(line, "unknown command '" + line.words[0].text + "'");
    if (def->check)
        if (auto why = def->check(line)) {
            std::string text = *why;
            if (!def->usage.empty())
                text += " (" + def->name + " " + def->usage + ")";
            return malformed(line, text);
        }
    return 0;
}

int ScriptRunner::run_line(const ScriptLine& line) {
    const CommandDef* def = find_command(line);
    if (!def)
        return malformed(line, "unknown command '" + line.words[0].text + "'");
    // Tested when the line runs and not in check_line, since a boot earlier in the same script may
    // have started the game by then.
    if (def->needs_game && !m_host.booted())
        return malformed(line, "the game is not running (use boot first)");
    return def->run(*this, line);
}

void ScriptRunner::run_frames(std::int64_t n) {
    // booted() is asked again before each frame, as a frame may quit the game; the remaining
    // frames are then skipped.
    for (std::int64_t i = 0; i < n && m_host.booted(); ++i)
        run_frame(kFrameTime);
}

void ScriptRunner::run_frame(double dt) {
    if (!m_host.booted())
        return;
    // Answers to requests of earlier frames arrive before this one, as fast as the server is.
    HttpPacing::instance().wait_for_answers();
    m_host.step_frame(dt);
}

// Walks the path one name at a time, each looked up from the node found before. "Panel/Ok" reads
// "Panel" from 0 up to the slash at 5, then "Ok" from 6. An empty part fails the path: "A/" sets
// start to 2, which equals the size, so the loop runs once more and finds an empty name; "/A" and
// "A//B" fail likewise.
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
        at = at->find_descendant(part);
        if (!at)
            return nullptr;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return at;
}

// malformed() prints the message but its code is dropped here, so a caller that gets none has to
// return 2 itself, without reporting again.
Node* ScriptRunner::node_at(const ScriptLine& line, const std::string& path) {
    Node* n = resolve(path);
    if (!n)
        malformed(line, "the path '" + path + "' names no node");
    return n;
}

} // namespace engine
