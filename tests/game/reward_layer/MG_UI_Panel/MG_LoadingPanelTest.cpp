// The loading screen over the test shell: the bar's pace frame by frame, the finish that boots the
// menu, and the store-review probe against a real HTTP server on 127.0.0.1.
#include "reward_layer/MG_UI_Panel/MG_LoadingPanel.h"

#include "../ShellFixture.h"
#include "engine/core/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_LoadingPanel;
using namespace std::chrono_literals;

namespace {

// Exactly 21 bytes, and the comparison is byte for byte: the cases of ProbeOutcomeTest change one
// space, one letter or one line end and must all be turned down.
constexpr const char* kExactBody = R"({"store_review":true})";
constexpr const char* kNotice =
    "Google is not a sponsor nor is involved in any way\n  with these contests or sweepstakes.";

// The store-review service: answers /review with the status and body it is given; a held answer
// waits until release().
class ReviewServer {
public:
    // Binding is done on the calling thread, so m_port is settled before url() can be asked for
    // it; only the accept loop moves to m_thread. The wait for the loop is bounded at 5000 sleeps
    // of 1 ms, so a server that fails to start shows as running() == false instead of a hang.
    ReviewServer() {
        m_server.Get("/review", [this](const httplib::Request&, httplib::Response& res) {
            // The handler runs on a server thread, so everything it shares with the test thread is
            // touched under m_mutex.
            std::unique_lock lock(m_mutex);
            ++m_requests;
            m_cv.notify_all();
            // The request is counted before this wait, so wait_requested() can return while the
            // answer is held. Waiting gives up the mutex, which lets release() in; after 10 s the
            // answer goes out even without it.
            if (m_hold)
                m_cv.wait_for(lock, 10s, [this] { return m_released; });
            res.status = m_status;
            res.set_content(m_body, "application/json");
            // Counted when the response is filled in, before the library sends it. A test woken by
            // this must still step frames until the client has the bytes.
            ++m_answered;
            m_cv.notify_all();
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 5000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(1ms);
    }
    // The order matters: a held handler is let go first, or the join could sit out its 10 s wait.
    // After the join no handler is left to use the mutex and the condition variable, which are
    // destroyed before m_server.
    ~ReviewServer() {
        release();
        m_server.stop();
        m_thread.join();
    }

    bool running() const { return m_server.is_running(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/review"; }

    // To be called before StartLoading(), because the handler reads status and body when the
    // request arrives.
    void answer(int status, std::string body) {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
    }
    void hold() {
        std::lock_guard lock(m_mutex);
        m_hold = true;
    }
    // Releasing is final: m_released is not set back, so a request that comes later is not held
    // either.
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }
    int requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // The count is tested before sleeping, so a request that came earlier is not missed. False
    // means 10 s passed without one.
    bool wait_requested() {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, 10s, [this] { return m_requests > 0; });
    }
    bool wait_answered() {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, 10s, [this] { return m_answered > 0; });
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_status = 200;
    std::string m_body = kExactBody;
    bool m_hold = false;
    bool m_released = false;
    int m_requests = 0;
    // Trails m_requests while an answer is held: one request then reads as 1 requested, 0
    // answered.
    int m_answered = 0;
};

// An address on which nothing listens: a port the system handed out and that was closed again.
std::string RefusingUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to pick a free port; getsockname reads back which one it was. The
    // socket is bound but never put into listening, so a connection to it is refused.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/review";
}

// Stands in for the flight effect: only notes that loading readied it.
class RecordingFly : public VevozuVuzeve::UI::MG_Pop_FlyReward {
public:
    int inits = 0;
    // Left empty so that the base class's own set-up does not run on this bare node, which has no
    // layout behind it.
    void on_created() override {}
    void Init() override { ++inits; }
};

// The three scene objects the screen works with, nothing else.
nlohmann::json LoadingLayout() {
    // The "@" values refer to the child nodes by name, and StartLoading() looks the children up by
    // the same names, so a rename has to be made in all three places.
    return {
        {"name", "MG_LoadingPanel"},
        {"components",
         {{{"type", "MG_LoadingPanel"},
           {"text_loading", "@text_loading"},
           {"text_notice", "@text_notice"},
           {"slider_loading", "@slider_loading"}}}},
        {"children",
         {{{"name", "text_loading"}, {"components", {{{"type", "Text"}, {"text", ""}}}}},
          {{"name", "text_notice"}, {"components", {{{"type", "Text"}, {"text", ""}}}}},
          {{"name", "slider_loading"}, {"components", {{{"type", "Slider"}, {"interactable", false}}}}}}},
    };
}

} // namespace

// Each test gets a fresh fixture, hence its own server with counters at zero. The usual course is
// to adjust the address, the answer or the stored flag, then StartLoading(), then step frames up
// to the menu. Adjustments come first because the probe leaves in the starting frame.
class LoadingPanelTest : public ShellFixture {
protected:
    // Loading() takes a null MenuPanel as its sign, so the shell must not open the menu by itself.
    // Set in the constructor to be in place when the base SetUp() runs.
    LoadingPanelTest() { show_menu_at_start = false; }

