// The key-value store's reads, writes, saves and reopenings on a real SQLite file.
#include "StoreFixture.h"

#include "engine/core/Log.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

using namespace engine;
using namespace store_test;

namespace {

// One value of each kind at the edges that a file round trip could break.
const std::vector<StoreEntry> k_entries = {
    {"coins", StoreKind::Int, 1250},
    {"int_min", StoreKind::Int, INT_MIN},
    {"int_max", StoreKind::Int, INT_MAX},
    {"zero", StoreKind::Int, 0},
    {"volume", StoreKind::Float, 0.35f},
    {"tiny", StoreKind::Float, 1e-38f},
    {"negative", StoreKind::Float, -12345.678f},
    {"huge", StoreKind::Float, std::numeric_limits<float>::max()},
    {"infinite", StoreKind::Float, std::numeric_limits<float>::infinity()},
    {"sign_state", StoreKind::Text, std::string("1100000")},
    {"empty_text", StoreKind::Text, std::string()},
    {"unicode", StoreKind::Text, std::string("Glücksrad ✓ 幸运")},
    {"with_nul", StoreKind::Text, std::string("a\0b", 3)},
    {"long_text", StoreKind::Text, std::string(20000, 'x')},
};

void set_entry(KeyValueStore& store, const StoreEntry& e) {
    switch (e.kind) {
    case StoreKind::Int:
        store.set_int(e.key, std::get<int>(e.value));
        break;
    case StoreKind::Float:
        store.set_float(e.key, std::get<float>(e.value));
        break;
    case StoreKind::Text:
        store.set_string(e.key, std::get<std::string>(e.value));
        break;
    }
}

} // namespace

TEST_F(StoreTest, ValuesOfEveryKindSurviveCloseAndReopen) {
    {
        auto store = open_store();
        for (const StoreEntry& e : k_entries)
            set_entry(*store, e);
        EXPECT_TRUE(store->has_unsaved_changes());
        ASSERT_TRUE(store->save().ok);
        EXPECT_FALSE(store->has_unsaved_changes());
    }
    auto store = open_store();
    EXPECT_TRUE(store->persistent());
    std::vector<StoreEntry> expected = k_entries;
    std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.key < b.key; });
    EXPECT_EQ(store->keys(), expected);
    EXPECT_EQ(store->get_int("int_min", 7), INT_MIN);
    EXPECT_EQ(store->get_float("volume", 7), 0.35f);
    EXPECT_EQ(store->get_string("with_nul", "?"), std::string("a\0b", 3));
}

TEST_F(StoreTest, LaterSavesReplaceEarlierOnesAndSavedValuesOutliveUnsavedWork) {
    {
        auto store = open_store();
        store->set_int("coins", 10);
        store->set_string("name", "first");
        ASSERT_TRUE(store->save().ok);
        store->set_int("coins", 20);
        store->set_string("name", "second");
        ASSERT_TRUE(store->save().ok);
        // Never saved: the destructor does not save, and these may or may not be on disk.
        store->set_int("coins", 30);
        store->set_int("unsaved", 1);
        EXPECT_EQ(store->get_int("coins"), 30) << "sets are visible before any save";
    }
    auto store = open_store();
    EXPECT_EQ(store->get_string("name"), "second");
    int coins = store->get_int("coins");
    EXPECT_TRUE(coins == 20 || coins == 30) << coins;
}

TEST_F(StoreTest, AKeyReadAsAnotherKindGivesTheDefault) {
    {
        auto store = open_store();
        store->set_int("i", 5);
        store->set_float("f", 2.5f);
        store->set_string("t", "12");
        ASSERT_TRUE(store->save().ok);
    }
    auto store = open_store(); // kinds come back from the file, not from memory
    struct Case {
        const char* key;
        int as_int;
        float as_float;
        const char* as_text;
    } cases[] = {
        {"i", 5, -1.0f, "default"},
        {"f", -1, 2.5f, "default"},
        {"t", -1, -1.0f, "12"},
        {"missing", -1, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->get_int(c.key, -1), c.as_int) << c.key;
        EXPECT_EQ(store->get_float(c.key, -1.0f), c.as_float) << c.key;
        EXPECT_EQ(store->get_string(c.key, "default"), c.as_text) << c.key;
    }
    // A set replaces the kind along with the value.
    store->set_string("i", "now text");
    EXPECT_EQ(store->get_int("i", -1), -1);
    EXPECT_EQ(store->get_string("i"), "now text");
}

