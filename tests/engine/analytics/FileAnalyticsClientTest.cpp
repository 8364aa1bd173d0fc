// The event file: one JSON line per event, parameters in the order sent, safe from several threads,
// and a folder that cannot be written costs a log line and an exception the caller can catch.
#include "engine/analytics/FileAnalyticsClient.h"
#include "engine/analytics/ThrowingAnalyticsClient.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <future>
#include <limits>

using namespace engine;
using nlohmann::json;

namespace {

// Each test drives a real client on a folder of its own and then judges it from two sides: the
// JSON lines read back from disk and the list the client keeps in memory through recorded(). The
// clock is a shared instance, so it is pinned before a test and released after it. The file is
// read while the client is often still alive, so these tests hold only if a line has reached the
// disk by the time send returns.
class AnalyticsFileTest : public ::testing::Test {
protected:
    // The folder is named after the running test and wiped first, because the client appends and
    // lines left by an earlier run would spoil the counts. The fixed clock lets the time texts be
    // compared exactly.
    void SetUp() override {
        dir = std::filesystem::path(PA_BINARY_DIR) / "test-tmp" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        LocalClock::instance().set(*DateTime::parse("2026-01-05 10:00:00"));
    }
    // The pinned time would otherwise leak into later tests of the same process.
    void TearDown() override { LocalClock::instance().use_system(); }

    // Reads the file afresh at each call. A missing file gives an empty vector, since the first
    // getline fails, so a size check also covers a file that was never made.
    std::vector<json> lines() const {
        std::vector<json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(json::parse(line)); // throws, failing the test, on a broken line
        return out;
    }

    std::filesystem::path dir;
};

} // namespace

TEST_F(AnalyticsFileTest, LinesKeepTheParametersInTheOrderSent) {
    FileAnalyticsClient client(dir);
    // Mixes the integer widths and string kinds a caller may pass. The two 64-bit limits catch a
    // detour through double, which would turn 9223372036854775807 into 9223372036854775808.
    const AnalyticsParams params = {{"value", 1234},
                                    {"new_value", 500LL},
                                    {"stage_id", std::numeric_limits<std::int64_t>::max()},
                                    {"id", "wheel unlock"},
                                    {"type", 1},
                                    {"other_int1", std::numeric_limits<std::int64_t>::min()},
                                    {"another", std::string_view("text")}};
    client.send("ad", params);
    client.send("open", {});
    // 61 seconds carries into the minutes, so 10:00:00 becomes 10:01:01 and shows that the time is
    // taken at each send.
    LocalClock::instance().advance(61);
    client.send("noads", {{"b", 2}, {"a", 1}});

    auto recorded = client.recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].params, params);

    auto file = lines();
    ASSERT_EQ(file.size(), 3u);
    // Parameters are an array of name and value pairs because a json object sorts its keys and
    // would lose the order sent. The outer keys come out alphabetically here after parsing, so
    // this text says nothing about their order on disk.
    EXPECT_EQ(file[0].dump(), R"({"event":"ad","params":[["value",1234],["new_value",500],)"
                              R"(["stage_id",9223372036854775807],["id","wheel unlock"],["type",1],)"
                              R"(["other_int1",-9223372036854775808],["another","text"]],)"
                              R"("time":"2026-01-05 10:00:00"})");
    // An event without parameters still carries an empty array, not null or a missing key.
    EXPECT_EQ(file[1]["params"], json::array());
    EXPECT_EQ(file[2]["time"], "2026-01-05 10:01:01");
    EXPECT_EQ(file[2]["params"][0][0], "b");
    EXPECT_EQ(recorded[2].time, "2026-01-05 10:01:01");
}