    void SetUp() override {
        ShellFixture::SetUp();
        // A fatal failure here skips the test body, while TearDown() still runs.
        ASSERT_TRUE(server.running());
        fly = root->create_child("MG_Pop_FlyReward")->add_component<RecordingFly>();
        manager->MG_Fly = fly;
        SetUrl(server.url());
    }
    void TearDown() override {
        // The settings are reached through a global accessor, so the address is cleared to keep it
        // from outliving this test's server.
        engine::settings().set_string("store_review_url", "");
        ShellFixture::TearDown();
    }

    void SetUrl(const std::string& url) { engine::settings().set_string("store_review_url", url); }

    // Places the screen and runs the frame in which it starts (and sends its probe).
    void StartLoading() {
        engine::Node* node = engine::resources().instantiate_layout(LoadingLayout(), root, "test loading");
        ASSERT_NE(node, nullptr);
        panel = node->get_component<MG_LoadingPanel>();
        text_loading = node->find_descendant("text_loading")->get_component<engine::Text>();
        text_notice = node->find_descendant("text_notice")->get_component<engine::Text>();
        slider = node->find_descendant("slider_loading")->get_component<engine::Slider>();
        // The starting frame does not move the bar: progress is still 0 afterwards, and the first
        // unit comes with the next step.
        Step();
    }

    // When this turns false the loading node has left the tree, so panel, slider and the two texts
    // must no longer be used.
    bool Loading() const { return ui->MenuPanel == nullptr; }

    // One frame; the default is a step that divides the 5 s wait exactly (320 frames).
    void Step(double dt = 1.0 / 64.0) { scene.step(dt); }

    // Steps short frames, giving the network a moment each time, until the probe has said what
    // it made of the answer. The bar moves one unit a frame meanwhile, so loading lasts 1000
    // frames: seconds of patience.
    bool StepUntilProbed() {
        // 900 frames of 0.001 s are 0.9 s of game time, well inside the slow 5 s, and move the bar
        // to 900 at most. With 5 ms of sleep per frame, the network gets at least 4.5 s of real
        // time.
        for (int i = 0; i < 900 && Loading(); ++i) {
            if (log.contains(engine::LogLevel::Info, "Probe MG_LoadingPanel : the store review") ||
                log.contains(engine::LogLevel::Info, "Probe MG_LoadingPanel : no store-review answer"))
                return true;
            std::this_thread::sleep_for(5ms);
            Step(0.001);
        }
        return false;
    }

    // Steps until the menu is shown; the texts of the last loading frame are kept.
    void RunToMenu(double dt = 1.0 / 64.0) {
        // The texts are copied before each step because the step that opens the menu takes them
        // away; the last copy is that of the full bar. At the default step about 335 frames are
        // enough, so 2000 only stops a bar that hangs.
        for (int i = 0; i < 2000 && Loading(); ++i) {
            last_loading_text = text_loading->text();
            last_notice_text = text_notice->text();
            Step(dt);
        }
        ASSERT_FALSE(Loading()) << "the menu never came";
    }

    int PackBEvents() const {
        int n = 0;
        for (const auto& e : analytics.Events())
            n += e.name == "packb";
        return n;
    }

