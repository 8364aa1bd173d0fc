// The analytics client of this build: every event becomes one JSON line in
// <data-dir>/analytics.jsonl,
//
//   {"event":"ad","params":[["value",1234],["id","wheel unlock"]],"time":"2026-01-05 10:00:00"}
//
// and is kept in memory as well. The time is the game's local clock. Lines are flushed one by one,
// so a killed game loses nothing it has sent.
#pragma once

#include "engine/analytics/AnalyticsClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace engine {

class FileAnalyticsClient : public AnalyticsClient {
public:
    // The folder is created when missing. A file that cannot be opened is logged once; the client
    // still keeps events in memory and tries the file again (folder included) at each send.
    explicit FileAnalyticsClient(std::filesystem::path data_dir);
    // Waits for a dependency check that is still running.
    ~FileAnalyticsClient() override;

    const std::filesystem::path& file() const { return m_file; }

    void enable_collection() override { m_collecting = true; }
    void disable_collection() override { m_collecting = false; }
    bool collection_enabled() const override { return m_collecting; }

    // Completes on a worker thread: available when the event file can be written. Call it from the
    // main thread (a second check first waits for the one before), not from its own completion.
    void check_dependencies(std::function<void(const DependencyCheck&)> done) override;

    // Keeps the event in memory, then appends its line. Throws AnalyticsError, with the file and
    // the reason, when the line could not be written.
    void send(const std::string& name, const AnalyticsParams& params) override;

    std::vector<AnalyticsEvent> recorded() const override;
    // Waits, at most `limit`, for a dependency check still running and the events its completion
    // sends; true when nothing is left.
    bool drain(std::chrono::milliseconds limit) override;

    // The JSON line of an event, without the line break.
    static std::string to_json_line(const AnalyticsEvent& event);

private:
    // With m_mutex held: opens the file when it is not open; false with `error` set when it cannot.
    bool ensure_open(std::string& error);

    const std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    std::ofstream m_out;
    std::vector<AnalyticsEvent> m_recorded;
    bool m_failing = false; // the last attempt failed: log again only once it has worked in between
    std::atomic<bool> m_collecting{true};
    std::thread m_check;
    std::mutex m_idle_mutex;
    std::condition_variable m_idle;
    bool m_checking = false;
};

} // namespace engine
