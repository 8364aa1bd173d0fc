#include "engine/store/StoreDatabase.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <functional>

namespace engine {

namespace {

// The table as the store creates it. `value` has no declared type on purpose: without a column
// affinity SQLite keeps each value exactly as bound (an integer stays an integer, text stays text).
constexpr const char* k_create_table =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), value)";

struct Column {
    const char* name;
    const char* type;
    int not_null;
    int primary_key;
};
constexpr Column k_columns[] = {{"key", "TEXT", 0, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 0, 0}};

std::string column_string(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// A short description of a value that does not fit its kind, for the log line.
std::string describe(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return fmt::format("the integer {}", sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return fmt::format("the number {}", sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        std::string text = column_string(stmt, column);
        if (text.size() > 40)
            text = text.substr(0, 40) + "...";
        return fmt::format("the text \"{}\"", text);
    }
    case SQLITE_BLOB:
        return fmt::format("a blob of {} bytes", sqlite3_column_bytes(stmt, column));
    default:
        return "no value (NULL)";
    }
}

// Decodes one row's value; false when it does not fit the kind.
bool decode(sqlite3_stmt* stmt, std::string_view kind, StoreEntry& entry) {
    int type = sqlite3_column_type(stmt, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < INT_MIN || v > INT_MAX)
            return false;
        entry.kind = StoreKind::Int;
        entry.value = static_cast<int>(v);
        return true;
    }
    if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        entry.kind = StoreKind::Float;
        entry.value = static_cast<float>(sqlite3_column_double(stmt, 2));
        return true;
    }
    if (kind == "text" && type == SQLITE_TEXT) {
        entry.kind = StoreKind::Text;
        entry.value = column_string(stmt, 2);
        return true;
    }
    return false;
}

// An empty view may carry no pointer, which SQLite would take for NULL rather than "".
void bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

} // namespace

const char* store_vfs() {
#if defined(_WIN32)
    return nullptr;
#else
    return "unix-excl";
#endif
}

std::string_view to_string(StoreKind kind) {
    switch (kind) {
    case StoreKind::Int:
        return "int";
    case StoreKind::Float:
        return "float";
    case StoreKind::Text:
        return "text";
    }
    return "?";
}

StoreDatabase::~StoreDatabase() {
    close();
}

namespace {

// "file:" address of a path for SQLite's URI form; the characters it reads itself are escaped.
std::string file_uri(const std::filesystem::path& path, const char* query) {
    std::string out = "file:";
    for (unsigned char c : path.generic_string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f)
            out += fmt::format("%{:02X}", c);
        else
            out += static_cast<char>(c);
    }
    return out + query;
}

bool has_content(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::file_size(file, ec) > 0 && !ec;
}

} // namespace

StoreDatabase::Opened StoreDatabase::read_only(const std::filesystem::path& path) {
    // SQLite can read a file in a folder it cannot write only as "immutable", which ignores a
    // write-ahead log. Saves still in a log left by a killed game are read from a copy of the
    // pair in the system's temporary folder, which SQLite may write.
    std::filesystem::path wal = path;
    wal += "-wal";
    if (!has_content(wal))
        return read_rows_of(path, file_uri(path, "?immutable=1"));
    std::error_code ec;
    const auto scratch = std::filesystem::temp_directory_path(ec) /
                         fmt::format("pa-store-read-{}", std::hash<std::string>{}(path.string()));
    std::filesystem::path copy = scratch / path.filename(), copy_wal = copy;
    copy_wal += "-wal";
    std::filesystem::remove_all(scratch, ec);
    bool copied = !ec && std::filesystem::create_directories(scratch, ec);
    copied = copied && std::filesystem::copy_file(path, copy, ec) && std::filesystem::copy_file(wal, copy_wal, ec);
    Opened opened;
    if (copied)
        opened = read_rows_of(path, file_uri(copy, ""));
    std::filesystem::remove_all(scratch, ec);
    if (copied && opened.failure == Failure::None)
        return opened;
    log_warning("store: \"{}\": its write-ahead log cannot be read here; the latest saves may be missing",
                path.string());
    return read_rows_of(path, file_uri(path, "?immutable=1"));
}

