// A store file that is damaged or cannot be reached never stops the game: damaged files are moved
// aside untouched and replaced, an unreachable folder leaves the store in memory.
#include "StoreFixture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace engine;
using namespace store_test;

namespace {

// The seed is fixed and the standard defines mt19937's output, so a failing case gets the same
// garbage on every run and platform.
std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(rng() & 0xff);
    return out;
}

// A real store file of several pages, closed cleanly so everything is in the main file.
std::string valid_store_bytes(const fs::path& scratch) {
    {
        // The store lives in an inner block so that it is closed before the file is read; pages
        // still in the log would be absent from the returned bytes.
        KeyValueStore store;
        EXPECT_TRUE(store.open(scratch).ok);
        // 300 values of 100 bytes are 30 000 bytes before keys and page overhead, which brings the
        // file past the 8 * 4096 = 32 768 bytes checked below.
        for (int i = 0; i < 300; ++i)
            store.set_string("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
        EXPECT_TRUE(store.save().ok);
    }
    std::string bytes = read_bytes(scratch);
    EXPECT_GT(bytes.size(), 8u * 4096) << "the cases below cut and overwrite pages past the first";
    return bytes;
}

// One way to spoil a store file. The test compares the moved file with whatever `make` left on
// disk, so a case needs no expected bytes of its own.
struct Damage {
    const char* name;
    // Writes the damaged file at `file`; `valid` is a healthy store file to start from.
    std::function<void(const fs::path& file, const std::string& valid)> make;
    bool with_wal = false; // also leave a -wal beside it
};

// The cases run from bytes SQLite cannot read to well-formed databases whose schema the store
// refuses. The SQL cases create their tables afresh, so no file may be left at the path from the
// case before. The short cut leaves 60 bytes, less than SQLite's 100-byte header; the longer one
// leaves 6144, a whole first page and half of the second.
const Damage k_damages[] = {
    {"random bytes", [](const fs::path& f, const std::string&) { write_bytes(f, random_bytes(8192, 7)); },
     true},
    {"a text file",
     [](const fs::path& f, const std::string&) {
         std::string text;
         for (int i = 0; i < 200; ++i)
             text += "coins=" + std::to_string(i) + "\n";
         write_bytes(f, text);
     }},
    {"header cut short",
     [](const fs::path& f, const std::string& valid) { write_bytes(f, valid.substr(0, 60)); }},
    {"file cut after a page and a half",
     [](const fs::path& f, const std::string& valid) { write_bytes(f, valid.substr(0, 4096 + 2048)); }},
    {"garbage over the table's pages",
     [](const fs::path& f, const std::string& valid) {
         // Offset 2 * 4096 and length 4 * 4096 overwrite the third to sixth pages. The header and
         // first page stay intact, so the file still looks like a database until its later pages
         // are read.
         std::string bytes = valid;
         bytes.replace(2 * 4096, 4 * 4096, random_bytes(4 * 4096, 11));
         write_bytes(f, bytes);
     }},
    {"kv table of another shape",
     [](const fs::path& f, const std::string&) {
         // The table name alone is not enough: the key, kind and value columns are missing here.
         run_sql(f, "CREATE TABLE kv(k, v); INSERT INTO kv VALUES ('coins', 5);");
     }},
    {"kv value column with a type",
     [](const fs::path& f, const std::string&) {
         // A TEXT column makes SQLite turn stored numbers into text, so an int would no longer
         // come back as an integer. The store's own value column has no type for this reason to
         // hold.
         run_sql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value TEXT);");
     }},
    {"kv is a view",
     [](const fs::path& f, const std::string&) {
         // The column names are right; only the kind of object is wrong.
         run_sql(f, "CREATE TABLE t(a, b, c); CREATE VIEW kv(key, kind, value) AS SELECT a, b, c FROM t;");
     }},
    // Planted by something else: each would drop or rewrite saves behind the store's back.
    {"a trigger that drops every save",
     [](const fs::path& f, const std::string&) {
         // Table and row are the same as in the "written elsewhere" case of the next test, which
         // opens normally, so the trigger alone makes this file count as damaged. After any insert
         // it empties the table.
         run_sql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                    "('int','float','text')), value); INSERT INTO kv VALUES ('coins', 'int', 7);"
                    "CREATE TRIGGER drop_saves AFTER INSERT ON kv BEGIN DELETE FROM kv; END;");
     }},
    {"a trigger that rewrites values",
     [](const fs::path& f, const std::string&) {
         // Here inserts survive, but an update of an existing key would leave 0 in place of the
         // new value.
         run_sql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                    "('int','float','text')), value);"
                    "CREATE TRIGGER zero AFTER UPDATE ON kv BEGIN UPDATE kv SET value = 0 WHERE key = new.key; END;");
     }},
    {"a view beside kv",
     [](const fs::path& f, const std::string&) {
         // The view changes no rows, yet the file is still refused. An unrelated plain table, such
         // as `notes` in the next test, is accepted.
         run_sql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                    "('int','float','text')), value); CREATE VIEW everything AS SELECT * FROM kv;");
     }},
};

} // namespace

