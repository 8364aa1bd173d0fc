// Copies the store's write-ahead log back into the database file on a thread of its own, so that
// a save on the main thread is only an append to the log and never waits for a checkpoint.
#pragma once

#include "engine/store/StoreTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

// The SQLite VFS both of the store's connections use. On POSIX systems it is "unix-excl": the
// file belongs to this process alone, so the log's index lives in process memory and a save
// takes no file locks (seven fcntl calls fewer per save).
const char* store_vfs();

class WalCheckpointer {
public:
    WalCheckpointer() = default;
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Opens a second connection to the database at `path` and starts the thread.
    // On failure `error` says why and nothing runs.
    bool start(const std::filesystem::path& path, const WalCheckpointerDef& def, std::string& error);
    // Stops the thread and closes its connection. Safe to call when not running.
    void stop();
    bool running() const { return m_thread.joinable(); }

    // Main thread, after each commit, with the number of pages now in the log. Cheap: it only
    // wakes the thread when the log has grown past the threshold.
    void note_commit(int wal_frames);
    // Wakes the thread for a checkpoint now.
    void request();

    std::uint64_t checkpoints_run() const { return m_checkpoints.load(std::memory_order_relaxed); }

private:
    void run();
    void checkpoint();

    sqlite3* m_db = nullptr;
    WalCheckpointerDef m_def;
    std::string m_path;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false; // guarded by m_mutex
    std::atomic<bool> m_requested{false};
    std::atomic<std::uint64_t> m_commits{0}; // commits since the last checkpoint began
    std::atomic<std::uint64_t> m_checkpoints{0};
};

} // namespace engine
