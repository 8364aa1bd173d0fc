/*
 * Writes a running session as a script that ScriptRunner can replay, to a file or to memory. One
 * entry is held back at a time: either m_item, the input under way, or m_frames, a run of equal
 * frames. begin() writes out the held entry and holds a new one, commit() only writes it out, and
 * decided() puts a line in front of it. sync_clock() compares LocalClock with m_clock, the time
 * the lines so far account for, and writes the difference. The free functions turn texts and bytes
 * into script words and back.
 */
#include "engine/runner/SessionRecorder.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/net/HttpReplay.h"
#include "engine/runner/ScriptRunner.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>

namespace engine {

std::string replay_header(const std::string& script_name, std::uint64_t seed, const std::optional<DateTime>& clock) {
    std::string out = fmt::format("# run: prize-arcade --headless --script {}\nseed {}\n", script_name, seed);
    if (clock)
        out += fmt::format("clock set {}\n", clock->to_string());
    return out;
}

// Escapes just the two characters that split_script_line decodes. Text that is_plain_script_text
// accepts comes back unchanged: a"b is written as "a\"b".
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

// Refuses what could change between writing and reading: a backslash may form an escape with the
// next character, and ${ would be taken for a variable. Bytes are read as unsigned, so UTF-8 bytes
// from 0x80 up do not fall below 0x20.
bool is_plain_script_text(const std::string& text) {
    for (unsigned char c : text)
        if (c == '\\' || (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return false;
    return text.find("${") == std::string::npos;
}

// w holds the whole line, so the request number is w[2]. http answer 3 200 text "ok" has six words
// and gives number 3, status 200 and body ok; http answer 3 error timeout has five.
std::optional<RecordedHttpAnswer> read_http_answer(const std::vector<ScriptWord>& w, std::string& why) {
    const char* usage = "http answer needs N STATUS text \"BODY\", N STATUS hex HEX or N error KIND";
    auto refuse = [&why](std::string text) {
        why = std::move(text);
        return std::nullopt;
    };
    if (w.size() < 4)
        return refuse(usage);
    RecordedHttpAnswer out;
    const std::string& nt = w[2].text;
    // from_chars stops at the first character it cannot use, so np must have reached the end:
    // "12x" is refused. A number too large for the type is refused through nec.
    auto [np, nec] = std::from_chars(nt.data(), nt.data() + nt.size(), out.number);
    if (nt.empty() || nec != std::errc() || np != nt.data() + nt.size() || out.number == 0)
        return refuse("http answer needs a request number from 1, got '" + nt + "'");
    HttpResult& result = out.result;
    if (w[3].text == "error") {
        auto error = w.size() == 5 ? parse_http_error_word(w[4].text) : std::nullopt;
        if (!error || *error == HttpError::None)
            return refuse("http answer N error needs network, timeout, too-large or invalid-url");
        result.error = *error;
        result.message = "as recorded";
        return out;
    }
    const std::string& st = w[3].text;
    auto [sp, sec] = std::from_chars(st.data(), st.data() + st.size(), result.status);
    if (st.empty() || sec != std::errc() || sp != st.data() + st.size() || result.status < 100 || result.status > 999)
        return refuse("http answer needs a status from 100 to 999, got '" + st + "'");
    if (w.size() != 6 || (w[4].text != "text" && w[4].text != "hex"))
        return refuse(usage);
    if (w[4].text == "text") {
        result.body = w[5].text;
        return out;
    }
    std::string bad;
    auto body = bytes_from_hex(w[5].text, bad);
    if (!body)
        return refuse("http answer: " + bad);
    result.body = std::move(*body);
    return out;
}

std::string hex_text(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// Reads digits in pairs, in either case: "4f" gives 4 * 16 + 15 = 79, the letter O. why is set
// only when nothing is returned.
std::optional<std::string> bytes_from_hex(std::string_view hex, std::string& why) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    if (hex.size() % 2 != 0) {
        why = "the hex text has an odd number of digits";
        return std::nullopt;
    }
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            why = "the hex text holds '" + std::string(hex.substr(i, 2)) + "'";
            return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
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
    m_bytes = 0;
    write("# A recorded session: every frame and every input, replayed from a fresh data folder.\n" +
          replay_header(file.filename().string(), seed, clock));
    // The header has just set the replay's clock to this time, so the first sync_clock writes only
    // how far the live clock differs from it.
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
    // The held entry would be lost if it were not written before m_open is cleared. Afterwards
    // take() returns nothing, so a journal in memory must be taken first.
    sync_clock();
    commit();
    m_open = false;
    if (m_in_memory)
        return;
    // Flushed before the test, so that a failure to write the last buffered lines shows up too.
    m_out.flush();
    if (!m_out)
        log_error("record: writing {} failed; the recording is cut short", m_file.string());
    m_out.close();
}

std::string SessionRecorder::take() {
    if (!m_open)
        return {};
    // The held frames are written out as well, so a run can be split over two takes: frames 3
    // ending one and frames 2 starting the next still make five.
    sync_clock();
    commit();
    std::string out;
    out.swap(m_memory);
    return out;
}

void SessionRecorder::write(const std::string& text) {
    if (m_in_memory) {
        m_memory += text;
        return;
    }
    m_out << text;
    // The runner refuses a script past its size limit: say so once, when the recording passes it
    // (about 2.5 hours of window frames, less with much dragging), and keep the rest for reading.
    const std::uintmax_t limit = file_size_cap(FileKind::Script);
    // Holds for the one write that crosses the limit: with a limit of 100, 90 bytes and 20 more
    // give the warning, and at 110 the first test fails from then on.
    if (m_bytes <= limit && m_bytes + text.size() > limit)
        log_warning("record: {} has passed {} MB, the most the runner reads from a script; the rest is "
                    "recorded, but only a copy cut below that size replays",
                    m_file.string(), limit >> 20);
    m_bytes += text.size();
    // A session that ends in a crash is the one most worth replaying: it loses at most the last
    // half second of lines.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last_flush >= std::chrono::milliseconds(500)) {
        m_out.flush();
        m_last_flush = now;
    }
}

// At most one of the two is set: begin() clears m_frames through here before it fills m_item, and
// frame() clears m_item before it starts a run.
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
    // What is held happened before the clock moved, so it has to stand above the clock line.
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
    // With 4 frames counted this gives frames 3, then the line, then a run that starts again at 1
    // and may still grow. sync_clock is not called, as it could commit the very entry the line
    // must precede.
    if (m_frames > 0)
        m_frames = 1;
    write(text + "\n");
}

void SessionRecorder::http_answer(std::uint64_t number, const HttpResult& result) {
    if (!result.ok()) {
        decided(fmt::format("http answer {} error {}", number, http_error_word(result.error)));
        return;
    }
    // An empty body is plain and becomes text "", which still counts as a word for
    // read_http_answer.
    if (is_plain_script_text(result.body)) {
        decided(fmt::format("http answer {} {} text {}", number, result.status, script_word(result.body)));
        return;
    }
    decided(fmt::format("http answer {} {} hex {}", number, result.status, hex_text(result.body)));
}

void SessionRecorder::setting(const std::string& text) { begin(text); }

void SessionRecorder::boot() { begin("boot"); }

void SessionRecorder::restart() { begin("restart killed"); }

void SessionRecorder::frame(double dt) {
    if (!m_open)
        return;
    sync_clock();
    // Compared exactly, so a run holds only steps of the length run_frames uses. Three of them and
    // then one of 0.05 give frames 3 and frame 0.05.
    if (dt == ScriptRunner::kFrameTime) {
        if (m_frames == 0)
            commit();
        ++m_frames;
    } else {
        begin(fmt::format("frame {}", dt)); // the shortest digits that read back as the same double
    }
}

// Takes over clock changes made during the frame; without this the next sync_clock would write
// them as an advance on top of the frame.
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
    if (!m_open)
        return;
    if (!is_plain_script_text(key)) {
        log_warning("record: the stored key '{}' cannot be written in a script; the replay goes on without it", key);
        return;
    }
    // Nine significant digits are enough to read any float back exactly.
    if (auto* i = std::get_if<int>(&value))
        begin(fmt::format("store set {} int {}", script_word(key), *i));
    else if (auto* f = std::get_if<float>(&value))
        begin(fmt::format("store set {} float {:.9g}", script_word(key), *f));
    else if (const auto& text = std::get<std::string>(value); is_plain_script_text(text))
        begin(fmt::format("store set {} text {}", script_word(key), script_word(text)));
    else // a backslash, a control character, "${": the script reader would not give it back
        begin(fmt::format("store set {} hex {}", script_word(key), hex_text(text)));
}

void SessionRecorder::starting_store(const std::vector<std::pair<std::string, StoredValue>>& values) {
    if (!m_open || values.empty())
        return;
    // write() goes past the held entry, so that entry is written out first to keep the order.
    commit();
    write("# The store this session started from.\n");
    for (const auto& [key, value] : values)
        store_set(key, value);
}

void SessionRecorder::store_delete(const std::string& key) { begin("store delete " + script_word(key)); }

void SessionRecorder::layout(const std::filesystem::path& file) {
    std::error_code ec;
    // An absolute path lets the replay find the file from another working folder; if none can be
    // formed, the path goes in as given.
    auto absolute = std::filesystem::absolute(file, ec);
    begin("layout " + script_word((ec ? file : absolute).string()));
}

void SessionRecorder::ad_mode(const std::string& kind, const std::string& mode) { begin("ads " + kind + " " + mode); }

} // namespace engine
