// The thread that owns the store's SQLite connection: it writes the saves the main thread hands
// it, copies the write-ahead log back into the database file, and reports what it has written.
// The main thread never waits for it, except in flush() and stop() (pause, quit, close).
//
// Why the writes left the main thread: with the log in WAL mode and synchronous=NORMAL a commit
// is only an append to prefs.sqlite-wal, but
//   - after a checkpoint has copied the whole log back, the next write transaction restarts the
//     log from its start and syncs the new log header first (SQLite does that at any synchronous
//     level but OFF), so whichever connection wrote next paid an fdatasync, 60-220 ms under load;
//     that was the main connection, because another one (the old checkpoint thread) checkpointed;
//   - journal_size_limit truncates the log on the commit after such a restart (an ftruncate);
//   - even with synchronous=OFF, appends into pages the checkpoint is writing back wait for that
//     writeback (2-8 ms pwrite64 calls were measured on the main thread).
// Any SQLite write can meet the disk, so none happens on the main thread. One connection does
// the commits and the checkpoints in turn, and nothing else touches the file while it runs.
//
// Nor does a save make a system call while the writer is awake: waking a thread is one, and on a
// busy machine the return from it is where the scheduler hands the main thread's core to someone
// else (1-12 ms waits in the run queue were measured inside save(), its own work being 15 us).
// So the writer looks for saves every poll_interval by itself while they come in, and only after
// a quiet spell of idle_interval (and the checkpoint it brings) sleeps until a save wakes it.
// On Linux and Android it runs with batch scheduling, so its own waking never preempts the frame.
//
// Durability: a batch counts as written once its COMMIT has returned on this thread. Its pages
// are then in the operating system's cache, so a process killed right after (SIGKILL, a phone
// ending a paused app) keeps it; only a power cut can lose the last commits (synchronous=NORMAL).
#pragma once

#include "engine/core/Log.h"
#include "engine/store/StoreTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class StoreDatabase;

// The changes of one or more saves, each key once with its latest value (null: deleted).
struct StoreBatch {
    bool clear = false; // every key that was in the file goes first
    std::unordered_map<std::string, std::optional<StoreValue>> changes;
    std::uint64_t ticket = 0; // the newest save it holds

    bool empty() const { return !clear && changes.empty(); }
    // Adds a later batch on top of this one: its values win, its clear drops what came before.
    void merge_newer(StoreBatch&& newer);
};

class StoreWriter {
public:
    struct Note {
        LogLevel level;
        std::string text;
    };

    // Takes over an open database and starts the thread. `written_through` is the ticket the
    // file already holds everything up to.
    StoreWriter(std::unique_ptr<StoreDatabase> database, std::string path, const WalCheckpointerDef& def,
                std::uint64_t written_through);
    // stop()
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Main thread: queues a batch; it replaces the queued values of the same keys. Never waits:
    // while the writer holds the queue (it may be descheduled right then on a busy phone) the
    // batch waits on this side and goes with the next submit(), hand_over() or flush(). Wakes
    // the writer only when it sleeps after a quiet spell.
    void submit(StoreBatch batch);
    // Main thread: hands over a batch kept back by submit(), if the queue is free now.
    void hand_over();
    // Every save up to this ticket is in the file.
    std::uint64_t written_through() const { return m_written.load(std::memory_order_acquire); }
    // The last attempt to write failed; what is queued is kept and tried again.
    bool failing() const { return m_failing.load(std::memory_order_acquire); }
    std::string failure() const;
    // Waits until every submitted batch is written (true), a write attempt started after this
    // call failed, or the time is up (false).
    bool flush(std::chrono::milliseconds timeout);
    // Writes what is queued (one more attempt if the disk is failing), stops the thread and
    // closes the database. Safe to call twice.
    void stop();
    // Main thread: what the writer has to say since the last call; the caller logs it (the
    // writer never logs itself: log listeners such as the script runner are not thread-safe).
    std::vector<Note> take_notes();
    bool has_notes() const { return m_has_notes.load(std::memory_order_acquire); }

    std::uint64_t checkpoints_run() const { return m_checkpoints.load(std::memory_order_relaxed); }

private:
    void run();
    bool write(const StoreBatch& batch, std::string& error);
    void checkpoint();
    void use_batch_scheduling();
    void note(LogLevel level, std::string text); // m_mutex held

    std::unique_ptr<StoreDatabase> m_database; // the writer thread's alone while it runs
    std::string m_path;
    WalCheckpointerDef m_def;

    StoreBatch m_outbox; // main thread only: kept back by submit()

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // to the writer: work, stop, retry
    std::condition_variable m_done; // to flush(): an attempt ended
    StoreBatch m_queued;            // guarded by m_mutex
    std::uint64_t m_submitted = 0;  // guarded by m_mutex
    std::uint64_t m_attempts = 0;   // guarded by m_mutex
    bool m_stop = false;            // guarded by m_mutex
    bool m_retry_now = false;       // guarded by m_mutex
    bool m_asleep = false;          // guarded by m_mutex: waits for a wake-up, not for its next look
    std::string m_failure;          // guarded by m_mutex
    std::vector<Note> m_notes;      // guarded by m_mutex

    std::atomic<std::uint64_t> m_written{0};
    std::atomic<bool> m_failing{false};
    std::atomic<bool> m_has_notes{false};
    std::atomic<std::uint64_t> m_checkpoints{0};
    std::thread m_thread;
};

} // namespace engine