StoreDatabase::Opened StoreDatabase::read_rows_of(const std::filesystem::path& path, const std::string& uri) {
    close();
    m_path = path.string();
    int rc = sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             store_vfs());
    if (rc != SQLITE_OK)
        return fail(Failure::CannotOpen, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    std::string problem;
    sqlite3_stmt* stmt = nullptr;
    if (!prepare("SELECT type FROM sqlite_master WHERE name = 'kv'", stmt))
        return fail(classify(sqlite3_errcode(m_db)), m_error);
    rc = sqlite3_step(stmt);
    std::string type = rc == SQLITE_ROW ? column_string(stmt, 0) : std::string();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fail(classify(rc), sqlite3_errmsg(m_db));
    const bool has_table = rc == SQLITE_ROW;
    if (has_table && type != "table")
        return fail(Failure::Damaged, fmt::format("kv is a {}, not a table", type));
    if (has_table && !check_shape(problem))
        return fail(Failure::Damaged, problem);
    if (!check_planted(problem) || !check_integrity(problem))
        return fail(Failure::Damaged, problem);
    Opened opened;
    if (has_table && !read_rows(opened.entries))
        return fail(classify(sqlite3_errcode(m_db)), m_error);
    close();
    return opened;
}

StoreDatabase::Opened StoreDatabase::open(const std::filesystem::path& path) {
    close();
    m_path = path.string();
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, store_vfs());
    if (rc != SQLITE_OK)
        return fail(Failure::CannotOpen, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    // SQLite opens a write-protected file for reading only without a word; every save would then fail.
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return fail(Failure::CannotOpen, "the file is write-protected");
    // Only another process holding the file (a second copy of the game) makes a save wait.
    sqlite3_busy_timeout(m_db, 250);
    // Until the file has passed the checks below, closing must not checkpoint or delete a -wal
    // that came with it: a damaged file and its log are moved aside exactly as they were found.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Look before changing anything, so that a file that is not ours is moved aside untouched.
    std::string problem;
    bool has_table = false;
    {
        sqlite3_stmt* stmt = nullptr;
        if (!prepare("SELECT type FROM sqlite_master WHERE name = 'kv'", stmt))
            return fail(classify(sqlite3_errcode(m_db)), m_error);
        rc = sqlite3_step(stmt);
        std::string type = rc == SQLITE_ROW ? column_string(stmt, 0) : std::string();
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return fail(classify(rc), sqlite3_errmsg(m_db));
        has_table = rc == SQLITE_ROW;
        if (has_table && type != "table")
            return fail(Failure::Damaged, fmt::format("kv is a {}, not a table", type));
    }
    if (has_table && !check_shape(problem))
        return fail(Failure::Damaged, problem);
    if (!check_planted(problem))
        return fail(Failure::Damaged, problem);
    if (!check_integrity(problem))
        return fail(Failure::Damaged, problem);

    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    {
        sqlite3_stmt* stmt = nullptr;
        if (!prepare("PRAGMA journal_mode=WAL", stmt))
            return fail(classify(sqlite3_errcode(m_db)), m_error);
        rc = sqlite3_step(stmt);
        std::string mode = rc == SQLITE_ROW ? column_string(stmt, 0) : std::string();
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW)
            return fail(classify(rc), sqlite3_errmsg(m_db));
        if (mode != "wal")
            log_warning(
                "store: \"{}\" cannot use a write-ahead log (journal mode is {}); saves will be slower",
                m_path, mode);
    }
    // NORMAL in WAL mode: a commit reaches the operating system before the writer reports it
    // written, so a killed process loses nothing saved; only a power cut can lose the last saves.
    // The size limit trims a log that a burst of saves has grown, once it is copied back. Both
    // cost syncs and truncates now and then, which is why only the writer thread commits.
    rc = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=4194304;", nullptr, nullptr,
                      nullptr);
    // The kinds written here come from StoreKind and always pass the table's CHECK; evaluating it
    // would build a temporary index for the IN list on every write, a third of a save's time.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA ignore_check_constraints=ON;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !has_table)
        rc = sqlite3_exec(m_db, k_create_table, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(classify(rc), sqlite3_errmsg(m_db));

    if (has_table)
        quarantine_unknown_kinds();

    Opened opened;
    if (!read_rows(opened.entries))
        return fail(classify(sqlite3_errcode(m_db)), m_error);

    if (!prepare("BEGIN IMMEDIATE", m_begin) || !prepare("COMMIT", m_commit) ||
        !prepare("ROLLBACK", m_rollback) ||
        !prepare("INSERT INTO kv(key, kind, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 m_put) ||
        !prepare("DELETE FROM kv WHERE key = ?1", m_erase) || !prepare("DELETE FROM kv", m_erase_all))
        return fail(classify(sqlite3_errcode(m_db)), m_error);

    // Checkpoints are run by the store's writer thread between its commits (see StoreWriter.h),
    // never by SQLite inside some commit; the hook tells it how long the log has grown.
    sqlite3_wal_autocheckpoint(m_db, 0);
    sqlite3_wal_hook(m_db, &StoreDatabase::on_wal_commit, this);
    m_log_pages = 0;
    return opened;
}

void StoreDatabase::close() {
    for (sqlite3_stmt** stmt : {&m_begin, &m_commit, &m_rollback, &m_put, &m_erase, &m_erase_all}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

StoreDatabase::Opened StoreDatabase::fail(Failure failure, std::string message) {
    close();
    Opened opened;
    opened.failure = failure;
    opened.message = std::move(message);
    return opened;
}

StoreDatabase::Failure StoreDatabase::classify(int rc) const {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Failure::Damaged;
    default:
        return Failure::CannotOpen;
    }
}

bool StoreDatabase::check_shape(std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info('kv') ORDER BY cid", stmt)) {
        problem = m_error;
        return false;
    }
    std::string found;
    bool same = true;
    std::size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string name = column_string(stmt, 0);
        std::string type = column_string(stmt, 1);
        int not_null = sqlite3_column_int(stmt, 2);
        int pk = sqlite3_column_int(stmt, 3);
        found += fmt::format("{}{} {}{}{}", found.empty() ? "" : ", ", name, type.empty() ? "(none)" : type,
                             not_null ? " NOT NULL" : "", pk ? " PRIMARY KEY" : "");
        if (count >= std::size(k_columns)) {
            same = false;
        } else {
            const Column& want = k_columns[count];
            same = same && name == want.name && type == want.type && not_null == want.not_null &&
                   pk == want.primary_key;
        }
        ++count;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(m_db);
        return false;
    }
    if (!same || count != std::size(k_columns)) {
        problem = fmt::format("the kv table has the wrong columns ({}); expected key TEXT PRIMARY KEY, "
                              "kind TEXT NOT NULL, value",
                              found);
        return false;
    }
    return true;
}

