/*
 * Turns each log call into one cleaned, timestamped line and hands it to standard error, an
 * optional file and the registered sinks. The settings, the open file and the sink list live in
 * one process-wide state, and one mutex guards every access to it. The time and the cleaned text
 * are made before the mutex is taken, then all outputs get the line under it, so lines from
 * several threads do not mix. LogCapture is itself a sink that stores copies of the lines for
 * later searching.
 */
#include "engine/core/Log.h"

#include "engine/core/LocalClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool to_stderr = true;
    LogLevel stderr_level = LogLevel::Info;
    // Ids start at 1 and only count up, so a removed id does not come to mean a newer sink, and 0
    // is never handed out.
    std::uint64_t next_sink = 1;
    std::vector<std::pair<std::uint64_t, LogSink>> sinks;
};

LogState& state() {
    // Built on first use, so logging works even from the constructor of another global object.
    static LogState s;
    return s;
}

std::string wall_time_text() { return DateTime::system_local_now().to_string(); }

} // namespace

std::string log_safe(std::string_view text, std::size_t max_bytes) {
    std::string out;
    out.reserve(std::min(text.size(), max_bytes) + 16);
    std::size_t i = 0;
    // The limit is tested before each input byte, so an escape may overshoot it by up to three
    // bytes. With max_bytes 4, "abc" and a line break give five bytes.
    for (; i < text.size() && out.size() < max_bytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f)
                out += fmt::format("\\x{:02x}", c);
            else
                out += static_cast<char>(c);
        }
    }
    if (i < text.size()) {
        // Never cut inside a UTF-8 character: drop continuation bytes and the lead they follow.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) {
            out.pop_back();
            // Continuation bytes are copied one for one, so each byte dropped from the output
            // gives one input byte back to the count in the note.
            --i;
        }
        // A character that ended exactly at the cut is dropped too, since its bytes look the same
        // as those of a split one.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) {
            out.pop_back();
            --i;
        }
        out += fmt::format("... ({} more bytes not shown)", text.size() - i);
    }
    return out;
}

std::string_view to_string(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

bool Log::open_file(const std::filesystem::path& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so when the new one cannot be opened, writes go on without a
    // file.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty())
        return true;
    s.file = std::fopen(path.string().c_str(), "a");
    return s.file != nullptr;
}

void Log::close_file() { open_file({}); }

void Log::set_stderr_enabled(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().to_stderr = enabled;
}

bool Log::stderr_enabled() {
    std::lock_guard lock(state().mutex);
    return state().to_stderr;
}

void Log::set_stderr_level(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().stderr_level = level;
}

// The sink is called with the log's mutex held, so it must not call back into Log: the mutex is
// not recursive.
std::uint64_t Log::add_sink(LogSink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto id = s.next_sink++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::remove_sink(std::uint64_t id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::write(LogLevel level, std::string_view text) {
    // One call is one line: a line break or a terminal control inside a value (a setting, an
    // address, a server's text) must not forge a line of its own, and one huge value must not
    // make a line of megabytes.
    LogLine line{level, wall_time_text(), log_safe(text)};
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Relies on LogLevel being declared from least to most severe.
    if (s.to_stderr && level >= s.stderr_level)
        std::fprintf(stderr, "%s [%s] %s\n", line.time.c_str(), to_string(level).data(), line.text.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s [%s] %s\n", line.time.c_str(), to_string(level).data(), line.text.c_str());
        // Flushed for each line, so lines already written are not left in the program's buffer if
        // it crashes.
        std::fflush(s.file);
    }
    // Sinks run under the lock so a sink removed on another thread is never called afterwards.
    for (auto& [id, sink] : s.sinks)
        sink(line);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay where it was built until its
    // destructor removes the sink.
    m_sink = Log::add_sink([this](const LogLine& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture() { Log::remove_sink(m_sink); }

// Searches the text as log_safe left it: a line break must be looked for as a backslash and an n.
bool LogCapture::contains(std::string_view text) const {
    for (const auto& line : m_lines)
        if (line.text.find(text) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (const auto& line : m_lines)
        if (line.level == level && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

std::size_t LogCapture::count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& line : m_lines)
        n += line.level == level;
    return n;
}

} // namespace engine
