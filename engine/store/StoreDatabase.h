// The SQLite file behind the key-value store: one table kv(key, kind, value) in WAL mode,
// written through prepared statements only. Opened and read on the caller's thread, then used by
// one thread at a time (the store's writer thread once it runs).
#pragma once

#include "engine/store/StoreTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite VFS the store's connections use. On POSIX systems it is "unix-excl": the file
// belongs to this process alone, so the log's index lives in process memory and a save takes no
// file locks (seven fcntl calls fewer per save).
const char* store_vfs();

class StoreDatabase {
public:
    enum class Failure {
        None,
        CannotOpen, // the folder or file cannot be reached; the file itself may be fine
        Damaged,    // the file is not a usable store and should be moved aside
    };

    struct Opened {
        Failure failure = Failure::None;
        std::string message;
        std::vector<StoreEntry> entries; // every readable row
    };

    StoreDatabase() = default;
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Opens (or creates) the database, checks it and reads every row. Rows whose value does not
    // fit their kind are logged and left out of `entries`, but stay in the file.
    Opened open(const std::filesystem::path& path);
    // Reads every row of an existing file without writing anything (no log, no new table, no
    // quarantine) and closes it again: for a file in a folder that cannot be written.
    Opened read_only(const std::filesystem::path& path);
    void close();
    bool is_open() const { return m_db != nullptr; }

    // One save: begin(), any number of put/erase/erase_all, then commit() or rollback().
    // On false, error() tells what SQLite said.
    bool begin();
    bool put(std::string_view key, const StoreValue& value);
    bool erase(std::string_view key);
    bool erase_all();
    bool commit();
    void rollback();
    const std::string& error() const { return m_error; }

    // Pages in the write-ahead log after the last commit (0 once a checkpoint copied them all).
    int log_pages() const { return m_log_pages; }
    // Copies the log back into the database file (never waits: nothing else writes the file).
    // On false, error() tells why.
    bool checkpoint();

private:
    Opened fail(Failure failure, std::string message);
    Opened read_rows_of(const std::filesystem::path& path, const std::string& uri);
    Failure classify(int rc) const;
    bool check_shape(std::string& problem);
    bool check_planted(std::string& problem);
    bool check_integrity(std::string& problem);
    void quarantine_unknown_kinds();
    bool read_rows(std::vector<StoreEntry>& out);
    bool prepare(const char* sql, sqlite3_stmt*& out);
    bool run(sqlite3_stmt* stmt);
    static int on_wal_commit(void* self, sqlite3* db, const char* name, int frames);

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::string m_error;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_erase = nullptr;
    sqlite3_stmt* m_erase_all = nullptr;
    int m_log_pages = 0;
};

} // namespace engine
