#include "engine/store/WalCheckpointer.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

namespace engine {

const char* store_vfs() {
#if defined(_WIN32)
    return nullptr;
#else
    return "unix-excl";
#endif
}

WalCheckpointer::~WalCheckpointer() {
    stop();
}

bool WalCheckpointer::start(const std::filesystem::path& path, const WalCheckpointerDef& def,
                            std::string& error) {
    stop();
    m_def = def;
    m_path = path.string();
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, store_vfs());
    if (rc == SQLITE_OK) {
        // A checkpoint never waits for the main connection: if it is busy, this round copies
        // what it can and the next one takes the rest.
        sqlite3_busy_timeout(m_db, 0);
        // Reading the schema once attaches this connection to the log.
        rc = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL; SELECT count(*) FROM sqlite_master;", nullptr,
                          nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_requested = false;
    m_commits = 0;
    m_thread = std::thread([this] { run(); });
    return true;
}

void WalCheckpointer::stop() {
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void WalCheckpointer::note_commit(int wal_frames) {
    m_commits.fetch_add(1, std::memory_order_relaxed);
    if (wal_frames >= m_def.frames_per_checkpoint && !m_requested.load(std::memory_order_relaxed))
        request();
}

void WalCheckpointer::request() {
    {
        // Held only for the flag hand-over, never during a checkpoint.
        std::lock_guard lock(m_mutex);
        m_requested.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_one();
}

void WalCheckpointer::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, m_def.idle_interval,
                        [this] { return m_stop || m_requested.load(std::memory_order_relaxed); });
        if (m_stop)
            break;
        bool asked = m_requested.exchange(false, std::memory_order_relaxed);
        bool pending = m_commits.exchange(0, std::memory_order_relaxed) > 0;
        if (!asked && !pending)
            continue;
        lock.unlock();
        checkpoint();
        lock.lock();
    }
}

void WalCheckpointer::checkpoint() {
    int log_frames = 0;
    int copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied);
    m_checkpoints.fetch_add(1, std::memory_order_relaxed);
    // Busy only means the main connection was writing; the rest is copied next round.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        log_warning("store: background checkpoint of \"{}\" failed: {}", m_path, sqlite3_errmsg(m_db));
}

} // namespace engine
