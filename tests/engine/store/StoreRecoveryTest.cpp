// A store file that is damaged or cannot be reached never stops the game: damaged files are moved
// aside untouched and replaced, an unreachable folder leaves the store in memory.
#include "StoreFixture.h"

#include "engine/core/Log.h"

#include <functional>
#include <random>

using namespace engine;
using namespace store_test;

namespace {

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
        KeyValueStore store;
        EXPECT_TRUE(store.open(scratch).ok);
        for (int i = 0; i < 300; ++i)
            store.set_string("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
        EXPECT_TRUE(store.save().ok);
    }
    std::string bytes = read_bytes(scratch);
    EXPECT_GT(bytes.size(), 8u * 4096) << "the cases below cut and overwrite pages past the first";
    return bytes;
}

struct Damage {
    const char* name;
    // Writes the damaged file at `file`; `valid` is a healthy store file to start from.
    std::function<void(const fs::path& file, const std::string& valid)> make;
    bool with_wal = false; // also leave a -wal beside it
};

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
         std::string bytes = valid;
         bytes.replace(2 * 4096, 4 * 4096, random_bytes(4 * 4096, 11));
         write_bytes(f, bytes);
     }},
    {"kv table of another shape",
     [](const fs::path& f, const std::string&) {
         run_sql(f, "CREATE TABLE kv(k, v); INSERT INTO kv VALUES ('coins', 5);");
     }},
    {"kv value column with a type",
     [](const fs::path& f, const std::string&) {
         run_sql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value TEXT);");
     }},
    {"kv is a view",
     [](const fs::path& f, const std::string&) {
         run_sql(f, "CREATE TABLE t(a, b, c); CREATE VIEW kv(key, kind, value) AS SELECT a, b, c FROM t;");
     }},
};

} // namespace

TEST_F(StoreTest, ADamagedFileIsLoggedMovedAsideUntouchedAndReplacedByAFreshStore) {
    const std::string valid = valid_store_bytes(dir() / "scratch.sqlite");
    for (const Damage& damage : k_damages) {
        SCOPED_TRACE(damage.name);
        damage.make(file(), valid);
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
        EXPECT_EQ(result.moved_to.filename().string().rfind("prefs.sqlite.damaged-", 0), 0u)
            << result.moved_to;
        EXPECT_TRUE(read_bytes(result.moved_to) == damaged) << "the damaged file must be kept as it was";
        if (damage.with_wal) {
            EXPECT_TRUE(read_bytes(result.moved_to.string() + "-wal") == wal) << "and so must its log";
        }

        // The fresh store starts empty and works like any other.
        EXPECT_EQ(store.size(), 0u);
        store.set_int("coins", 42);
        ASSERT_TRUE(store.save().ok);
        store.close();
        EXPECT_EQ(open_store()->get_int("coins"), 42);

        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file().string() + suffix);
    }
    // Every damaged file is still there, each under its own name even when found in the same second.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir()))
        kept += entry.path().filename().string().find(".damaged-") != std::string::npos &&
                entry.path().filename().string().find("-wal") == std::string::npos &&
                entry.path().filename().string().find("-shm") == std::string::npos;
    EXPECT_EQ(kept, static_cast<int>(std::size(k_damages)));
}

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
        LogCapture log;
        {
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
    write_bytes(dir() / "blocker", "a file where the data folder should be");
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
        EXPECT_FALSE(result.recovered);
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(log.contains(LogLevel::Error, "\"" + c.file.string() + "\""));
        EXPECT_TRUE(log.contains(LogLevel::Error, "in-memory"));
        EXPECT_NE(result.message.find(c.file.string()), std::string::npos) << result.message;

        // The game goes on: values work for this session, saving writes nothing and reports no error.
        store.set_int("coins", 5);
        EXPECT_EQ(store.get_int("coins"), 5);
        EXPECT_TRUE(store.save().ok);
        EXPECT_FALSE(store.has_unsaved_changes());
    }
    EXPECT_TRUE(fs::is_directory(dir() / "folder" / "prefs.sqlite"))
        << "nothing is moved aside when it is not damaged";
    EXPECT_EQ(read_bytes(dir() / "blocker"), "a file where the data folder should be");
}
