// The player's preferences store: ints, floats and texts under string keys, where all progress
// lives. Reads and writes go to memory at once and never touch the disk; save() hands every
// change since the last save to the writer thread, which puts it in <data-dir>/prefs.sqlite in
// one transaction. Main thread only (the writer is the store's own business).
#pragma once

#include "engine/store/StoreTypes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class StoreWriter;

class KeyValueStore {
public:
    static constexpr const char* file_name = "prefs.sqlite";
    static std::filesystem::path file_in(const std::filesystem::path& data_dir) {
        return data_dir / file_name;
    }

    // The store that game code reaches through instance(). With none set (or after the set one
    // is destroyed) instance() is an empty in-memory store, so code and tests run without wiring.
    static void set_instance(KeyValueStore* store);
    static KeyValueStore& instance();

    // An empty store in memory until open() is called.
    KeyValueStore();
    // close()
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens the database file, creating it and its folder when missing, and loads every value.
    // A damaged file is logged, moved aside (never deleted) and replaced by a fresh one. A file
    // that cannot be written is read instead (result.read_only). If no file can be used at all
    // the store stays in memory (result.ok is false, an error is logged).
    // Whatever the store held before is dropped.
    StoreOpenResult open(const std::filesystem::path& file, const WalCheckpointerDef& checkpoints = {});
    // Back to an empty in-memory store. What was saved is written first (the writer's queue is
    // drained; this waits for the disk); changes since the last save() are dropped.
    void close();

    bool persistent() const { return m_writer != nullptr; }
    const std::filesystem::path& path() const { return m_path; }
    // The last open() found the file damaged and moved it aside.
    bool recovered() const { return m_recovered; }
    // The last open() could not write the file and read it instead: the saved values are here,
    // but the store runs in memory and saves nothing (persistent() is false).
    bool read_only() const { return m_read_only; }

    // A key that is missing, or holds another kind, reads as the default.
    int get_int(std::string_view key, int default_value = 0) const;
    float get_float(std::string_view key, float default_value = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view default_value = {}) const;
    bool has_key(std::string_view key) const;
    // The value under the key with its kind, or null; valid until the store next changes.
    const StoreValue* find(std::string_view key) const;

    // A set replaces the key's value and kind.
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value); // NaN cannot be stored: logged and ignored
    void set_string(std::string_view key, std::string_view value);
    void delete_key(std::string_view key);
    void delete_all();

    // Queues every change since the last save for the writer thread, which writes them in one
    // transaction, and returns at once (no disk access here). Later saves of a key replace its
    // queued value. While the disk fails the result is not ok (the writer's error is in the
    // message and in the log): the changes stay queued and are tried again. A store in memory
    // (read-only included) has nothing to write and reports ok, with `written` false.
    StoreSaveResult save();
    // Main thread, once a frame: logs what the writer reported and forgets confirmed saves.
    void poll();
    // Where the save with this ticket stands; Written once the writer has committed it.
    StoreSaveState state_of(std::uint64_t ticket) const;
    // save(), then waits until the writer has written everything (true), its attempt failed or
    // the time is up (false, logged). For pause and quit: a phone may kill a paused app.
    bool flush(std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // The same wait without the save: changes since the last save() stay unsaved.
    bool wait_for_writer(std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // The writer's last attempt failed (the message says why); empty when it writes.
    std::string write_error() const;

    bool has_unsaved_changes() const;
    // The keys set or deleted since the last save, sorted, and while the disk fails those of the
    // saves not written yet. After a delete_all that is not saved yet every key on disk is
    // unsaved too, which this list cannot show: see cleared_since_save().
    std::vector<std::string> unsaved_keys() const;
    bool cleared_since_save() const;

    // Every key with its kind and value, sorted by key (the `dump store` command lists these).
    std::vector<StoreEntry> keys() const;
    std::size_t size() const { return m_values.size(); }

    // Checkpoints run by the writer thread since open(); for diagnostics.
    std::uint64_t checkpoints_run() const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    void set_value(std::string_view key, StoreValue value);
    void mark_dirty(std::string_view key);
    StoreOpenResult fall_back_to_memory(StoreOpenResult result, const std::string& why);
    bool writer_failing() const;
    void forget_written();
    void log_writer_notes();

    std::unique_ptr<StoreWriter> m_writer; // null: in memory
    std::filesystem::path m_path;
    bool m_recovered = false;
    bool m_read_only = false;
    std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>> m_values;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> m_dirty; // set or deleted since the last save
    bool m_cleared = false;                                            // delete_all since the last save
    // Saves handed to the writer and not confirmed yet: each key with the ticket of its last save.
    std::unordered_map<std::string, std::uint64_t, KeyHash, std::equal_to<>> m_in_flight;
    std::uint64_t m_in_flight_clear = 0; // ticket of an unconfirmed delete_all, or 0
    std::uint64_t m_next_ticket = 0;     // the last ticket handed out
    std::uint64_t m_forgotten_through = 0;
    std::uint64_t m_written_through = 0; // as of the writer that closed last
    std::uint64_t m_lost_from = 0, m_lost_through = 0; // saves a failing disk never took
};

} // namespace engine
