// The headless script runner: plays a script of commands against the game at simulated time,
// 60 frames a second, as fast as the machine allows. Every command is described in docs/runner.md.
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
#include <optional>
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

    // A command of the script language. `name` is the first word, or the first two words for the
    // families that share a verb ("expect text", "touch down"). `check` reads the words before
    // anything runs and returns why the line is malformed (none when it is fine); it is called
    // again after ${NAME} substitution. `run` returns 0 to go on, 1 for a failed expectation
    // (through fail()), 2 for a line that cannot run (through malformed()).
    using Check = std::function<std::optional<std::string>(const ScriptLine&)>;
    using Command = std::function<int(ScriptRunner&, const ScriptLine&)>;
    struct CommandDef {
        std::string name;
        std::string usage; // the words after the name, for messages: "PATH true|false"
        Check check;       // empty: any words (the command checks them when it runs)
        Command run;
        bool needs_game = false; // refuse to run before boot
    };
    // Further commands (ads, monkey, ...) register here; a name already taken is replaced.
    void add_command(CommandDef def);
    void add_command(std::string name, Command command) { add_command({std::move(name), "", {}, std::move(command)}); }
    bool has_command(const std::string& name) const { return m_commands.count(name) != 0; }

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
    // Runs one frame of the given length (replays of window sessions).
    void run_frame(double dt);
    // Resolves a PATH; none when nothing matches (the caller reports exit 2).
    Node* resolve(const std::string& path);
    // Resolves a PATH for the current line; reports exit 2 and returns none when nothing matches.
    Node* node_at(const ScriptLine& line, const std::string& path);

    // State the built-in commands share.
    std::vector<std::pair<std::string, std::string>>& variables() { return m_vars; }
    void clear_log();
    const std::filesystem::path& shots_dir() const { return m_shots_dir; }
    const std::filesystem::path& script_dir() const { return m_script_dir; }
    // Reports a failure of the current line and returns the exit code to use.
    int fail(const ScriptLine& line, const std::string& found);
    int malformed(const ScriptLine& line, const std::string& why);

private:
    int run_line(const ScriptLine& line);
    int check_line(const ScriptLine& line); // the commands and their arguments, before running
    const CommandDef* find_command(const ScriptLine& line) const;

    RunnerHost& m_host;
    std::ostream& m_out;
    std::ostream& m_err;
    std::filesystem::path m_shots_dir;
    std::filesystem::path m_script_dir; // relative layout files are also looked for here
    std::string m_name;
    std::map<std::string, CommandDef> m_commands;
    std::vector<std::pair<std::string, std::string>> m_vars;
    std::vector<LogLine> m_log;
    std::vector<std::string> m_history;
    std::uint64_t m_sink = 0;
};

// The commands every runner knows (boot, wait, tap, expect ..., dump ...); the runner registers
// them itself.
void add_builtin_script_commands(ScriptRunner& runner);

} // namespace engine
