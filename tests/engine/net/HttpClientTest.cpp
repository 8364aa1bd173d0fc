// The HTTP client against a real server on 127.0.0.1: answers, failures, cancellation, and the
// rule that callbacks run on the main thread inside Scene::step.
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPacing.h"
#include "engine/net/HttpReplay.h"
#include "engine/runner/SessionRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

using namespace engine;
using namespace std::chrono_literals;

namespace {


// A server on a free port. Requests to /hold wait until release() (or the fixture ends).
class LocalServer {
public:
    // Handlers are registered before the server starts listening, and they run on the server's own
    // threads, so whatever they share with the test goes through m_mutex. The port is known before
    // the listening thread exists.
    LocalServer() {
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        m_server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        m_server.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(exact_body(), "application/octet-stream");
        });
        // Answers 302 with a location and no body, so a client that does not follow it sees the
        // redirect itself.
        m_server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        // Sent with its length in the header, so a client can tell that 2 MiB is too much before
        // it reads the body.
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2 * 1024 * 1024, 'x'), "text/plain");
        });
        // The same size without an announced length: the client has to count while it reads.
        m_server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                // offset is the number of bytes sent so far. With chunks of 64 KiB the end is
                // reached after 32 of them.
                if (offset >= 2 * 1024 * 1024) {
                    sink.done();
                    return true;
                }
                std::string chunk(64 * 1024, 'y');
                // Returns false when the client has closed the connection, which ends the transfer
                // early.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        m_server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            ++m_held;
            m_cv.notify_all();
            // The wait gives up the mutex while it sleeps, so release() and other held requests
            // can get in. The limit of 10 s keeps a test that does not release from blocking the
            // server for good.
            m_cv.wait_for(lock, 10s, [this] { return m_released; });
            // Counted before the response is sent. A test that has seen the count must still leave
            // time for the bytes to arrive.
            ++m_answered;
            m_cv.notify_all();
            res.set_content("late", "text/plain");
        });
        // Binding happens here and not on the thread, so m_port is final before anyone can ask for
        // the URL.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits up to about 5 s for the listening thread. If that is not enough the constructor
        // still returns, and running() tells the fixture.
        for (int i = 0; i < 5000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(1ms);
    }
    // The order matters. Held handlers are let go first, or shutting down would have to wait for
    // them for up to 10 s. The thread is joined last, since destroying a joinable std::thread ends
    // the program and the handlers use members that go away right after this body.
    ~LocalServer() {
        release();
        m_server.stop();
        m_thread.join();
    }

    // Leading, doubled and trailing spaces, line ends, UTF-8 and a NUL: all must arrive as sent.
    static std::string exact_body() {
        static const char bytes[] = "  two  spaces\n\ttab  \r\n\xc3\xa9 NUL\0kept  ";
        // The length is given explicitly because the text contains a NUL, at which the plain
        // constructor would stop. The 1 taken off is the terminator that the array adds.
        return std::string(bytes, sizeof bytes - 1);
    }

    bool running() const { return m_server.is_running(); }
    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // The flag is set under the mutex so that a handler that has just tested it and is about to
    // sleep cannot miss the wake-up. It is never cleared, so requests to /hold after this are
    // answered at once.
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }
    // Waits until a /hold request has reached the handler (or answered, for answered = true).
    bool wait_held(int count = 1) { return wait([&] { return m_held >= count; }); }
    bool wait_answered(int count = 1) { return wait([&] { return m_answered >= count; }); }

private:
    // The predicate runs with the mutex held, so it may read the counters directly. The result is
    // false after 10 s without success; callers assert on it.
    template <typename Pred>
    bool wait(Pred pred) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, 10s, pred);
    }

    httplib::Server m_server;
    std::thread m_thread;
    // Written before the listening thread starts and only read afterwards, so it needs no lock.
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Guarded by m_mutex, as are the two counters that follow.
    bool m_released = false;
    int m_held = 0;
    int m_answered = 0;
};