// All cases share one folder, so the moved files pile up and their names can be checked for
// clashes at the end.
TEST_F(StoreTest, ADamagedFileIsLoggedMovedAsideUntouchedAndReplacedByAFreshStore) {
    const std::string valid = valid_store_bytes(dir() / "scratch.sqlite");
    for (const Damage& damage : k_damages) {
        SCOPED_TRACE(damage.name);
        damage.make(file(), valid);
        // Read back from disk because SQLite itself wrote some of these files. This must happen
        // before the open, which moves the file away.
        const std::string damaged = read_bytes(file());
        const std::string wal = random_bytes(3000, 5);
        if (damage.with_wal)
            write_bytes(fs::path(file().string() + "-wal"), wal);

        LogCapture log;
        KeyValueStore store;
        StoreOpenResult result = store.open(file());
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_TRUE(result.recovered);
        EXPECT_TRUE(store.recovered());
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(log.contains(LogLevel::Error, "\"" + file().string() + "\" was damaged"));
        EXPECT_TRUE(log.contains(LogLevel::Error, result.moved_to.string()));

        EXPECT_EQ(result.moved_to.parent_path(), dir());
        // rfind with position 0 looks only at the start of the name, so this is a prefix test.
        EXPECT_EQ(result.moved_to.filename().string().rfind("prefs.sqlite.damaged-", 0), 0u)
            << result.moved_to;
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing kilobytes of binary
        // data, as EXPECT_EQ would.
        EXPECT_TRUE(read_bytes(result.moved_to) == damaged) << "the damaged file must be kept as it was";
        if (damage.with_wal) {
            EXPECT_TRUE(read_bytes(result.moved_to.string() + "-wal") == wal) << "and so must its log";
        }

        // The fresh store starts empty and works like any other.
        EXPECT_EQ(store.size(), 0u);
        store.set_int("coins", 42);
        ASSERT_TRUE(store.save().ok);
        // Closed first, so the value is read from the file by a second store. open_store() also
        // fails the test if the fresh file had to be recovered again.
        store.close();
        EXPECT_EQ(open_store()->get_int("coins"), 42);

        // Clears the path for the next case; the moved files have other names and stay. fs::remove
        // just returns false for a file that is not there.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file().string() + suffix);
    }
    // Every damaged file is still there, each under its own name even when found in the same second.
    int kept = 0;
    // Each match adds 1. Side files are left out, or the case with a -wal would count twice.
    for (const auto& entry : fs::directory_iterator(dir()))
        kept += entry.path().filename().string().find(".damaged-") != std::string::npos &&
                entry.path().filename().string().find("-wal") == std::string::npos &&
                entry.path().filename().string().find("-shm") == std::string::npos;
    // Had two cases been given the same name, one file would have replaced the other and the count
    // would fall short.
    EXPECT_EQ(kept, static_cast<int>(std::size(k_damages)));
}

// The counterpart of the damage test: a missing, empty or merely unfamiliar file must not be moved
// aside. open_store() checks that nothing was recovered, and the log must hold no error.
TEST_F(StoreTest, FilesThatAreNotDamagedOpenWithoutRecovery) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"no file yet", [](const fs::path&) {}},
        {"empty file", [](const fs::path& f) { write_bytes(f, ""); }},
        {"a database without a kv table", [](const fs::path& f) { run_sql(f, "CREATE TABLE notes(text);"); }},
        {"a kv table written elsewhere",
         [](const fs::path& f) {
             run_sql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                        "('int','float','text')), value); INSERT INTO kv VALUES ('coins', 'int', 7);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(file());
        // Started after the file is made, so only the store's own messages are counted.
        LogCapture log;
        {
            // The inner block closes this store, so the value read after it must come from the
            // file.
            auto store = open_store();
            EXPECT_EQ(log.count(LogLevel::Error), 0u);
            store->set_float("volume", 0.5f);
            ASSERT_TRUE(store->save().ok);
        }
        EXPECT_EQ(open_store()->get_float("volume"), 0.5f);
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file().string() + suffix);
    }
}

