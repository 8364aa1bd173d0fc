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

bool is_plain_script_text(const std::string& text) {
    for (unsigned char c : text)
        if (c == '\\' || (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return false;
    return text.find("${") == std::string::npos;
}

bool SessionRecorder::open(const std::filesystem::path& file, std::uint64_t seed, const DateTime& clock) {
    close();
    m_out.open(file, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        log_error("record: cannot write {}; this session is not recorded", file.string());
        return false;
    }
    m_open = true;
    m_in_memory = false;
    m_file = file;
    write("# A recorded session: every frame and every input, replayed from a fresh data folder.\n" +
          replay_header(file.filename().string(), seed, clock));
    m_clock = static_cast<double>(clock.to_seconds());
    m_frames = 0;
    m_item.clear();
    log_info("record: recording this session to {}", file.string());
    return static_cast<bool>(m_out);
}

void SessionRecorder::open_in_memory() {
    close();
    m_open = true;
    m_in_memory = true;
    m_memory.clear();
    m_item.clear();
    m_frames = 0;
    m_clock = LocalClock::instance().exact_seconds();
}

void SessionRecorder::close() {
    if (!m_open)
        return;
    sync_clock();
    commit();
    m_open = false;
    if (m_in_memory)
        return;
    m_out.flush();
    if (!m_out)
        log_error("record: writing {} failed; the recording is cut short", m_file.string());
    m_out.close();
}

std::string SessionRecorder::take() {
    if (!m_open)
        return {};
    sync_clock();
    commit();
    std::string out;
    out.swap(m_memory);
    return out;
}

void SessionRecorder::write(const std::string& text) {
    if (m_in_memory)
        m_memory += text;
    else
        m_out << text;
}

void SessionRecorder::commit() {
    if (m_frames > 0)
        write(fmt::format("frames {}\n", m_frames));
    else if (!m_item.empty())
        write(m_item + "\n");
    m_frames = 0;
    m_item.clear();
}

void SessionRecorder::sync_clock() {
    const double now = LocalClock::instance().exact_seconds();
    if (now == m_clock)
        return;
    commit();
    // The difference of two nearby doubles is exact, so adding it back lands on `now` exactly.
    write(fmt::format("clock advance {:.17g}\n", now - m_clock));
    m_clock = now;
}

void SessionRecorder::begin(const std::string& text) {
    if (!m_open)
        return;
    sync_clock();
    commit();
    m_item = text;
}

void SessionRecorder::decided(const std::string& text) {
    if (!m_open)
        return;
    // Before the input under way; within a run of frames, before its last one.
    if (m_frames > 1)
        write(fmt::format("frames {}\n", m_frames - 1));
    if (m_frames > 0)
        m_frames = 1;
    write(text + "\n");
}

void SessionRecorder::setting(const std::string& text) { begin(text); }

void SessionRecorder::boot() { begin("boot"); }

void SessionRecorder::restart() { begin("restart killed"); }

void SessionRecorder::frame(double dt) {
    if (!m_open)
        return;
    sync_clock();
    if (dt == ScriptRunner::kFrameTime) {
        if (m_frames == 0)
            commit();
        ++m_frames;
    } else {
        begin(fmt::format("frame {:.17g}", dt));
    }
}

void SessionRecorder::after_frame() {
    if (m_open)
        m_clock = LocalClock::instance().exact_seconds();
}

void SessionRecorder::pointer(RunnerPointer phase, Vec2 p) {
    const char* name = phase == RunnerPointer::Down ? "down" : phase == RunnerPointer::Move ? "move" : "up";
    begin(fmt::format("pointer {} {:.9g} {:.9g}", name, p.x, p.y));
}

void SessionRecorder::app_event(RunnerAppEvent e) {
    const char* name = "quit";
    switch (e) {
    case RunnerAppEvent::Pause: name = "pause"; break;
    case RunnerAppEvent::Resume: name = "resume"; break;
    case RunnerAppEvent::FocusLost: name = "focus-lost"; break;
    case RunnerAppEvent::FocusGained: name = "focus-gained"; break;
    case RunnerAppEvent::Quit: name = "quit"; break;
    case RunnerAppEvent::Back: name = "back"; break;
    }
    begin(std::string("app ") + name);
}

void SessionRecorder::store_set(const std::string& key, const StoredValue& value) {
    if (auto* i = std::get_if<int>(&value))
        begin(fmt::format("store set {} int {}", script_word(key), *i));
    else if (auto* f = std::get_if<float>(&value))
        begin(fmt::format("store set {} float {:.9g}", script_word(key), *f));
    else
        begin(fmt::format("store set {} text {}", script_word(key), script_word(std::get<std::string>(value))));
}

void SessionRecorder::store_delete(const std::string& key) { begin("store delete " + script_word(key)); }

void SessionRecorder::layout(const std::filesystem::path& file) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(file, ec);
    begin("layout " + script_word((ec ? file : absolute).string()));
}

void SessionRecorder::ad_mode(const std::string& kind, const std::string& mode) { begin("ads " + kind + " " + mode); }

} // namespace engine