// Joins a live server, a scene and a client for that scene. Answers come in on another thread, but
// they reach a callback when the scene steps, so the helpers either step frames until something
// has happened or watch from outside without stepping.
class HttpClientTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so a server that did not start
    // gives one clear failure and not a row of time-outs.
    void SetUp() override { ASSERT_TRUE(server.running()); }

    // Steps frames until the callback has run; each callback checks it runs inside a step on
    // this thread.
    HttpResult fetch(HttpRequest request) {
        std::optional<HttpResult> got;
        http.get(std::move(request), [&](const HttpResult& r) {
            EXPECT_TRUE(in_step) << "the callback ran outside Scene::step";
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            got = r;
        });
        // get() has returned and no frame has run yet, so a result at this point would mean a
        // synchronous callback. This goes for requests that fail at once as well.
        EXPECT_FALSE(got) << "the callback ran inside get()";
        step_until([&] { return got.has_value(); });
        // Status -1 cannot be mistaken for a real outcome: a request that got no response reports
        // 0.
        return got.value_or(HttpResult{HttpError::Network, -1, {}, "no callback within the test's patience"});
    }
    HttpRequest request(const std::string& path) {
        HttpRequest r;
        r.url = server.url(path);
        return r;
    }
    // The flag is up for exactly the length of the step, which lets a callback prove that it was
    // called from inside it.
    void step() {
        in_step = true;
        scene.step(1.0 / 60);
        in_step = false;
    }
    // The condition is tested before each step, so no frame runs if it already holds, and once
    // more after the deadline. The patience is wall-clock time while each step advances the scene
    // by 1/60 s, so the two clocks drift apart. The short sleep gives the other threads room to
    // work.
    template <typename Pred>
    bool step_until(Pred pred, std::chrono::milliseconds patience = 10s) {
        auto end = std::chrono::steady_clock::now() + patience;
        while (!pred() && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(2ms);
        }
        return pred();
    }
    // Frames for a while, so that a wrongly delivered answer would surely have arrived.
    void step_for(std::chrono::milliseconds duration) {
        // The condition never holds, so this runs for the full duration.
        step_until([] { return false; }, duration);
    }
    // Polls without stepping the scene, for changes that happen on another thread while the frames
    // stand still.
    template <typename Pred>
    static bool wait_for(Pred pred) {
        auto end = std::chrono::steady_clock::now() + 10s;
        while (!pred() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return pred();
    }

    LocalServer server;
    Scene scene;
    // Declared after the scene and the server, so it is destroyed before both of them.
    HttpClient http{scene};
    bool in_step = false;
    // Taken when the fixture is constructed, on the thread that also runs the test body.
    std::thread::id main_thread = std::this_thread::get_id();
};

} // namespace

TEST_F(HttpClientTest, AnswersComeBackAsTheServerSentThem) {
    // For an oversized answer the status is still the server's 200, and the body field is not
    // compared. A 404 or an unfollowed 302 is not an error here: error describes the transfer,
    // status the answer.
    struct Case {
        const char* path;
        bool follow_redirects;
        HttpError error;
        int status;
        std::string body;
    } cases[] = {
        {"/hello", false, HttpError::None, 200, "hello world"},
        {"/empty", false, HttpError::None, 204, ""},
        {"/missing", false, HttpError::None, 404, "not here"},
        {"/exact", false, HttpError::None, 200, LocalServer::exact_body()},
        {"/redirect", false, HttpError::None, 302, ""},
        {"/redirect", true, HttpError::None, 200, "hello world"},
        {"/big", false, HttpError::TooLarge, 200, ""},
        {"/big-chunked", false, HttpError::TooLarge, 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + std::string(c.follow_redirects ? " (following redirects)" : ""));
        HttpRequest req = request(c.path);
        req.follow_redirects = c.follow_redirects;
        HttpResult r = fetch(req);
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_EQ(r.status, c.status);
        if (c.error == HttpError::None)
            EXPECT_EQ(r.body, c.body);
        else
            EXPECT_FALSE(r.message.empty());
        // Success needs both a completed transfer and a status in the 200s. Integer division does
        // the second part: 204 / 100 is 2, while 302 gives 3 and 404 gives 4.
        EXPECT_EQ(r.success(), c.error == HttpError::None && c.status / 100 == 2);
    }
}

