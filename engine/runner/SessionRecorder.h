// Writes a play session, window or headless, as a runner script that replays it: the seed and the
// starting clock, then every frame with its length and every input on the frame it came (touches,
// application notifications, clock changes, ad network modes), and what the outside world decided
// (each ad outcome, each HTTP answer) just before the frame or input during which it was decided.
// `prize-arcade --record FILE` keeps one; `prize-arcade --headless --script FILE` plays it back to
// the same store, events and screen, from a fresh data folder like the one it was recorded on.
//
// The same recorder kept in memory is the monkey's journal: its failure replay is written in these
// commands too.
#pragma once

#include "engine/core/LocalClock.h"
#include "engine/core/Math.h"
#include "engine/net/HttpResult.h"
#include "engine/runner/RunnerHost.h"
#include "engine/runner/Script.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder() { close(); }
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Starts the file with the seed and the clock the session starts from. False when the file
    // cannot be written (the reason is logged); nothing is recorded then.
    bool open(const std::filesystem::path& file, std::uint64_t seed, const DateTime& clock);
    // Keeps the lines in memory from now on (no header), for take().
    void open_in_memory();
    bool is_open() const { return m_open; }
    // Writes what is still pending and closes the file.
    void close();
    // In memory: every line since the last take, the input under way included.
    std::string take();

    void boot();
    void restart(); // a boot from the store's file, as the process after a killed one finds it
    void frame(double dt); // before the frame runs
    void after_frame();
    void pointer(RunnerPointer phase, Vec2 canvas_point);
    void app_event(RunnerAppEvent e);
    void ad_mode(const std::string& kind, const std::string& mode);
    void store_set(const std::string& key, const StoredValue& value); // by a script or a tool
    // The store as the session found it, before its first boot, as `store set` lines: a replay
    // writes the same values into its fresh data folder, so a player's session with progress
    // replays from that progress.
    void starting_store(const std::vector<std::pair<std::string, StoredValue>>& values);
    void store_delete(const std::string& key);
    void layout(const std::filesystem::path& file);
    // A setting of the replay itself ("ads replay on"), written as it stands.
    void setting(const std::string& text);
    // Something the outside world decided during the input or frame under way (an ad outcome, an
    // HTTP answer): written before it, so that a replay has it at hand when the same moment comes.
    void decided(const std::string& text);
    // An HTTP answer as it reached the game: its status and body (as text when the script reader
    // gives it back unchanged, else in hex), or the kind of failure. No URL and no header.
    void http_answer(std::uint64_t number, const HttpResult& result);

private:
    // The input or frame now under way is complete; the next one begins with `text`.
    void begin(const std::string& text);
    void commit();     // writes the input under way
    void sync_clock(); // a clock moved other than by frames becomes a clock advance
    void write(const std::string& text);

    bool m_open = false;
    bool m_in_memory = false;
    std::ofstream m_out;
    std::string m_memory;
    std::filesystem::path m_file;
    // The input under way: a line, or the last of a run of 1/60 s frames (m_frames of them, none
    // written yet).
    std::string m_item;
    std::int64_t m_frames = 0;
    double m_clock = 0; // where frames alone would have left the local clock
    std::chrono::steady_clock::time_point m_last_flush{};
    std::uintmax_t m_bytes = 0; // written to the file so far
};

// The words of an `http answer` line as http_answer writes them ("http answer 3 200 text \"...\"",
// "... 200 hex 7b7d", "... error timeout"); none with `why` set when they are malformed.
struct RecordedHttpAnswer {
    std::uint64_t number = 0;
    HttpResult result;
};
std::optional<RecordedHttpAnswer> read_http_answer(const std::vector<ScriptWord>& words, std::string& why);

// The first lines of a replay script: how to run it, then the seed and the clock it starts from.
// The clock line is left out when the session ran on the system's clock.
std::string replay_header(const std::string& script_name, std::uint64_t seed, const std::optional<DateTime>& clock);

// A word as the script reader reads it back: quoted, with quotes and line breaks escaped. Texts
// with other backslashes or control characters do not come back as they were: see
// is_plain_script_text.
std::string script_word(const std::string& text);
// Whether script_word keeps the text exactly: printable ASCII and line breaks, no backslash and
// no "${" (which the reader would take for a captured value).
bool is_plain_script_text(const std::string& text);

// Bytes as lowercase hex digits (for texts that script_word cannot keep), and back: none, with
// `why` set, for an odd number of digits or a character that is not one.
std::string hex_text(std::string_view bytes);
std::optional<std::string> bytes_from_hex(std::string_view hex, std::string& why);

} // namespace engine
