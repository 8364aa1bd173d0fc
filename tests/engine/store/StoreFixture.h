// A fresh data folder per test under the system temp folder, and small helpers to look at the
// database file from outside the store.
#pragma once

#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace store_test {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of its own (to build files the store must cope with).
inline void run_sql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The first column of the first row of a query, as text ("" when there is no row).
inline std::string query_text(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(path.string().c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
#ifndef _WIN32
        name += "-" + std::to_string(getpid());
#endif
        m_dir = fs::temp_directory_path() / ("pa-store-" + name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    const fs::path& dir() const {
        return m_dir;
    }
    fs::path file() const {
        return engine::KeyValueStore::file_in(m_dir);
    }

    // A store on file() that must open cleanly.
    std::unique_ptr<engine::KeyValueStore> open_store() {
        auto store = std::make_unique<engine::KeyValueStore>();
        engine::StoreOpenResult result = store->open(file());
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_FALSE(result.recovered) << result.message;
        return store;
    }

private:
    fs::path m_dir;
};

} // namespace store_test
