/*
 * Saves pass through three batches: m_outbox on the caller's side, m_queued under m_mutex, and the
 * writer loop's own batch, which survives failed attempts. At each hand-over newer changes are
 * merged over older ones, so one transaction can carry several saves, and the newest ticket in it
 * tells how far the file has got. The mutex guards the moving of batches, flags and notes and is
 * released during a write, a checkpoint and the close. Once the thread runs it is the one that
 * uses the database, and it closes it on its way out.
 */
#include "engine/store/StoreWriter.h"

#include "engine/store/StoreDatabase.h"

#include <fmt/format.h>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

namespace {

// A failing disk is tried again after this long (or at once when someone flushes).
constexpr std::chrono::milliseconds k_retry_after{1000};

} // namespace

// A newer clear makes the older changes pointless, so they are replaced, but the flag itself stays
// set through later merges until the batch is written.
void StoreBatch::merge_newer(StoreBatch&& newer) {
    if (newer.clear) {
        clear = true;
        changes = std::move(newer.changes);
    } else if (changes.empty()) {
        changes = std::move(newer.changes);
    } else {
        // A deletion stays in the map as a null, because the file may still hold the key: {a:1,
        // b:2} with a newer {b:null, c:3} becomes {a:1, b:null, c:3}.
        for (auto& [key, value] : newer.changes)
            changes.insert_or_assign(key, std::move(value));
    }
    if (newer.ticket > ticket)
        ticket = newer.ticket;
}

StoreWriter::StoreWriter(std::unique_ptr<StoreDatabase> database, std::string path, const WalCheckpointerDef& def,
                         std::uint64_t written_through)
    : m_database(std::move(database)), m_path(std::move(path)), m_def(def), m_submitted(written_through),
      m_written(written_through) {
    // Started in the body, once the other members are initialised, because run() uses them at
    // once.
    m_thread = std::thread([this] { run(); });
}

StoreWriter::~StoreWriter() {
    stop();
}

// Merging into the outbox first keeps the order: a batch held back earlier lies underneath this
// one, and both go over together.
void StoreWriter::submit(StoreBatch batch) {
    m_outbox.merge_newer(std::move(batch));
    hand_over();
}

void StoreWriter::hand_over() {
    if (m_outbox.empty())
        return;
    // If the lock is taken the outbox simply keeps its changes, and m_submitted does not count
    // them yet.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    // The ticket is read before the exchange, which resets the outbox to ticket 0.
    m_submitted = m_outbox.ticket;
    m_queued.merge_newer(std::exchange(m_outbox, {}));
    // Awake, the writer finds the batch on its next look; only a sleeping one is woken.
    const bool wake = m_asleep;
    lock.unlock();
    if (wake)
        m_wake.notify_one();
}

std::string StoreWriter::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

bool StoreWriter::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_outbox.empty()) {
        m_submitted = m_outbox.ticket;
        m_queued.merge_newer(std::exchange(m_outbox, {}));
    }
    // Tickets grow with each save, so the wait ends once the written ticket reaches this one, even
    // if the writer merged several batches into one commit. The attempt count lets a failing disk
    // end the wait before the timeout.
    const std::uint64_t wanted = m_submitted;
    const std::uint64_t attempts = m_attempts;
    if (written_through() >= wanted)
        return true;
    // No waiting for the writer's next look, nor for its retry pause: the caller is about to go away.
    if (failing())
        m_retry_now = true;
    m_wake.notify_one();
    m_done.wait_for(lock, timeout, [&] {
        return written_through() >= wanted || (failing() && m_attempts > attempts) || !m_thread.joinable();
    });
    return written_through() >= wanted;
}

// m_stop is set under the same lock as the last hand-over, so the writer cannot see the stop
// without the final batch. A second call finds no joinable thread and returns.
void StoreWriter::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_outbox.empty()) {
            m_submitted = m_outbox.ticket;
            m_queued.merge_newer(std::exchange(m_outbox, {}));
        }
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

// The flag and the list change under one lock, so a note added meanwhile is either in this result
// or raises the flag again.
std::vector<StoreWriter::Note> StoreWriter::take_notes() {
    std::lock_guard lock(m_mutex);
    m_has_notes.store(false, std::memory_order_release);
    return std::exchange(m_notes, {});
}

void StoreWriter::note(LogLevel level, std::string text) {
    m_notes.push_back({level, std::move(text)});
    m_has_notes.store(true, std::memory_order_release);
}

