// A fresh world for each game test: an empty scene, an empty store on disk of its own, the local
// clock stopped at a fixed Monday morning, the random source seeded and frame time reset.
#pragma once

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

class GameFixture : public ::testing::Test {
protected:
    static constexpr const char* start_time = "2026-01-05 10:00:00";

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("pa-game-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(std::random_device{}()));
        m_previous_store = &engine::KeyValueStore::instance();
        auto opened = m_store.open(engine::KeyValueStore::file_in(m_dir));
        ASSERT_TRUE(opened.ok) << opened.message;
        engine::KeyValueStore::set_instance(&m_store);

        set_clock(start_time);
        engine::Random::instance().seed(1);
        engine::Time::instance().reset();
    }

    void TearDown() override {
        engine::KeyValueStore::set_instance(m_previous_store);
        m_store.close();
        engine::LocalClock::instance().use_system();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    engine::KeyValueStore& store() { return m_store; }
    const std::filesystem::path& store_dir() const { return m_dir; }

    // A second store opened from this test's file: it sees only what was saved to disk.
    std::unique_ptr<engine::KeyValueStore> open_store_again() {
        // What the game saved is on its way to the file on the store's writer thread.
        EXPECT_TRUE(m_store.wait_for_writer());
        auto again = std::make_unique<engine::KeyValueStore>();
        auto opened = again->open(engine::KeyValueStore::file_in(m_dir));
        EXPECT_TRUE(opened.ok) << opened.message;
        return again;
    }

    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            scene.step(dt);
    }
    void advance_clock(double seconds) { engine::LocalClock::instance().advance(seconds); }
    void set_clock(const char* text) {
        auto when = engine::DateTime::parse(text);
        ASSERT_TRUE(when) << "not a \"YYYY-MM-DD HH:MM:SS\" time: " << text;
        engine::LocalClock::instance().set(*when);
    }

    engine::LogCapture log; // first in, last out: it also hears the scene's teardown
    engine::Scene scene;

private:
    std::filesystem::path m_dir;
    engine::KeyValueStore m_store;
    engine::KeyValueStore* m_previous_store = nullptr;
};