TEST_F(StoreTest, AStoreThatCannotBeOpenedRunsInMemoryWithAnError) {
    // No folder can be created below a regular file, so the first two cases fail at the parent
    // path, at one level and at two.
    write_bytes(dir() / "blocker", "a file where the data folder should be");
    // A folder sits where the store file should be, so here the parent is fine and opening the
    // file itself fails.
    fs::create_directories(dir() / "folder" / "prefs.sqlite");
    struct Case {
        const char* name;
        fs::path file;
    } cases[] = {
        {"the data folder is a file", dir() / "blocker" / "prefs.sqlite"},
        {"the data folder is below a file", dir() / "blocker" / "deeper" / "prefs.sqlite"},
        {"the store file is a folder", dir() / "folder" / "prefs.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        KeyValueStore store;
        StoreOpenResult result = store.open(c.file);
        EXPECT_FALSE(result.ok);
        // Unreachable is not damaged: the store must not report a recovery when there was nothing
        // it could replace.
        EXPECT_FALSE(result.recovered);
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(log.contains(LogLevel::Error, "\"" + c.file.string() + "\""));
        EXPECT_TRUE(log.contains(LogLevel::Error, "in-memory"));
        EXPECT_NE(result.message.find(c.file.string()), std::string::npos) << result.message;

        // The game goes on: values work for this session, saving writes nothing and reports no error.
        store.set_int("coins", 5);
        EXPECT_EQ(store.get_int("coins"), 5);
        // `ok` says there is no error to deal with, while `written` says whether the values
        // reached a file. Callers that need the save to last have to look at `written`.
        StoreSaveResult saved = store.save();
        EXPECT_TRUE(saved.ok);
        EXPECT_FALSE(saved.written) << "nothing reached a file: no one may count on it after a restart";
        // The save clears the unsaved mark even in memory, so this flag alone does not show that
        // anything is on disk.
        EXPECT_FALSE(store.has_unsaved_changes());
    }
    EXPECT_TRUE(fs::is_directory(dir() / "folder" / "prefs.sqlite"))
        << "nothing is moved aside when it is not damaged";
    EXPECT_EQ(read_bytes(dir() / "blocker"), "a file where the data folder should be");
}

TEST_F(StoreTest, RowsOfUnknownKindsAreQuarantinedOneByOneAndTheRestIsKept) {
    // One such row once made the whole file look damaged, and all progress was moved aside.
    {
        // Closed at the end of the block, so the rows are in the file before another connection
        // adds the odd ones.
        auto store = open_store();
        for (int i = 0; i < 18; ++i)
            store->set_int("saved" + std::to_string(i), i);
        ASSERT_TRUE(store->save().ok);
    }
    run_sql(file(), "PRAGMA ignore_check_constraints=ON;"
                    "INSERT INTO kv VALUES ('odd', 'blob', x'00ff');"
                    "INSERT INTO kv VALUES ('shouting', 'INT', 5);"
                    "INSERT INTO kv VALUES ('spaced', 'int ', 99);");
    LogCapture log;
    {
        KeyValueStore store;
        StoreOpenResult result = store.open(file());
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_FALSE(result.recovered) << "the file itself is sound and stays where it is";
        // A quarantined row is worth a warning, not an error, because the rest of the store works
        // normally.
        EXPECT_EQ(log.count(LogLevel::Error), 0u);
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(store.get_int("saved" + std::to_string(i), -1), i);
        for (const char* key : {"odd", "shouting", "spaced"}) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(store.has_key(key));
            EXPECT_TRUE(log.contains(LogLevel::Warning, std::string("key \"") + key + "\" of kind"));
        }
        EXPECT_TRUE(log.contains(LogLevel::Warning, "moved to the table kv_quarantine"));
        // The key can be used again; the quarantined row does not come back over it.
        store.set_int("odd", 1);
        ASSERT_TRUE(store.save().ok);
    }
    // Read through a separate connection after the store has closed, so this shows what is in the
    // file and not what the store remembers.
    EXPECT_EQ(query_text(file(), "SELECT count(*) FROM kv_quarantine"), "3");
    EXPECT_EQ(query_text(file(), "SELECT kind FROM kv_quarantine WHERE key = 'shouting'"), "INT");
    // hex() is needed because query_text() builds a C string, which would end at the leading zero
    // byte of this value.
    EXPECT_EQ(query_text(file(), "SELECT hex(value) FROM kv_quarantine WHERE key = 'odd'"), "00FF");

    // Forgets the first open's warnings, so the count below belongs to the second open alone.
    log.clear();
    auto again = open_store();
    EXPECT_EQ(again->get_int("odd"), 1);
    // The 18 saved keys and the new "odd" make 19; the three quarantined rows are not counted.
    EXPECT_EQ(again->size(), 19u);
    EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "quarantined once, not at every start";
}

