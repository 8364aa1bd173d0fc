#include "engine/runner/SessionRecorder.h"

#include "engine/core/Log.h"
#include "engine/runner/ScriptRunner.h"

#include <fmt/format.h>

namespace engine {

std::string replay_header(const std::string& script_name, std::uint64_t seed, const std::optional<DateTime>& clock) {
    std::string out = fmt::format("# run: prize-arcade --headless --script {}\nseed {}\n", script_name, seed);
    if (clock)
        out += fmt::format("clock set {}\n", clock->to_string());
    return out;
}

bool SessionRecorder::open(const std::filesystem::path& file, std::uint64_t seed, const DateTime& clock) {
    close();
    m_out.open(file, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        log_error("record: cannot write {}; this session is not recorded", file.string());
        return false;
    }
    m_file = file;
    m_out << "# A recorded session: every frame and every input, replayed from a fresh data folder.\n"
          << replay_header(file.filename().string(), seed, clock);
    m_clock = static_cast<double>(clock.to_seconds());
    m_frames = 0;
    log_info("record: recording this session to {}", file.string());
    return static_cast<bool>(m_out);
}

void SessionRecorder::close() {
    if (!m_out.is_open())
        return;
    flush_frames();
    m_out.flush();
    if (!m_out)
        log_error("record: writing {} failed; the recording is cut short", m_file.string());
    m_out.close();
}

void SessionRecorder::flush_frames() {
    if (m_frames > 0)
        m_out << "frames " << m_frames << "\n";
    m_frames = 0;
}

void SessionRecorder::sync_clock() {
    const double now = LocalClock::instance().exact_seconds();
    if (now == m_clock)
        return;
    flush_frames();
    // The difference of two nearby doubles is exact, so adding it back lands on `now` exactly.
    m_out << fmt::format("clock advance {:.17g}\n", now - m_clock);
    m_clock = now;
}

void SessionRecorder::line(const std::string& text) {
    if (!m_out.is_open())
        return;
    sync_clock();
    flush_frames();
    m_out << text << "\n";
}

void SessionRecorder::boot() {
    line("boot");
}

void SessionRecorder::frame(double dt) {
    if (!m_out.is_open())
        return;
    sync_clock();
    if (dt == ScriptRunner::kFrameTime) {
        ++m_frames;
    } else {
        flush_frames();
        m_out << fmt::format("frame {:.17g}\n", dt);
    }
}

void SessionRecorder::after_frame() {
    if (m_out.is_open())
        m_clock = LocalClock::instance().exact_seconds();
}

void SessionRecorder::pointer(RunnerPointer phase, Vec2 p) {
    const char* name = phase == RunnerPointer::Down ? "down" : phase == RunnerPointer::Move ? "move" : "up";
    line(fmt::format("pointer {} {:.9g} {:.9g}", name, p.x, p.y));
}

void SessionRecorder::app_event(RunnerAppEvent e) {
    const char* name = e == RunnerAppEvent::Pause          ? "pause"
                       : e == RunnerAppEvent::Resume       ? "resume"
                       : e == RunnerAppEvent::FocusLost    ? "focus-lost"
                       : e == RunnerAppEvent::FocusGained  ? "focus-gained"
                                                           : "quit";
    line(std::string("app ") + name);
}

namespace {
// A word as the script reader reads it back: quoted, with quotes and line breaks escaped.
std::string script_word(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}
} // namespace

void SessionRecorder::store_set(const std::string& key, const StoredValue& value) {
    if (auto* i = std::get_if<int>(&value))
        line(fmt::format("store set {} int {}", script_word(key), *i));
    else if (auto* f = std::get_if<float>(&value))
        line(fmt::format("store set {} float {:.9g}", script_word(key), *f));
    else
        line(fmt::format("store set {} text {}", script_word(key), script_word(std::get<std::string>(value))));
}

void SessionRecorder::store_delete(const std::string& key) {
    line("store delete " + script_word(key));
}

void SessionRecorder::ad_mode(const std::string& kind, const std::string& mode) {
    line("ads " + kind + " " + mode);
}

} // namespace engine