TEST_F(AnalyticsFileTest, AwkwardTextsStayOnOneParsableLine) {
    FileAnalyticsClient client(dir);
    // A raw newline would split one event over two lines, and the bytes ff fe are never valid
    // UTF-8, on which the json library's dump throws by default.
    const std::string texts[] = {"two\nlines", "quote \" and \\ backslash", "ünïcödé ✓",
                                 std::string("bad \xff\xfe utf-8")};
    for (const auto& t : texts)
        client.send("deeplink", {{"link", t}});
    auto file = lines();
    ASSERT_EQ(file.size(), std::size(texts));
    // Only the first three texts must come back unchanged. JSON cannot carry the invalid bytes of
    // the fourth, so just its readable start is checked.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(file[i]["params"][0][1], texts[i]);
    EXPECT_EQ(file[3]["params"][0][1].get<std::string>().substr(0, 4), "bad ");
}

TEST_F(AnalyticsFileTest, AppendsToWhatEarlierRunsWrote) {
    { FileAnalyticsClient(dir).send("open", {}); }
    { FileAnalyticsClient(dir).send("open", {}); }
    // Each client is destroyed before the next opens the file; opening with truncation would leave
    // one line.
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(AnalyticsFileTest, ALineCutShortIsRemovedAtTheNextStart) {
    // A full disk once left half a line that the next start's first event joined.
    struct Case {
        const char* name;
        std::string before;  // the file as the last run left it
        std::size_t kept;    // whole lines that survive
        bool warned;
    } cases[] = {
        {"cut mid-line", "{\"event\":\"open\",\"params\":[],\"time\":\"2026-01-05 10:00:00\"}\n{\"event\":\"a", 1, true},
        {"only a piece", "{\"event\":\"op", 0, true},
        {"whole lines", "{\"event\":\"open\",\"params\":[],\"time\":\"2026-01-05 10:00:00\"}\n", 1, false},
        {"a long piece past one read",
         "{\"event\":\"open\",\"params\":[],\"time\":\"2026-01-05 10:00:00\"}\n" + std::string(10000, 'x'), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per case, so the loop clears the folder itself.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Binary mode keeps the newlines as given on every platform, and the temporary stream
        // closes at the end of the statement, before the client opens the file.
        std::ofstream(dir / "analytics.jsonl", std::ios::binary) << c.before;
        LogCapture log;
        {
            FileAnalyticsClient client(dir);
            client.send("open", {});
        }
        EXPECT_EQ(log.contains(LogLevel::Warning, "ended in a line cut short"), c.warned);
        auto file = lines(); // every line parses
        // The surviving lines plus the one just sent: "cut mid-line" gives 1 + 1 = 2, "only a
        // piece" gives 0 + 1 = 1.
        ASSERT_EQ(file.size(), c.kept + 1);
        EXPECT_EQ(file.back()["event"], "open");
    }
}

TEST_F(AnalyticsFileTest, DrainWaitsForTheStartUpEventOfTheWorker) {
    // Quitting right after start once lost the "open" that the worker sends.
    FileAnalyticsClient client(dir);
    EXPECT_TRUE(client.drain(std::chrono::milliseconds(0))) << "nothing on its way yet";
    std::promise<void> go;
    // A shared future can be copied into the callback; a plain one would make the lambda
    // move-only.
    auto gate = go.get_future().share();
    client.check_dependencies([&, gate](const DependencyCheck&) {
        gate.wait();
        client.send("open", {});
    });
    // The callback is stuck at the gate, so drain has to give up after 20 ms and report false
    // instead of blocking for good.
    EXPECT_FALSE(client.drain(std::chrono::milliseconds(20))) << "bounded: the worker is held";
    go.set_value();
    // Ten seconds is only an upper limit. True means the callback has finished, so its event can
    // be counted without further waiting.
    EXPECT_TRUE(client.drain(std::chrono::seconds(10)));
    ASSERT_EQ(client.recorded().size(), 1u);
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(AnalyticsFileTest, SendsFromSeveralThreadsEachLandWhole) {
    FileAnalyticsClient client(dir);
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                client.send("stage_end", {{"thread", t}, {"seq", i}, {"pad", std::string(100, 'x')}});
        });
    for (auto& t : threads)
        t.join();

    auto file = lines();
    ASSERT_EQ(file.size(), std::size_t(kThreads * kEach));
    // Holds the next sequence number expected from each thread. Lines of different threads may
    // interleave freely, but within one thread 0, 1, 2 and so on must appear in order.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : file) {
        const int t = line["params"][0][1];
        EXPECT_EQ(line["params"][1][1], next[t]++) << "thread " << t << " out of order";
    }
    EXPECT_EQ(client.recorded().size(), file.size());
}

