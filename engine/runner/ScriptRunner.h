// The headless script runner: plays a script of commands against the game at simulated time,
// 60 frames a second, as fast as the machine allows.
//
// Exit codes: 0 when every expect held, 1 at the first failed expect (the line number, the command
// and what was found are printed), 2 for a script that cannot be read or a path that resolves to
// nothing.
#pragma once

#include "engine/runner/RunnerHost.h"
#include "engine/runner/Script.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct LogLine;

class ScriptRunner {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;

    ScriptRunner(RunnerHost& host, std::ostream& out, std::ostream& err);
    ~ScriptRunner();

    // Where screenshot commands with relative file names go.
    void set_shots_dir(std::filesystem::path dir) { m_shots_dir = std::move(dir); }

    int run_file(const std::filesystem::path& file);
    int run_text(const std::string& text, const std::string& name = "script");

    // Further commands (ads, monkey, ...) register here. A handler returns 0 to go on, 1 for a
    // failed expectation, 2 for a malformed line; it writes its own message to err().
    using Command = std::function<int(ScriptRunner&, const ScriptLine&)>;
    void add_command(std::string name, Command command);
    bool has_command(const std::string& name) const { return is_known(name); }

    // Runs one line of script text now, checked like a line of a file (commands that drive the
    // game themselves, such as the monkey, run their actions through this so that a replay script
    // does exactly what they did). Returns the line's exit code.
    int run_line_text(const std::string& text);
    // The lines started so far, in order and as run (variables substituted); the line running
    // now is the last. A command that stands for other lines (the monkey) replaces its own entry
    // by the lines it ran, so that the history always replays the run.
    std::vector<std::string>& history() { return m_history; }

    RunnerHost& host() { return m_host; }
    std::ostream& out() { return m_out; }
    std::ostream& err() { return m_err; }
    const std::vector<LogLine>& log_lines() const { return m_log; }

    // Runs frames of 1/60 s.
    void run_frames(std::int64_t n);
    // Resolves a PATH; none when nothing matches (the caller reports exit 2).
    Node* resolve(const std::string& path);
    // Reports a failure of the current line and returns the exit code to use.
    int fail(const ScriptLine& line, const std::string& found);
    int malformed(const ScriptLine& line, const std::string& why);

private:
    int run_line(const ScriptLine& line);
    int check_line(const ScriptLine& line); // the commands and their arguments, before running
    bool is_known(const std::string& name) const;

    RunnerHost& m_host;
    std::ostream& m_out;
    std::ostream& m_err;
    std::filesystem::path m_shots_dir;
    std::filesystem::path m_script_dir; // relative layout files are also looked for here
    std::string m_name;
    std::map<std::string, Command> m_extra;
    std::vector<std::pair<std::string, std::string>> m_vars;
    std::vector<LogLine> m_log;
    std::vector<std::string> m_history;
    std::uint64_t m_sink = 0;
};

} // namespace engine