TEST_F(HttpClientTest, BodyUpToTheCapIsKept) {
    HttpRequest req = request("/hello");
    req.max_body_bytes = 11; // exactly "hello world"
    EXPECT_EQ(fetch(req).body, "hello world");
    // One byte less than the body: it is refused and not cut short.
    req.max_body_bytes = 10;
    EXPECT_EQ(fetch(req).error, HttpError::TooLarge);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceReachTheirOwnCallbacks) {
    const char* paths[] = {"/hello", "/missing", "/empty", "/exact", "/hello", "/missing"};
    std::vector<std::optional<HttpResult>> got(std::size(paths));
    // The index is captured by value, since the loop has moved on when the answers come. The
    // vector already has its final size, so the elements stay where they are.
    for (std::size_t i = 0; i < std::size(paths); ++i)
        http.get(server.url(paths[i]), [&got, i](const HttpResult& r) { got[i] = r; });
    ASSERT_TRUE(step_until([&] { return std::all_of(got.begin(), got.end(), [](auto& g) { return g.has_value(); }); }));
    // Answers may arrive in any order. The status at each index shows that a callback got the
    // answer to its own request.
    const int expected_status[] = {200, 404, 204, 200, 200, 404};
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i]->status, expected_status[i]) << paths[i];
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
    std::string url;
    {
        // Borrowed just for its port: the server's destructor closes it, which leaves an address
        // that refuses connections.
        LocalServer gone;
        url = gone.url("/hello");
    } // nothing listens on that port any more
    HttpRequest req;
    req.url = url;
    HttpResult r = fetch(req);
    EXPECT_EQ(r.error, HttpError::Network);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.message.empty());
}

TEST_F(HttpClientTest, SlowServerRunsIntoTheTimeOut) {
    HttpRequest req = request("/hold");
    // Well below the 10 s for which the handler holds back its answer, so the client's own limit
    // has to end the request.
    req.timeout_seconds = 0.3;
    HttpResult r = fetch(req);
    EXPECT_EQ(r.error, HttpError::Timeout) << r.message;
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpClientTest, BadUrlsSendNothingAndAnswerAtTheNextFrame) {
    // Among these are a scheme that is not HTTP, a URL without a host and an address without a
    // scheme.
    for (const char* url : {"", "ftp://127.0.0.1/file", "http://", "file:///etc/passwd", "127.0.0.1/hello"}) {
        SCOPED_TRACE(url);
        LogCapture log;
        HttpRequest req;
        req.url = url;
        // fetch also checks that the callback did not run inside get(), so callers see one order
        // of events for good and bad URLs alike.
        HttpResult r = fetch(req);
        EXPECT_EQ(r.error, HttpError::InvalidUrl);
        EXPECT_FALSE(r.message.empty());
        // The client logs this line for a request it sends, so its absence stands for "nothing was
        // sent".
        EXPECT_FALSE(log.contains(LogLevel::Info, "http: GET")) << "a request went out";
        EXPECT_TRUE(log.contains(LogLevel::Warning, "invalid url"));
    }
}

TEST_F(HttpClientTest, AnswerWaitsForTheNextStep) {
    bool called = false;
    auto handle = http.get(server.url("/hello"), [&](const HttpResult&) { called = true; });
    // Answered means that the result has arrived and waits for a frame. It is read here without
    // stepping, so nothing can have delivered it yet.
    ASSERT_TRUE(wait_for([&] { return handle.status() == HttpRequestStatus::Answered; }));
    // Time for a wrong call from the worker to show itself before the check.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(called) << "the callback ran on the worker thread";
    // An answer that has arrived still counts as pending until its callback has run.
    EXPECT_TRUE(handle.pending());
    step();
    EXPECT_TRUE(called);
    EXPECT_EQ(handle.status(), HttpRequestStatus::Delivered);
    EXPECT_FALSE(handle.pending());
}

TEST_F(HttpClientTest, CancelBeforeTheAnswerMeansNoCallback) {
    bool called = false;
    auto handle = http.get(server.url("/hold"), [&](const HttpResult&) { called = true; });
    // Makes sure the request is under way in the handler; otherwise the cancellation might catch
    // it before it was sent.
    ASSERT_TRUE(server.wait_held());
    handle.cancel();
    EXPECT_EQ(handle.status(), HttpRequestStatus::Cancelled);
    // Lets the server answer the cancelled request after all, so that the frames below have a late
    // answer to ignore.
    server.release();
    ASSERT_TRUE(server.wait_answered());
    step_for(300ms);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, CancelAfterTheAnswerArrivedButBeforeTheStepMeansNoCallback) {
    bool called = false;
    auto handle = http.get(server.url("/hello"), [&](const HttpResult&) { called = true; });
    // Catches the moment between arrival and delivery, where the result is already queued and
    // cancelling has to stop the callback and not the transfer.
    ASSERT_TRUE(wait_for([&] { return handle.status() == HttpRequestStatus::Answered; }));
    handle.cancel();
    step_for(50ms);
    EXPECT_FALSE(called);
    EXPECT_FALSE(handle.pending());
}

