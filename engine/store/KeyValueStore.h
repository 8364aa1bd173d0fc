// The player's preferences store: ints, floats and texts under string keys, where all progress
// lives. Reads and writes go to memory at once; save() makes every change since the last save
// durable in one transaction of <data-dir>/prefs.sqlite. Main thread only.
#pragma once

#include "engine/store/StoreTypes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class StoreDatabase;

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
    // Stops the checkpoint thread and closes the file. It does not save: changes since the last
    // save() are dropped.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens the database file, creating it and its folder when missing, and loads every value.
    // A damaged file is logged, moved aside (never deleted) and replaced by a fresh one. A file
    // that cannot be written is read instead (result.read_only). If no file can be used at all
    // the store stays in memory (result.ok is false, an error is logged).
    // Whatever the store held before is dropped.
    StoreOpenResult open(const std::filesystem::path& file, const WalCheckpointerDef& checkpoints = {});
    // Back to an empty in-memory store; unsaved changes are dropped.
    void close();

    bool persistent() const { return m_database != nullptr; }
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

    // Writes every change since the last save in one transaction. On failure nothing of it is
    // written, the changes stay pending for the next save, and the error is logged. A store in
    // memory (read-only included) has nothing to write and reports ok, with `written` false.
    StoreSaveResult save();
    bool has_unsaved_changes() const { return m_cleared || !m_dirty.empty(); }
    // The keys set or deleted since the last save, sorted. After a delete_all that is not saved
    // yet every key on disk is unsaved too, which this list cannot show: see cleared_since_save().
    std::vector<std::string> unsaved_keys() const;
    bool cleared_since_save() const { return m_cleared; }

    // Every key with its kind and value, sorted by key (the `dump store` command lists these).
    std::vector<StoreEntry> keys() const;
    std::size_t size() const { return m_values.size(); }

    // Checkpoints run by the background thread since open(); for diagnostics.
    std::uint64_t checkpoints_run() const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    void set_value(std::string_view key, StoreValue value);
    void mark_dirty(std::string_view key);
    StoreOpenResult fall_back_to_memory(StoreOpenResult result, const std::string& why);

    std::unique_ptr<StoreDatabase> m_database; // null: in memory
    std::filesystem::path m_path;
    bool m_recovered = false;
    bool m_read_only = false;
    std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>> m_values;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> m_dirty; // set or deleted since the last save
    bool m_cleared = false;                                            // delete_all since the last save
};

} // namespace engine
