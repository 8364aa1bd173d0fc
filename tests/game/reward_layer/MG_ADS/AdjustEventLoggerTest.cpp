// The start-up event: "open" is sent once the analytics library's readiness check has completed,
// from whatever thread completes it, whatever its outcome; and the advertising id is kept.
#include "reward_layer/MG_ADS/AdjustEventLogger.h"

#include "../ShellTestSupport.h"
#include "engine/analytics/FileAnalyticsClient.h"
#include "engine/analytics/ThrowingAnalyticsClient.h"
#include "engine/os/OsServices.h"
#include "engine/runtime/EngineServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// A library whose readiness check completes on a thread of its own, and which notes the thread
// each event is sent from.
class WorkerClient : public engine::AnalyticsClient {
public:
    // Joins before the members go. The worker calls back into this object, and destroying a
    // std::thread that is still joinable ends the process.
    ~WorkerClient() override { join(); }
    void enable_collection() override { m_enabled = true; }
    void disable_collection() override { m_enabled = false; }
    bool collection_enabled() const override { return m_enabled; }
    void check_dependencies(std::function<void(const engine::DependencyCheck&)> done) override {
        ++checks;
        // The callback is moved into the thread because this function returns before it runs. A
        // second check needs a join() first, since assigning over a joinable std::thread
        // terminates the program.
        m_worker = std::thread([done = std::move(done)] { done(engine::DependencyCheck{false, "offline"}); });
    }
    void send(const std::string& name, const engine::AnalyticsParams& params) override {
        std::lock_guard lock(m_mutex);
        m_events.push_back({name, params, ""});
        // Recorded under the same lock as the event, so threads[i] names the thread that sent
        // m_events[i]. The vector is public and read without the lock, so read it after join().
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<engine::AnalyticsEvent> recorded() const override {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    void join() {
        // The joinable() test lets a test body join early and the destructor join again.
        if (m_worker.joinable())
            m_worker.join();
    }

    int checks = 0;
    std::vector<std::thread::id> threads;

private:
    std::atomic<bool> m_enabled{false};
    mutable std::mutex m_mutex;
    std::vector<engine::AnalyticsEvent> m_events;
    std::thread m_worker;
};

class AdjustEventLoggerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::register_engine_components();
        game::register_components();
    }
    void TearDown() override {
        scene.clear();
        engine::set_current_analytics_client(nullptr);
        // Both the client and the sink are process-wide pointers, so they are reset here to keep
        // one test's choice out of the next.
        VevozuVuzeve::MG_AnalyticsSink::SetCurrent(nullptr);
        GameFixture::TearDown();
    }
    VevozuVuzeve::AdjustEventLogger* add_logger() {
        return scene.root()
            ->create_child("AdjustEventLogger")
            ->add_component<VevozuVuzeve::AdjustEventLogger>();
    }
};

} // namespace

TEST_F(AdjustEventLoggerTest, OpenIsSentFromTheCheckCompletionOnTheLibrarysWorkerThread) {
    WorkerClient client;
    engine::set_current_analytics_client(&client);
    add_logger();
    EXPECT_TRUE(client.collection_enabled()) << "collection is enabled first";
    EXPECT_EQ(client.checks, 1);
    // Waits for the worker to finish sending, which also makes the unlocked read of client.threads
    // below free of a race.
    client.join();
    const auto events = client.recorded();
    ASSERT_EQ(events.size(), 1u) << "sent although the check found the library unavailable";
    EXPECT_EQ(events[0].name, "open");
    EXPECT_TRUE(events[0].params.empty());
    EXPECT_NE(client.threads[0], std::this_thread::get_id());
}

TEST_F(AdjustEventLoggerTest, TheFileClientRecordsOpenOncePerStart) {
    engine::FileAnalyticsClient client(store_dir() / "data");
    engine::set_current_analytics_client(&client);
    add_logger();
    // The check runs on the client's worker; give it a generous while to finish.
    for (int i = 0; i < 500 && client.recorded().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above ends at the first event, or after 500 sleeps of 10 ms, about five seconds.
    // These two frames give a second "open" a chance to appear before the count is taken.
    frames(2);
    const auto events = client.recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "open");
    engine::set_current_analytics_client(nullptr);
}

TEST_F(AdjustEventLoggerTest, AThrowingLibraryIsLoggedAndNothingElseHappens) {
    engine::ThrowingAnalyticsClient client;
    engine::set_current_analytics_client(&client);
    add_logger();
    // Blocks until the check has completed, so that the attempt and its log entry exist when they
    // are examined.
    client.wait_for_check();
    EXPECT_EQ(client.attempts(), (std::vector<std::string>{"open"}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Send MG_AdjustEvent-open Exception : analytics: simulated failure"));
    // One more frame shows that the scene still runs after the exception was caught.
    frames(1);
}

TEST_F(AdjustEventLoggerTest, WithoutALibraryOpenGoesToTheRegisteredSinkAtOnce) {
    VevozuVuzeve::MG_AnalyticsRecorder recorder;
    VevozuVuzeve::MG_AnalyticsSink::SetCurrent(&recorder);
    add_logger();
    // Read with no frame and no wait in between, so the event must have been sent while the
    // component was being added.
    ASSERT_EQ(recorder.Events().size(), 1u);
    EXPECT_EQ(recorder.Events()[0].name, "open");
}

TEST_F(AdjustEventLoggerTest, KeepsTheAdvertisingIdOnceStarted) {
    auto* logger = add_logger();
    // Adding the component leaves the id empty; it is filled in by the first frame, so code that
    // reads it earlier gets an empty string.
    EXPECT_TRUE(logger->ifa.empty());
    frames(1);
    EXPECT_EQ(logger->ifa, engine::os_services().advertising_id());
    EXPECT_TRUE(engine::OsServices::is_uuid_v4(logger->ifa));
}