    ReviewServer server;
    RecordingFly* fly = nullptr;
    MG_LoadingPanel* panel = nullptr;
    engine::Text* text_loading = nullptr;
    engine::Text* text_notice = nullptr;
    engine::Slider* slider = nullptr;
    std::string last_loading_text;
    std::string last_notice_text;
};

// ---------------------------------------------------------------------------------------------
// The bar

TEST_F(LoadingPanelTest, WithoutBModeTheBarCrawlsOneUnitAFrameForFiveSecondsThenRunsAtFifty) {
    // Without an address no request is sent, so the steps measured below depend on the bar alone.
    SetUrl("");
    StartLoading();
    EXPECT_EQ(text_loading->text(), "Loading...0%");
    EXPECT_EQ(slider->value(), 0.0f);

    std::vector<int> steps;
    std::vector<std::string> texts;
    int before = panel->progress;
    while (panel->progress < 1000) {
        Step();
        steps.push_back(panel->progress - before);
        texts.push_back(text_loading->text());
        before = panel->progress;
        // 334 steps are expected; the limit ends the loop if the bar stalls.
        ASSERT_LT(steps.size(), 400u);
    }
    // 320 frames of 1/64 s use up the 5 s, then 50 a frame: 320 + 14 x 50 passes 1000.
    std::vector<int> want(320, 1);
    want.insert(want.end(), 13, 50);
    // 320 + 13 x 50 = 970, which leaves 30 of the 1000.
    want.push_back(30); // clamped at the full bar
    EXPECT_EQ(steps, want);
    // texts[n] is the label after step n + 1, and the percentage is progress / 10 rounded down: 9
    // gives 0, 10 gives 1, 320 gives 32 and 370 gives 37.
    EXPECT_EQ(texts[8], "Loading...0%") << "9 thousandths";
    EXPECT_EQ(texts[9], "Loading...1%") << "10 thousandths";
    EXPECT_EQ(texts[319], "Loading...32%");
    EXPECT_EQ(texts[320], "Loading...37%");
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(text_notice->text(), "");

    EXPECT_TRUE(Loading()) << "the full bar is shown for one frame before the menu";
    Step();
    EXPECT_FALSE(Loading());
    EXPECT_FALSE(MG_SaveManager::PackB());
}

TEST_F(LoadingPanelTest, AStoredPackBSendsNoRequestAndShowsTheNoticeWithTheFasterBarFromTheFirstFrame) {
    MG_SaveManager::set_PackB(true);
    StartLoading();
    EXPECT_EQ(text_notice->text(), "");
    Step();
    EXPECT_EQ(text_notice->text(), kNotice);
    // A new pace counts from the frame after it is chosen: 0 + 1 = 1 here, then 1 + 10 = 11.
    EXPECT_EQ(panel->progress, 1) << "the first step still moves at the slow pace";
    Step();
    EXPECT_EQ(panel->progress, 11);
    RunToMenu();
    // SetUp() left a working address in place, so it is the stored flag that holds the request
    // back.
    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "B mode is already on; no store-review request is sent"));
    EXPECT_EQ(PackBEvents(), 0) << "the event is sent when B mode is switched on, not on every start";
}

TEST_F(LoadingPanelTest, BModeLearntAfterTheWaitKeepsTheBarAtFifty) {
    SetUrl("");
    StartLoading();
    for (int i = 0; i < 320; ++i)
        Step();
    // The 320th step itself still moved by 1, but it used up the 5 s and set the pace for the next
    // one.
    ASSERT_EQ(panel->speed, 50);
    MG_SaveManager::set_PackB(true); // as the probe would, late in loading
    const int before = panel->progress;
    Step();
    EXPECT_EQ(text_notice->text(), kNotice);
    EXPECT_EQ(panel->progress - before, 50);
    Step();
    // Had B mode brought the pace down to 10, the second step would give 60.
    EXPECT_EQ(panel->progress - before, 100) << "the 5 s rule wins over the B-mode pace";
}

TEST_F(LoadingPanelTest, TheLastFrameShowsOneHundredPercentThenTheMenuOpensAndTheScreenIsGone) {
    SetUrl("");
    StartLoading();
    RunToMenu();
    EXPECT_EQ(last_loading_text, "Loading...100%");
    EXPECT_TRUE(manager->loadEnd);
    EXPECT_EQ(fly->inits, 1);
    EXPECT_EQ(trace(), (shell_test::Trace{"enter menu", "enter RGL"}));
    EXPECT_EQ(root->find_descendant("MG_LoadingPanel"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "no store-review address is set"));
    EXPECT_EQ(server.requests(), 0);
}

// ---------------------------------------------------------------------------------------------
// The probe