void StoreWriter::run() {
    // Called before the lock is taken, because it locks m_mutex itself when the request is
    // refused.
    use_batch_scheduling();
    StoreBatch batch; // being written; kept while the disk fails
    bool log_dirty = false; // commits since the last checkpoint
    auto last_batch = std::chrono::steady_clock::now();
    const auto has_work = [&] { return m_stop || !m_queued.empty(); };
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A stop is obeyed only here, with nothing left to write, or after a failed attempt
        // further down.
        if (batch.empty() && m_queued.empty()) {
            if (m_stop)
                break;
            if (std::chrono::steady_clock::now() - last_batch < m_def.idle_interval) {
                m_wake.wait_for(lock, m_def.poll_interval, has_work);
                continue;
            }
            if (log_dirty) {
                // Saves that never fill the log are copied back after a quiet spell.
                lock.unlock();
                // Run unlocked so that saves can still be queued; the loop then looks at the queue
                // again before it goes to sleep.
                checkpoint();
                lock.lock();
                log_dirty = false;
                continue;
            }
            // Set under the mutex that hand_over() reads it with: either the writer sees the
            // queued batch before it waits, or the caller sees the flag and wakes it.
            m_asleep = true;
            m_wake.wait(lock, has_work);
            m_asleep = false;
            last_batch = std::chrono::steady_clock::now();
            continue;
        }
        // New saves do not shorten this pause; they gather in m_queued and join the next attempt.
        if (!batch.empty() && failing() && !m_stop && !m_retry_now)
            m_wake.wait_for(lock, k_retry_after, [&] { return m_stop || m_retry_now; });
        m_retry_now = false;
        StoreBatch newer = std::exchange(m_queued, {});
        lock.unlock();
        last_batch = std::chrono::steady_clock::now();

        batch.merge_newer(std::move(newer));
        std::string error;
        const bool ok = write(batch, error);
        if (ok) {
            log_dirty = true;
            if (m_database->log_pages() >= m_def.frames_per_checkpoint) {
                checkpoint();
                log_dirty = false;
            }
        }

        lock.lock();
        ++m_attempts;
        if (ok) {
            m_written.store(batch.ticket, std::memory_order_release);
            if (failing())
                note(LogLevel::Info, fmt::format("store: \"{}\" is written again; the waiting changes are saved", m_path));
            m_failing.store(false, std::memory_order_release);
            m_failure.clear();
            batch = {};
        } else {
            // The same error is reported once, not at every retry; a different text is reported
            // anew.
            if (!failing() || error != m_failure)
                note(LogLevel::Error,
                     fmt::format("store: could not save \"{}\": {}; the changes stay queued and are tried again",
                                 m_path, error));
            m_failure = error;
            m_failing.store(true, std::memory_order_release);
            // Changes queued during the failed attempt get another round first, merged with this
            // batch.
            if (m_stop && m_queued.empty()) {
                note(LogLevel::Error,
                     fmt::format("store: \"{}\" is closed with {} changes that could not be written; they are lost",
                                 m_path, batch.changes.size() + (batch.clear ? 1 : 0)));
                batch = {};
                m_done.notify_all();
                break;
            }
        }
        m_done.notify_all();
    }
    lock.unlock();
    // Closing the last connection copies the log back and removes it.
    m_database->close();
    lock.lock();
    m_done.notify_all();
}

// One transaction holds the whole batch, the clear before the single changes so that it cannot
// wipe them. The first failing step skips the rest, and the error text is copied before the
// rollback can replace it.
bool StoreWriter::write(const StoreBatch& batch, std::string& error) {
    StoreDatabase& db = *m_database;
    bool ok = db.begin();
    if (ok && batch.clear)
        ok = db.erase_all();
    for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it)
        ok = it->second ? db.put(it->first, *it->second) : db.erase(it->first);
    if (ok)
        ok = db.commit();
    if (!ok) {
        error = db.error();
        db.rollback();
    }
    return ok;
}

void StoreWriter::use_batch_scheduling() {
#if defined(__linux__)
    // Linux and Android: batch scheduling keeps the thread's fair share of time, but its waking
    // never takes the core from the thread that was running there (the game's frame).
    sched_param param{};
    // The 0 means the calling thread, so this has to run on the writer thread itself.
    if (sched_setscheduler(0, SCHED_BATCH, &param) != 0) {
        std::lock_guard lock(m_mutex);
        note(LogLevel::Info, fmt::format("store: the writer of \"{}\" runs with ordinary scheduling (batch "
                                         "scheduling was refused)",
                                         m_path));
    }
#endif
}

// Call it without m_mutex, which it locks to leave a note. The counter includes failed
// checkpoints.
void StoreWriter::checkpoint() {
    const bool ok = m_database->checkpoint();
    m_checkpoints.fetch_add(1, std::memory_order_relaxed);
    if (!ok) {
        std::lock_guard lock(m_mutex);
        note(LogLevel::Warning,
             fmt::format("store: copying the log of \"{}\" back failed: {}; it is tried again later", m_path,
                         m_database->error()));
    }
}

} // namespace engine
