// Writes a play session, window or headless, as a runner script that replays it: the seed and the
// starting clock, then every frame with its length and every input on the frame it came (touches,
// application notifications, clock changes, ad network modes). `prize-arcade --record FILE` keeps
// one; `prize-arcade --headless --script FILE` plays it back to the same store, events and screen,
// from a fresh data folder like the one it was recorded on.
#pragma once

#include "engine/core/LocalClock.h"
#include "engine/core/Math.h"
#include "engine/runner/RunnerHost.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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
    bool is_open() const { return m_out.is_open(); }
    // Writes what is still pending and closes the file.
    void close();

    void boot();
    void frame(double dt); // before the frame runs
    void after_frame();
    void pointer(RunnerPointer phase, Vec2 canvas_point);
    void app_event(RunnerAppEvent e);
    void ad_mode(const std::string& kind, const std::string& mode);
    void store_set(const std::string& key, const StoredValue& value); // by a script or a tool
    void store_delete(const std::string& key);

private:
    void line(const std::string& text); // after pending frames and clock changes
    void flush_frames();
    void sync_clock(); // a clock moved other than by frames becomes a clock advance

    std::ofstream m_out;
    std::filesystem::path m_file;
    std::int64_t m_frames = 0; // frames of 1/60 s not yet written
    double m_clock = 0;        // where frames alone would have left the local clock
};

// The first lines of a replay script: how to run it, then the seed and the clock it starts from.
// The clock line is left out when the session ran on the system's clock.
std::string replay_header(const std::string& script_name, std::uint64_t seed, const std::optional<DateTime>& clock);

} // namespace engine