TEST_F(HttpClientTest, CancelReleasesTheCallbackAndItsCapturesAtOnce) {
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    auto handle = http.get(server.url("/hold"), [token](const HttpResult&) {});
    // Leaves the copy in the callback as the sole owner, so the weak pointer shows exactly when
    // the callback is freed.
    token.reset();
    EXPECT_FALSE(watch.expired());
    handle.cancel();
    // No frame has run and the handle is still alive, so cancel() itself frees the callback and
    // the handle does not keep it.
    EXPECT_TRUE(watch.expired());
    handle.cancel(); // twice is harmless
}

TEST_F(HttpClientTest, CancelFromInsideTheCallbackIsHarmless) {
    int calls = 0;
    // Declared ahead of the call because the callback captures it by reference. The assignment is
    // finished before the callback can run, which happens in a later step.
    HttpRequestHandle handle;
    handle = http.get(server.url("/hello"), [&](const HttpResult&) {
        ++calls;
        handle.cancel();
    });
    ASSERT_TRUE(step_until([&] { return calls > 0; }));
    step_for(30ms);
    EXPECT_EQ(calls, 1);
    // Delivered and not Cancelled: a cancellation that comes during the callback does not change
    // the outcome.
    EXPECT_EQ(handle.status(), HttpRequestStatus::Delivered);
}

TEST_F(HttpClientTest, LogShowsWhereTheRequestWentButNeverTheQuery) {
    LogCapture log;
    HttpRequest req = request("/hello?key=SECRET123&user=me");
    req.url.insert(7, "admin:PASSWORD9@");
    HttpResult r = fetch(req);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(log.contains(LogLevel::Info, "http: GET " + server.url("/hello")));
    // Lines of every level are searched, whichever part of the client wrote them.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("SECRET123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("PASSWORD9"), std::string::npos) << line.text;
    }
}