namespace {

// Runs `body` where the data folder and the store file cannot be written. As root (CI) the
// folder's permissions do not bind, so the body runs in a child process that has become nobody.
void with_read_only_folder(const fs::path& folder, const std::function<void()>& body) {
    const auto file = KeyValueStore::file_in(folder);
#ifndef _WIN32
    if (::geteuid() == 0) {
        // Changing user in a child leaves the test process root, so it can still compare and
        // delete the files afterwards.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user is no longer root, the process may not change
            // its group. Exit status 3 marks a failure here, apart from 1 for failed checks.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            // Failures recorded in the child never reach the parent's test result, so the exit
            // status carries them over. _exit ends the child at once, without running the rest of
            // the tests or the parent's cleanup a second time.
            body();
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Tells a child ended by a signal from one that finished with failed checks; WEXITSTATUS
        // means something only for the latter.
        ASSERT_TRUE(WIFEXITED(status)) << "the reader died";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks made as nobody failed (see above)";
        return;
    }
#endif
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    body();
    // The owner's write permission comes back so that the fixture can delete the folder.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

} // namespace

// Runs once with everything in the database file and once with the saves still in the log, which a
// reader without write access must also take into account.
TEST_F(StoreTest, AReadOnlyFolderPlaysWithTheSavedProgressAndSaysNothingNewIsSaved) {
    // Such a folder once showed the player a new game.
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the last run was killed with saves in the log" : "closed cleanly");
        const fs::path folder = dir() / (killed ? "killed" : "closed");
        const fs::path file = KeyValueStore::file_in(folder);
        fs::create_directories(folder);
        {
            KeyValueStore store;
            // The limits, a million frames and an hour, keep the background checkpoint from
            // running during the test, so the saves stay in the log until the store closes.
            ASSERT_TRUE(store.open(file, {1000000, std::chrono::hours(1)}).ok);
            store.set_int("gold", 1234);
            store.set_string("last_day", "2026-01-05 10:00:00");
            ASSERT_TRUE(store.flush()) << "in the log before the copy below";
            // Copied while the store is still open, since closing it would bring the log into the
            // database file. The copies wait outside `folder`, where the close cannot touch them.
            if (killed) { // what a kill leaves: the file and its log, not yet copied back
                fs::copy_file(file, dir() / "db");
                fs::copy_file(file.string() + "-wal", dir() / "wal");
            }
        }
        // The store has closed by now, and its files are replaced by the copies taken before that.
        if (killed) {
            fs::rename(dir() / "db", file);
            fs::rename(dir() / "wal", file.string() + "-wal");
            // With an empty log this round would test the same thing as the clean one.
            ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
        }
        // Name and content of each file, sorted because a directory is listed in no particular
        // order. Taken before the read-only open so that any file it adds, removes or changes
        // shows up.
        std::vector<std::string> files_before;
        for (const auto& e : fs::directory_iterator(folder))
            files_before.push_back(e.path().filename().string() + ":" + read_bytes(e.path()));
        std::sort(files_before.begin(), files_before.end());
        // The folder must be reachable by the reader, as a phone's app folder is to the app.
        fs::permissions(dir(), fs::perms::all, fs::perm_options::add);

        with_read_only_folder(folder, [&] {
            LogCapture log;
            KeyValueStore store;
            StoreOpenResult result = store.open(file);
            // `ok` is false although the values were loaded, because the store cannot save.
            // `read_only` sets this apart from a store that starts empty in memory.
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.read_only) << result.message;
            EXPECT_FALSE(result.recovered);
            EXPECT_TRUE(store.read_only());
            EXPECT_FALSE(store.persistent());
            EXPECT_TRUE(log.contains(LogLevel::Error, "nothing new will be saved")) << result.message;
            // The log was read as well, so the store has no reason to warn of lost progress, even
            // after a kill.
            EXPECT_FALSE(log.contains(LogLevel::Warning, "may be missing"));
            EXPECT_EQ(store.get_int("gold"), 1234) << "the saved progress, not a new game";
            EXPECT_EQ(store.get_string("last_day"), "2026-01-05 10:00:00");

            store.set_int("gold", 2000);
            StoreSaveResult saved = store.save();
            EXPECT_TRUE(saved.ok) << "no error at every save: the open said it once";
            EXPECT_FALSE(saved.written);
            EXPECT_EQ(store.get_int("gold"), 2000) << "changes live on in memory";
        });
        // Listed again by the test process. A -wal or -shm file left by the reader would make the
        // lists differ even if the database itself were unchanged.
        std::vector<std::string> files_after;
        for (const auto& e : fs::directory_iterator(folder))
            files_after.push_back(e.path().filename().string() + ":" + read_bytes(e.path()));
        std::sort(files_after.begin(), files_after.end());
        EXPECT_TRUE(files_after == files_before) << "the folder is left exactly as it was";
    }
}