TEST_F(AnalyticsFileTest, DependencyCheckCompletesOnAWorkerThatMaySend) {
    FileAnalyticsClient client(dir);
    std::promise<std::pair<DependencyCheck, std::thread::id>> done;
    client.check_dependencies([&](const DependencyCheck& check) {
        client.send("open", {});
        done.set_value({check, std::this_thread::get_id()});
    });
    // Blocks until the callback has sent its event and then set the promise. A client that called
    // back while holding a lock send needs would hang here.
    auto [check, thread] = done.get_future().get();
    EXPECT_TRUE(check.available) << check.message;
    EXPECT_NE(thread, std::this_thread::get_id());
    ASSERT_EQ(client.recorded().size(), 1u);
    EXPECT_EQ(client.recorded()[0].name, "open");
}

TEST_F(AnalyticsFileTest, CollectionTurnedOffDropsEvents) {
    FileAnalyticsClient client(dir);
    client.disable_collection();
    client.send("packb", {});
    client.enable_collection();
    client.send("open", {});
    // One event in both places: "packb" is dropped for good, not held back until collection is
    // turned on again.
    ASSERT_EQ(client.recorded().size(), 1u);
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(AnalyticsFileTest, UnwritableFolderLogsOnceAndThrowsAtEachSend) {
    // A plain file where the folder should be: no one, root included, can create files below it.
    std::filesystem::create_directories(dir);
    const auto blocked = dir / "blocked";
    std::ofstream(blocked) << "x";

    LogCapture log;
    FileAnalyticsClient client(blocked);
    // The constructor reports the problem in the log and does not throw, so a game can start
    // without a writable folder.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(client.file().string()));

    for (int i = 0; i < 3; ++i) {
        try {
            client.send("ad", {{"value", i}});
            ADD_FAILURE() << "a send to an unwritable file must throw";
        } catch (const AnalyticsError& e) {
            EXPECT_NE(std::string(e.what()).find(client.file().string()), std::string::npos) << e.what();
        }
    }
    // The single error is still the one from construction; the three failed sends added none.
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "a failing file is reported once, not at every event";
    // An event enters the in-memory list even when writing it throws.
    EXPECT_EQ(client.recorded().size(), 3u) << "the runner still sees the events";

    std::promise<DependencyCheck> check;
    client.check_dependencies([&](const DependencyCheck& c) { check.set_value(c); });
    auto result = check.get_future().get();
    EXPECT_FALSE(result.available);
    EXPECT_FALSE(result.message.empty());

    // Once the folder can be made, the next send writes again.
    std::filesystem::remove(blocked);
    client.send("open", {});
    EXPECT_TRUE(std::filesystem::exists(client.file()));
}

TEST(AnalyticsThrowingClientTest, ThrowsAtEverySendAndReportsUnavailable) {
    ThrowingAnalyticsClient client("boom");
    EXPECT_THROW(client.send("open", {}), AnalyticsError);
    EXPECT_THROW(client.send("ad", {{"type", 1}}), AnalyticsError);
    // The name is noted before the exception leaves send, so failed calls can still be counted, in
    // order.
    EXPECT_EQ(client.attempts(), (std::vector<std::string>{"open", "ad"}));

    std::promise<DependencyCheck> check;
    client.check_dependencies([&](const DependencyCheck& c) { check.set_value(c); });
    auto result = check.get_future().get();
    EXPECT_FALSE(result.available);
    EXPECT_EQ(result.message, "boom");
}
