// The engine's log: info, warning and error lines to standard error, to a file and to any
// number of in-process sinks (the script runner and tests listen through those).
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view to_string(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string time; // "YYYY-MM-DD HH:MM:SS" of the wall clock
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

class Log {
public:
    // Lines go to this file from now on (appended). An empty path closes the file.
    static bool open_file(const std::filesystem::path& path);
    static void close_file();
    static void set_stderr_enabled(bool enabled);
    static bool stderr_enabled();
    // Lines below this level are not written to standard error (they still reach file and sinks).
    static void set_stderr_level(LogLevel level);

    static std::uint64_t add_sink(LogSink sink);
    static void remove_sink(std::uint64_t id);

    static void write(LogLevel level, std::string_view text);
};

// What a log line holds of a text: control characters written as escapes (\n, \r, \t, \x1b),
// and a text longer than max_bytes cut there with a note of how much was left out. Log::write
// applies it to every line.
constexpr std::size_t kLogLineMaxBytes = 4096;
std::string log_safe(std::string_view text, std::size_t max_bytes = kLogLineMaxBytes);

inline void log_info(std::string_view text) { Log::write(LogLevel::Info, text); }
inline void log_warning(std::string_view text) { Log::write(LogLevel::Warning, text); }
inline void log_error(std::string_view text) { Log::write(LogLevel::Error, text); }

template <typename... Args>
void log_info(fmt::format_string<Args...> f, Args&&... args) {
    Log::write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void log_warning(fmt::format_string<Args...> f, Args&&... args) {
    Log::write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void log_error(fmt::format_string<Args...> f, Args&&... args) {
    Log::write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Collects every line written while it lives; used by tests to check what a call logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_lines; }
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    std::size_t count(LogLevel level) const;
    void clear() { m_lines.clear(); }

private:
    std::uint64_t m_sink = 0;
    std::vector<LogLine> m_lines;
};

} // namespace engine