TEST_F(LoadingPanelTest, TheExactAnswerSwitchesBModeOnAndTheNoticeShowsOnTheNextFrame) {
    StartLoading();
    // Waiting here keeps frames from being spent on a slow server; the loop below covers the time
    // the reply still needs to reach the probe.
    ASSERT_TRUE(server.wait_answered());
    // Step until the probe has stored the flag; the bar looked before the probe in that frame.
    for (int i = 0; i < 900 && !MG_SaveManager::PackB() && Loading(); ++i) {
        std::this_thread::sleep_for(5ms);
        Step(0.001);
    }
    ASSERT_TRUE(MG_SaveManager::PackB()) << "the answer did not arrive while loading ran";
    EXPECT_EQ(text_notice->text(), "");
    const int before = panel->progress;
    Step(0.001);
    EXPECT_EQ(text_notice->text(), kNotice);
    EXPECT_EQ(panel->progress - before, 1) << "the frame that learns of B mode still moves at the old pace";
    Step(0.001);
    EXPECT_EQ(panel->speed, 10);

    RunToMenu();
    EXPECT_EQ(last_notice_text, kNotice);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(PackBEvents(), 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "the store review allows B mode; PackB is stored"));
    // Read from the store itself, to show that the flag was saved and would be found at a later
    // start.
    EXPECT_EQ(store().get_int(MG_SaveManager::Save_PackB_Key, 0), 1);
}

struct ProbeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int status;
    std::string body;
    const char* logged; // part of the probe's info line
};

// Found by googletest through the argument's namespace; it prints the short name in place of the
// whole struct, whose body can exceed 100000 bytes.
void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds only the parameter interface, since the fixture already brings in the googletest base
// class.
class ProbeOutcomeTest : public LoadingPanelTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeOutcomeTest, AnyOtherAnswerChangesNothing) {
    const ProbeCase& c = GetParam();
    server.answer(c.status, c.body);
    StartLoading();
    // Without this check the test could pass merely because loading ended before the answer came.
    ASSERT_TRUE(StepUntilProbed()) << "no answer while loading ran";
    RunToMenu();
    EXPECT_FALSE(MG_SaveManager::PackB());
    EXPECT_EQ(last_notice_text, "");
    EXPECT_EQ(PackBEvents(), 0);
    EXPECT_EQ(server.requests(), 1) << "no retry";
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, c.logged));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "B mode stays off for this run"));
}

// Each case departs from the accepted answer in one respect. LetterCase keeps the length of 21, so
// length alone cannot decide, and the two code cases send the exact body, so only the status tells
// them apart.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeOutcomeTest,
    ::testing::Values(ProbeCase{"Space", 200, R"({"store_review": true})", "answered 200 with a 22-byte body"},
                      ProbeCase{"LetterCase", 200, R"({"store_review":True})", "answered 200 with a 21-byte body"},
                      ProbeCase{"LineEnd", 200, "{\"store_review\":true}\n", "answered 200 with a 22-byte body"},
                      ProbeCase{"False", 200, R"({"store_review":false})", "answered 200"},
                      ProbeCase{"Code204", 204, kExactBody, "answered 204"},
                      ProbeCase{"Code500", 500, kExactBody, "answered 500"},
                      // Far too long to be the answer: not even kept in memory.
                      ProbeCase{"TooLong", 200, kExactBody + std::string(100000, ' '),
                                "no store-review answer (too large"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingPanelTest, ARefusedConnectionChangesNothing) {
    // Replaces the address from SetUp() before the probe reads it in the starting frame.
    SetUrl(RefusingUrl());
    StartLoading();
    ASSERT_TRUE(StepUntilProbed());
    RunToMenu();
    EXPECT_FALSE(MG_SaveManager::PackB());
    EXPECT_EQ(last_notice_text, "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "no store-review answer (network error"));
}

TEST_F(LoadingPanelTest, AnAnswerThatComesAfterLoadingEndedChangesNothing) {
    server.hold();
    StartLoading();
    // Makes sure the request is really under way, so that loading ends with an answer outstanding.
    ASSERT_TRUE(server.wait_requested());
    RunToMenu();
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "loading ended before the store review answered"));

    server.release();
    ASSERT_TRUE(server.wait_answered());
    // At least 100 ms of real time and 50 frames in which a late answer could still be acted on;
    // the checks that nothing happened mean little without them.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(2ms);
        Step();
    }
    EXPECT_FALSE(MG_SaveManager::PackB());
    EXPECT_EQ(PackBEvents(), 0);
    EXPECT_FALSE(log.contains("the store review allows B mode"));
    EXPECT_EQ(server.requests(), 1);
}