TEST_F(StoreTest, NaNIsRefusedWithAWarningAndTheOldValueKept) {
    auto store = open_store();
    store->set_float("volume", 0.5f);
    LogCapture log;
    store->set_float("volume", std::nanf(""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"volume\""));
    EXPECT_EQ(store->get_float("volume"), 0.5f);
}

TEST_F(StoreTest, DeletesAreVisibleAtOnceAndDurableAfterSave) {
    {
        auto store = open_store();
        store->set_int("a", 1);
        store->set_int("b", 2);
        store->set_int("c", 3);
        ASSERT_TRUE(store->save().ok);
        store->delete_key("a");
        store->delete_key("never_there");
        EXPECT_FALSE(store->has_key("a"));
        ASSERT_TRUE(store->save().ok);
    }
    {
        auto store = open_store();
        EXPECT_FALSE(store->has_key("a"));
        EXPECT_EQ(store->get_int("b"), 2);
        // delete_all, then keys written before the same save: only those remain, including
        // one that existed before the wipe.
        store->delete_all();
        EXPECT_EQ(store->size(), 0u);
        store->set_int("c", 30);
        store->set_int("d", 4);
        ASSERT_TRUE(store->save().ok);
    }
    {
        auto store = open_store();
        std::vector<StoreEntry> expected = {{"c", StoreKind::Int, 30}, {"d", StoreKind::Int, 4}};
        EXPECT_EQ(store->keys(), expected);
        store->delete_all();
        ASSERT_TRUE(store->save().ok);
    }
    EXPECT_EQ(open_store()->size(), 0u);
}

TEST_F(StoreTest, KeysAndValuesThatLookLikeSqlAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "'",
        "\"",
        "''; DROP TABLE kv; --",
        "a'); DELETE FROM kv WHERE ('1'='1",
        "%",
        "_",
        "a_c",
        "abc",
        "key with spaces",
        "",
        "?1",
        ":name",
        "ключ",
        "x\"y'z",
    };
    {
        auto store = open_store();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store->set_int(keys[i], static_cast<int>(i));
            store->set_string(keys[i] + "#text", keys[i] + "' OR '1'='1");
        }
        ASSERT_TRUE(store->save().ok);
        store->delete_key("a_c"); // must not behave like LIKE and take "abc" with it
        ASSERT_TRUE(store->save().ok);
    }
    auto store = open_store();
    EXPECT_EQ(store->size(), keys.size() * 2 - 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "a_c")
            continue;
        EXPECT_EQ(store->get_int(keys[i], -1), static_cast<int>(i)) << keys[i];
        EXPECT_EQ(store->get_string(keys[i] + "#text"), keys[i] + "' OR '1'='1") << keys[i];
    }
    EXPECT_FALSE(store->has_key("a_c"));
}

TEST_F(StoreTest, RowsWhoseValueDoesNotFitTheirKindAreLoggedSkippedAndKept) {
    run_sql(
        file(),
        "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), "
        "value);"
        "INSERT INTO kv VALUES ('good', 'int', 5), ('bad_int', 'int', 'abc'), ('too_big', 'int', "
        "1099511627776),"
        " ('bad_text', 'text', 12), ('bad_float', 'float', 'x'), ('no_value', 'int', NULL),"
        " ('float_as_integer', 'float', 3);");
    LogCapture log;
    auto store = open_store();
    for (const char* key : {"bad_int", "too_big", "bad_text", "bad_float", "no_value"}) {
        EXPECT_TRUE(log.contains(LogLevel::Warning, std::string("\"") + key + "\"")) << key;
        EXPECT_FALSE(store->has_key(key)) << key;
    }
    EXPECT_EQ(store->get_int("bad_int", -1), -1);
    EXPECT_EQ(store->get_int("good"), 5);
    EXPECT_EQ(store->get_float("float_as_integer"), 3.0f);

    // Saving other keys leaves the unreadable rows in the file; writing one repairs it.
    store->set_int("other", 1);
    store->set_int("bad_int", 9);
    ASSERT_TRUE(store->save().ok);
    store.reset();
    EXPECT_EQ(query_text(file(), "SELECT count(*) FROM kv"), "8");
    EXPECT_EQ(open_store()->get_int("bad_int"), 9);
}