bool StoreDatabase::check_planted(std::string& problem) {
    // The store makes no triggers or views. One found in the file was planted by something else
    // and could rewrite or drop every save behind the store's back.
    sqlite3_stmt* stmt = nullptr;
    if (!prepare("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY name",
                 stmt)) {
        problem = m_error;
        return false;
    }
    std::string planted;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string type = column_string(stmt, 0), name = column_string(stmt, 1), table = column_string(stmt, 2);
        if (name.size() > 60)
            name = name.substr(0, 60) + "...";
        if (table.size() > 60)
            table = table.substr(0, 60) + "...";
        planted += fmt::format("{}{} \"{}\"{}", planted.empty() ? "" : ", ", type, name,
                               type == "trigger" ? fmt::format(" on {}", table) : std::string());
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(m_db);
        return false;
    }
    if (!planted.empty()) {
        problem = fmt::format("the file holds {}, which the store never makes", planted);
        return false;
    }
    return true;
}

bool StoreDatabase::check_integrity(std::string& problem) {
    // A row of an unknown kind breaks the table's CHECK, which quick_check reports like a damaged
    // page. Such rows are the rows' own business (quarantined one by one when read), so the check
    // looks only at what SQLite needs to read the file; a missing kind is such a row too.
    if (sqlite3_exec(m_db, "PRAGMA ignore_check_constraints=ON;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(m_db);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    if (!prepare("PRAGMA quick_check(100)", stmt)) {
        problem = m_error;
        return false;
    }
    std::string result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string line = column_string(stmt, 0);
        if (line == "ok" || line.rfind("NULL value in kv.kind", 0) == 0)
            continue;
        result += (result.empty() ? "" : " ") + line;
    }
    if (rc != SQLITE_DONE)
        problem = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return false;
    if (!result.empty()) {
        // SQLite's report spans lines; the log wants one.
        for (char& c : result)
            if (c == '\n')
                c = ' ';
        problem = "integrity check failed: " + result;
        return false;
    }
    return true;
}