// The pacing the headless runner uses: it waits for answers before each frame, and a hold keeps
// them back on the game's clock.
class HttpPacingTest : public HttpClientTest {
protected:
    // HttpPacing is a singleton, so a hold or limit left in place would slow down or hold back the
    // tests that follow.
    void TearDown() override {
        HttpPacing::instance().set_hold(0);
        HttpPacing::instance().set_wait_limit(HttpPacing::kDefaultWaitSeconds);
    }
    // Frames with the runner's wait before each, until the callback ran; the frames it took.
    int frames_until(const bool& called, int most = 600) {
        int frames = 0;
        while (!called && frames < most) {
            // Waiting first puts the answer in place before the frame that delivers it. This makes
            // the number of frames independent of how fast the server is.
            HttpPacing::instance().wait_for_answers();
            step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(HttpPacingTest, AnAnswerArrivesOnTheFrameAfterItsRequestEveryTime) {
    for (int i = 0; i < 20; ++i) {
        bool called = false;
        http.get(server.url("/hello"), [&](const HttpResult& r) {
            called = true;
            EXPECT_EQ(r.body, "hello world");
        });
        // Repeated because a single run could come out right by luck; the count must not depend on
        // thread timing.
        EXPECT_EQ(frames_until(called), 1) << "request " << i;
    }
}

TEST_F(HttpPacingTest, AHoldKeepsTheAnswerBackForSimulatedSeconds) {
    // The hold is in simulated seconds, so it turns into frames: 0.5 s at 60 a second is 30.
    // Without a hold the answer still needs the one frame that delivers it.
    struct Case {
        double hold;
        int frames; // after the request, at 60 frames a second
    } cases[] = {{0, 1}, {0.5, 30}, {2, 120}};
    for (auto& c : cases) {
        HttpPacing::instance().set_hold(c.hold);
        bool called = false;
        http.get(server.url("/hello"), [&](const HttpResult&) { called = true; });
        int frames = frames_until(called);
        // The frame whose clock reaches the hold delivers it; rounding of the frame times may
        // move that by one frame.
        EXPECT_GE(frames, c.frames) << "hold " << c.hold;
        EXPECT_LE(frames, c.frames + 1) << "hold " << c.hold;
    }
}

TEST_F(HttpPacingTest, ReleasingTheHoldDeliversAndCancellingDropsAHeldAnswer) {
    // 60 simulated seconds would take 3600 frames. The 30 frames below cover half a second, so
    // both answers are still held when the hold is lifted.
    HttpPacing::instance().set_hold(60);
    bool kept = false, dropped = false;
    http.get(server.url("/hello"), [&](const HttpResult&) { kept = true; });
    auto cancelled = http.get(server.url("/hello"), [&](const HttpResult&) { dropped = true; });
    for (int i = 0; i < 30; ++i) {
        HttpPacing::instance().wait_for_answers();
        step();
    }
    EXPECT_FALSE(kept);
    cancelled.cancel();
    // Lifting the hold acts on answers already held back, not just on later requests. One step is
    // enough to deliver.
    HttpPacing::instance().set_hold(0);
    step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
}

TEST_F(HttpPacingTest, AServerThatHangsIsWaitedForOnceUpToTheLimit) {
    // Short, so that the waits below give up quickly on an answer that is not coming.
    HttpPacing::instance().set_wait_limit(0.2);
    bool called = false;
    http.get(server.url("/hold"), [&](const HttpResult&) { called = true; });
    ASSERT_TRUE(server.wait_held());
    // Both waits return while the server still holds the answer: the second one no longer waits.
    HttpPacing::instance().wait_for_answers();
    step();
    HttpPacing::instance().wait_for_answers();
    step();
    EXPECT_FALSE(called);
    server.release();
    // Giving up on the wait does not drop the request: its answer is still delivered once the
    // server sends it.
    EXPECT_TRUE(step_until([&] { return called; }));
}

TEST(HttpClientLifetimeTest, DestroyingTheClientMidRequestCancelsIt) {
    LocalServer server;
    Scene scene;
    bool called = false;
    // On the heap so that it can be destroyed in the middle of the test while the scene lives on.
    auto http = std::make_unique<HttpClient>(scene);
    auto handle = http->get(server.url("/hold"), [&](const HttpResult&) { called = true; });
    ASSERT_TRUE(server.wait_held());
    http.reset(); // must neither wait for the server nor leave the worker running
    // The handle remains usable without its client and reports how the request ended.
    EXPECT_EQ(handle.status(), HttpRequestStatus::Cancelled);
    handle.cancel(); // the client is gone; still harmless
    // The server now answers a request whose client is gone; the frames that follow must not bring
    // the callback back.
    server.release();
    for (int i = 0; i < 20; ++i)
        scene.step(1.0 / 60);
    EXPECT_FALSE(called);
}

TEST(HttpClientLifetimeTest, DestroyingTheClientWithAnAnswerQueuedDropsIt) {
    LocalServer server;
    Scene scene;
    bool called = false;
    auto http = std::make_unique<HttpClient>(scene);
    auto handle = http->get(server.url("/hello"), [&](const HttpResult&) { called = true; });
    auto end = std::chrono::steady_clock::now() + 10s;
    // Polls without stepping, because a step would deliver the answer that has to be still queued
    // when the client goes.
    while (handle.status() != HttpRequestStatus::Answered && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(handle.status(), HttpRequestStatus::Answered);
    http.reset();
    scene.step(1.0 / 60); // the queued answer runs against a client that no longer exists
    EXPECT_FALSE(called);
}

TEST(HttpUrlForLogTest, KeepsSchemeHostAndPathOnly) {
    // Cuts the query, the fragment and any user name and password. Text that is no URL is still
    // cut at the question mark, so a malformed address does not bring its query into the log.
    struct Case {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://example.com/path/to?key=abc", "https://example.com/path/to"},
        {"http://127.0.0.1:8080/x#frag", "http://127.0.0.1:8080/x"},
        {"https://user:pw@host.example/a?b", "https://host.example/a"},
        {"https://host.example?key=abc", "https://host.example"},
        {"https://host.example", "https://host.example"},
        {"", ""},
        {"not a url?secret", "not a url"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(url_for_log(c.url), c.logged) << c.url;
}

// Recording and replay: every answer reaching the game is heard with its number; replaying,
// nothing is sent and each request gets the answer handed to it, on the frame after.
TEST_F(HttpClientTest, RecordedAnswersReplayWithoutTheServer) {
    // A singleton: the listener, the replay switch and the request numbers outlive this test, so
    // they are reset at both ends.
    HttpReplay& replay = HttpReplay::instance();
    replay.reset();
    std::vector<std::pair<std::uint64_t, HttpResult>> heard;
    replay.set_listener([&](std::uint64_t n, const HttpResult& r) { heard.emplace_back(n, r); });
    HttpRequest refused;
    refused.url = "http://127.0.0.1:1/nothing-listens";
    fetch(request("/exact"));
    fetch(request("/missing"));
    fetch(refused);
    HttpRequest invalid;
    invalid.url = "ftp://example.com/";
    fetch(invalid); // sends nothing: no number, not heard
    // The listener captures a local list by reference, so it is taken off once the recording is
    // done.
    replay.set_listener(nullptr);
    ASSERT_EQ(heard.size(), 3u);
    // Numbers count the requests sent, starting at 1. The refused connection is number 3, so a
    // failure is recorded like any other answer.
    EXPECT_EQ(heard[0].first, 1u);
    EXPECT_EQ(heard[2].first, 3u);
    EXPECT_EQ(heard[0].second.body, LocalServer::exact_body());

    // Written down by a recorder and read back as the runner reads it, each answer is the same.
    SessionRecorder recorder;
    recorder.open_in_memory();
    for (const auto& [n, r] : heard)
        recorder.http_answer(n, r);
    // The recording is text with one line per answer, which is why it can be read back line by
    // line.
    std::istringstream lines(recorder.take());
    std::vector<RecordedHttpAnswer> recorded;
    for (std::string line; std::getline(lines, line);) {
        std::vector<ScriptWord> words;
        // A true result means that the line could not be split.
        ASSERT_FALSE(split_script_line(line, words)) << line;
        std::string why;
        auto answer = read_http_answer(words, why);
        ASSERT_TRUE(answer) << line << ": " << why;
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << "no URL in a recording: " << line;
        recorded.push_back(*answer);
    }
    ASSERT_EQ(recorded.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorded[i].number, heard[i].first);
        EXPECT_EQ(recorded[i].result.error, heard[i].second.error);
        EXPECT_EQ(recorded[i].result.status, heard[i].second.status);
        // One of these bodies holds line ends and a NUL, so equality shows that the one-line form
        // loses no bytes.
        EXPECT_EQ(recorded[i].result.body, heard[i].second.body);
    }
    EXPECT_EQ(recorded[2].result.error, HttpError::Network);

    // The replay: requests wait for their recorded answers, whatever the server would say.
    replay.reset();
    replay.set_replaying(true);
    std::vector<std::optional<HttpResult>> got(3);
    std::vector<HttpRequestHandle> handles;
    for (std::size_t i = 0; i < 3; ++i)
        handles.push_back(http.get(request("/hello"), [&got, i](const HttpResult& r) { got[i] = r; }));
    step_for(100ms);
    EXPECT_FALSE(got[0] || got[1] || got[2]) << "nothing answers before the recording does";
    // Answers may come out of order: number 2 is given first and belongs to index 1, so that
    // request gets the recorded 404 and the other two go on waiting.
    EXPECT_TRUE(replay.answer(2, recorded[1].result));
    EXPECT_FALSE(got[1]) << "an answer reaches the game at the start of the next frame";
    step();
    ASSERT_TRUE(got[1]);
    EXPECT_EQ(got[1]->status, 404);
    EXPECT_EQ(got[1]->body, "not here");
    EXPECT_FALSE(got[0] || got[2]);

    LogCapture log;
    handles[2].cancel();
    EXPECT_FALSE(replay.answer(3, recorded[2].result)) << "a cancelled request takes no answer";
    EXPECT_FALSE(replay.answer(9, recorded[0].result)) << "nor does one never sent";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "request 9 waits for no answer"));
    // The refused answers before this one do not disturb a request that is still waiting.
    EXPECT_TRUE(replay.answer(1, recorded[0].result));
    step();
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->body, LocalServer::exact_body());
    step_for(50ms);
    EXPECT_FALSE(got[2]);
    // Without this, later tests would wait for recorded answers and send nothing.
    replay.set_replaying(false);
    replay.reset();
}

TEST(HttpAnswerWordsTest, MalformedAnswerLinesAreRefusedWithTheReason) {
    // Each line breaks one rule. Request numbers start at 1, so 0 is refused; a status has three
    // digits, so 42 is; hex takes two digits per byte, so a lone 7 is.
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"http answer 0 200 text \"x\"", "a request number from 1"},
        {"http answer 1 42 text \"x\"", "a status from 100 to 999"},
        {"http answer 1 200 base64 eA==", "needs N STATUS"},
        {"http answer 1 200 hex 7", "odd number of digits"},
        {"http answer 1 200 hex 7g", "holds '7g'"},
        {"http answer 1 error lost", "needs network, timeout"},
        {"http answer 1", "needs N STATUS"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptWord> words;
        // Splitting must succeed, so that the refusal comes from the meaning of the words and not
        // from their quoting.
        ASSERT_FALSE(split_script_line(c.line, words));
        std::string why;
        EXPECT_FALSE(read_http_answer(words, why)) << c.line;
        // The reason is matched in part, which leaves the rest of the wording free to change.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.line << ": " << why;
    }
}