TEST_F(StoreTest, OpeningAnotherFileDropsWhatTheStoreHeld) {
    auto store = open_store();
    store->set_int("a", 1);
    ASSERT_TRUE(store->save().ok);
    store->set_int("pending", 1);
    ASSERT_TRUE(store->open(dir() / "other" / "prefs.sqlite").ok);
    EXPECT_EQ(store->size(), 0u);
    EXPECT_FALSE(store->has_unsaved_changes());
    ASSERT_TRUE(store->open(file()).ok);
    EXPECT_EQ(store->get_int("a"), 1);
    EXPECT_FALSE(store->has_key("pending"));
}

TEST_F(StoreTest, TheLogIsCopiedIntoTheDatabaseFileInTheBackground) {
    // Either trigger alone brings the saves into the database file: a log grown past its limit
    // (with no quiet spell for an hour; the last commits, fewer than the limit, stay in the log),
    // or a quiet spell (with a limit never reached: everything is copied).
    struct Case {
        const char* name;
        int frames_per_checkpoint;
        std::chrono::milliseconds idle_interval;
        int oldest_counter; // the file alone holds at least this counter
    };
    const Case cases[] = {
        {"the log grows past its limit", 20, std::chrono::hours(1), 300 - 20},
        {"a quiet spell follows the saves", 1'000'000, std::chrono::milliseconds(20), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir());
        fs::create_directories(dir());
        KeyValueStore store;
        WalCheckpointerDef def;
        def.frames_per_checkpoint = c.frames_per_checkpoint;
        def.idle_interval = c.idle_interval;
        ASSERT_TRUE(store.open(file(), def).ok);
        for (int i = 1; i <= 300; ++i) {
            store.set_int("counter", i);
            ASSERT_TRUE(store.flush()); // a commit of its own each, so the log grows
        }
        // SQLite never checkpoints inside a commit here, so until the writer thread has run a
        // checkpoint the database file alone (without its -wal) holds no kv rows at all.
        fs::path copy = dir() / "copy.sqlite";
        int counter = 0;
        for (int tries = 0; tries < 500 && counter < c.oldest_counter; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            fs::copy_file(file(), copy, fs::copy_options::overwrite_existing);
            counter = std::atoi(query_text(copy, "SELECT value FROM kv WHERE key = 'counter'").c_str());
        }
        EXPECT_GE(counter, c.oldest_counter);
        // Counted once SQLite has returned, which may be just after the pages reached the file.
        for (int tries = 0; tries < 500 && store.checkpoints_run() == 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(store.checkpoints_run(), 0u);
    }
}

TEST(StoreInstanceTest, GameCodeReachesTheStoreThatWasSetOrAnInMemoryOne) {
    KeyValueStore& fallback = KeyValueStore::instance();
    EXPECT_FALSE(fallback.persistent());
    {
        KeyValueStore wired;
        KeyValueStore::set_instance(&wired);
        EXPECT_EQ(&KeyValueStore::instance(), &wired);
        KeyValueStore::instance().set_int("coins", 3);
        EXPECT_EQ(wired.get_int("coins"), 3);
        EXPECT_FALSE(fallback.has_key("coins"));
    }
    // A destroyed store is never handed out.
    EXPECT_EQ(&KeyValueStore::instance(), &fallback);
    KeyValueStore other;
    KeyValueStore::set_instance(&other);
    KeyValueStore::set_instance(nullptr);
    EXPECT_EQ(&KeyValueStore::instance(), &fallback);
}