void StoreDatabase::quarantine_unknown_kinds() {
    constexpr const char* k_unknown = "kind IS NULL OR kind NOT IN ('int', 'float', 'text')";
    sqlite3_stmt* stmt = nullptr;
    if (!prepare(fmt::format("SELECT key, kind FROM kv WHERE {}", k_unknown).c_str(), stmt))
        return;
    std::vector<std::string> found;
    std::size_t count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (++count > 20)
            continue; // counted, not listed: the log stays readable
        std::string key = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? "(no key)" : column_string(stmt, 0);
        std::string kind = sqlite3_column_type(stmt, 1) == SQLITE_NULL ? "(none)" : column_string(stmt, 1);
        for (std::string* text : {&key, &kind})
            if (text->size() > 60)
                *text = text->substr(0, 60) + "...";
        found.push_back(fmt::format("key \"{}\" of kind '{}'", key, kind));
    }
    sqlite3_finalize(stmt);
    if (count == 0)
        return;

    // Moved, not deleted: the rows stay in the file for whoever wants to look at them, and the
    // rest of the store is read as usual.
    const std::string sql = fmt::format(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS kv_quarantine(key, kind, value, moved TEXT);"
        "INSERT INTO kv_quarantine(key, kind, value, moved) SELECT key, kind, value, datetime('now') FROM kv "
        "WHERE {0};"
        "DELETE FROM kv WHERE {0};"
        "COMMIT;",
        k_unknown);
    char* error = nullptr;
    const bool moved = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    std::string why = error ? error : "";
    sqlite3_free(error);
    if (!moved && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);

    for (const std::string& row : found) {
        if (moved)
            log_warning("store: \"{}\": {} is not a kind the store knows; the row was moved to the table "
                        "kv_quarantine and reads of it return the caller's default",
                        m_path, row);
        else
            log_warning("store: \"{}\": {} is not a kind the store knows; it is left in the file and reads of "
                        "it return the caller's default",
                        m_path, row);
    }
    if (count > found.size())
        log_warning("store: \"{}\": {} more rows of unknown kinds were {}", m_path, count - found.size(),
                    moved ? "moved to kv_quarantine" : "left in the file");
    if (!moved)
        log_warning("store: \"{}\": could not move rows of unknown kinds aside: {}", m_path, why);
}

bool StoreDatabase::read_rows(std::vector<StoreEntry>& out) {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare("SELECT key, kind, value FROM kv", stmt))
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string kind = column_string(stmt, 1);
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) {
            log_warning("store: \"{}\": a row has no key (kind '{}'); it is left in the file and never read",
                        m_path, kind);
            continue;
        }
        StoreEntry entry;
        entry.key = column_string(stmt, 0);
        if (!decode(stmt, kind, entry)) {
            log_warning(
                "store: \"{}\": key \"{}\" holds {} under kind '{}'; it is left in the file and reads of "
                "it return the caller's default",
                m_path, entry.key, describe(stmt, 2), kind);
            continue;
        }
        out.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        m_error = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool StoreDatabase::prepare(const char* sql, sqlite3_stmt*& out) {
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) == SQLITE_OK)
        return true;
    m_error = sqlite3_errmsg(m_db);
    out = nullptr;
    return false;
}

bool StoreDatabase::run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok)
        m_error = sqlite3_errmsg(m_db);
    sqlite3_reset(stmt);
    return ok;
}

bool StoreDatabase::begin() {
    return run(m_begin);
}

bool StoreDatabase::put(std::string_view key, const StoreValue& value) {
    // SQLITE_STATIC: the texts outlive the step below, and the statement is reset right after it.
    bind_text(m_put, 1, key);
    bind_text(m_put, 2, to_string(kind_of(value)));
    switch (kind_of(value)) {
    case StoreKind::Int:
        sqlite3_bind_int64(m_put, 3, std::get<int>(value));
        break;
    case StoreKind::Float:
        sqlite3_bind_double(m_put, 3, std::get<float>(value));
        break;
    case StoreKind::Text:
        bind_text(m_put, 3, std::get<std::string>(value));
        break;
    }
    return run(m_put);
}

bool StoreDatabase::erase(std::string_view key) {
    bind_text(m_erase, 1, key);
    return run(m_erase);
}

bool StoreDatabase::erase_all() {
    return run(m_erase_all);
}

bool StoreDatabase::commit() {
    return run(m_commit);
}

void StoreDatabase::rollback() {
    if (m_db && !sqlite3_get_autocommit(m_db))
        run(m_rollback);
}

bool StoreDatabase::checkpoint() {
    int log_frames = 0;
    int copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied);
    if (rc != SQLITE_OK) {
        m_error = sqlite3_errmsg(m_db);
        return false;
    }
    // All copied: the next commit starts the log again from its beginning.
    if (copied >= log_frames)
        m_log_pages = 0;
    return true;
}

int StoreDatabase::on_wal_commit(void* self, sqlite3*, const char*, int frames) {
    static_cast<StoreDatabase*>(self)->m_log_pages = frames;
    return SQLITE_OK;
}

} // namespace engine
