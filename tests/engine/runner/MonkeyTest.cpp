// The monkey over a bare scene: which controls it reaches, that a seed repeats a run, that a
// broken rule stops it with a replay script that breaks the same way, the answer check of close
// buttons and the restart check of the store.
#include "../ui/UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runner/Monkey.h"
#include "engine/runner/MonkeyInvariants.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runner/SessionRecorder.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiQueries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace engine;
using namespace engine::test;

namespace {

// A scene built by a test, real pointer routing, and a store with a "disk" behind it: store_set
// saves, set_unsaved does not, and a reopen brings back what the disk holds.
class MonkeyHost : public RunnerHost {
public:
    // Runs at the end of each boot on a new scene, so a restart in a script builds the controls
    // again. Left empty, the scene has nothing in it.
    std::function<void(Scene&)> build;
    // memory answers store_get and store_all; disk is what reopen_store copies back over it. A key
    // reaches disk only through store_set or a damage function.
    std::map<std::string, StoredValue> memory, disk;
    // Keys whose value in memory has not been put on disk. A restart may lose these, and
    // store_unsaved_keys is how the host tells which they are.
    std::set<std::string> dirty;
    // Called with disk before it is copied to memory, so whatever it erases or changes is what the
    // store holds after the reopen. Null leaves the disk as it was.
    std::function<void(std::map<std::string, StoredValue>&)> damage_on_reopen;
    bool save_written = true; // false: saves go only to memory, as on a full disk

    void set_unsaved(const std::string& key, StoredValue v) {
        memory[key] = std::move(v);
        dirty.insert(key);
    }

    // With `journaling` on, the host keeps a journal as the application does.
    bool journaling = false;

    bool boot() override {
        // The journal line is written before the scene is built, so whatever build does comes
        // after it in the recording. A boot that follows reopen_store is noted as a restart; the
        // flag is cleared below so the next plain boot is not.
        if (m_journal) {
            if (m_reopened)
                m_journal->restart();
            else
                m_journal->boot();
        }
        m_reopened = false;
        // The event system was built on the old scene, so it is destroyed before that scene is
        // replaced.
        m_events.reset();
        m_scene = std::make_unique<Scene>();
        m_events = std::make_unique<EventSystem>(*m_scene);
        if (build)
            build(*m_scene);
        return true;
    }
    void shutdown() override {
        m_events.reset();
        m_scene.reset();
    }
    bool booted() const override { return m_scene != nullptr; }
    Scene* scene() override { return m_scene.get(); }
    void step_frame(double dt) override {
        if (m_journal)
            m_journal->frame(dt);
        m_scene->step(dt);
        if (m_journal)
            m_journal->after_frame();
    }
    void app_event(RunnerAppEvent e) override {
        if (m_journal)
            m_journal->app_event(e);
    }
    void pointer(RunnerPointer phase, Vec2 p) override {
        // Recorded before it is injected, so the line is already in the journal if handling the
        // touch throws.
        if (m_journal)
            m_journal->pointer(phase, p);
        m_events->inject(phase == RunnerPointer::Down   ? PointerPhase::Down
                         : phase == RunnerPointer::Move ? PointerPhase::Move
                                                        : PointerPhase::Up,
                         p);
    }
    Vec2 canvas_center(const Node* n) override { return engine::canvas_center(n); }
    std::optional<std::string> text_of(const Node*) override { return std::nullopt; }
    bool shown(const Node* n) override { return n->active_in_hierarchy() && engine::effective_alpha(n) > 0; }
    float effective_alpha(const Node* n) override { return engine::effective_alpha(n); }
    std::optional<StoredValue> store_get(const std::string& key) override {
        auto it = memory.find(key);
        return it == memory.end() ? std::nullopt : std::optional<StoredValue>(it->second);
    }
    void store_set(const std::string& key, const StoredValue& v) override {
        if (m_journal)
            m_journal->store_set(key, v);
        // A set through the store is saved at once: both maps get the value and the key stops
        // being unsaved, even if set_unsaved marked it earlier.
        memory[key] = v;
        disk[key] = v;
        dirty.erase(key);
    }
    // Only the report depends on the flag; store_set fills both maps whatever it says.
    bool store_last_save_written() override { return save_written; }
    void store_delete(const std::string& key) override {
        if (m_journal)
            m_journal->store_delete(key);
        // Removed from all three, so a deleted key neither returns on reopen nor counts as
        // unsaved.
        memory.erase(key);
        disk.erase(key);
        dirty.erase(key);
    }
    std::vector<std::pair<std::string, StoredValue>> store_all() override { return {memory.begin(), memory.end()}; }
    std::optional<std::vector<std::string>> store_unsaved_keys() override {
        return std::vector<std::string>(dirty.begin(), dirty.end());
    }
    bool reopen_store() override {
        // Remembered for the next boot, which then journals a restart. The damage comes before the
        // copy, since done after it memory would still hold the good values. Copying disk over
        // memory drops the unsaved keys: with gold on disk and pending only in memory, just gold
        // remains.
        m_reopened = true;
        if (damage_on_reopen)
            damage_on_reopen(disk);
        memory = disk;
        dirty.clear();
        return true;
    }
    std::vector<RecordedEvent> events() override { return {}; }
    bool screenshot(const std::filesystem::path&) override { return false; }
    std::optional<Color> pixel(Vec2) override { return std::nullopt; }
    bool add_layout(const std::filesystem::path&) override { return false; }
    bool reseed(std::uint64_t seed) override {
        // Only noted, so a test can compare the seeds a script asked for; the random generator is
        // left alone.
        reseeds.push_back(seed);
        return true;
    }
    std::vector<std::uint64_t> reseeds;
    bool start_journal() override {
        // With journaling off m_journal stays null, and the hooks in the methods above skip it.
        // The false result tells the caller that no recording was started.
        if (!journaling)
            return false;
        m_journal = std::make_unique<SessionRecorder>();
        m_journal->open_in_memory();
        return true;
    }
    std::string take_journal() override { return m_journal ? m_journal->take() : std::string{}; }
    std::string stop_journal() override {
        // The last lines are taken before the recorder is destroyed, otherwise they would be lost
        // with it.
        std::string rest = take_journal();
        m_journal.reset();
        return rest;
    }

private:
    std::unique_ptr<SessionRecorder> m_journal;
    bool m_reopened = false;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<EventSystem> m_events;
};

// Rules given by each test.
class TestRules : public MonkeyInvariants {
public:
    std::function<std::optional<std::string>()> rule;
    std::set<std::string> answering;
    bool video = false;

    std::optional<std::string> check(Scene&) override { return rule ? rule() : std::nullopt; }
    bool must_answer(const Node& control) const override { return answering.count(control.name()) != 0; }
    bool waiting_on_video(Scene&) const override { return video; }
};

Button* make_button(Node* parent, const std::string& name, Vec2 canvas_centre, Vec2 size = {200, 120}) {
    // Tests give places in canvas units while nodes are placed in world units, hence the
    // conversion. The result is right only for a parent that adds no offset of its own.
    Node* n = make_box(parent, name, canvas_to_world(canvas_centre), size); // parent: the scene root
    return n->add_component<Button>();
}

struct MonkeyRun {
    // Exit code of the script: 0 passed, 1 a check failed, 2 a line was malformed or out of place.
    int code;
    std::string out, err;
    std::vector<std::string> history;
};

class MonkeyTest : public ::testing::Test {
protected:
    MonkeyHost host;
    TestRules rules;
    std::filesystem::path replay_dir =
        std::filesystem::temp_directory_path() / ("monkey-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));

    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(replay_dir, ec);
    }

    // Each run starts from an empty store, as a run on a fresh data folder does.
    MonkeyRun run(const std::string& script) {
        // Only the store is cleared. build, damage_on_reopen, rules and the counters a test
        // captures carry over from one run to the next.
        host.memory.clear();
        host.disk.clear();
        host.dirty.clear();
        std::ostringstream out, err;
        ScriptRunner runner(host, out, err);
        add_monkey_command(runner, {&rules, replay_dir, std::nullopt});
        int code = runner.run_text(script, "t.play");
        host.shutdown();
        return {code, out.str(), err.str(), runner.history()};
    }
};

TEST_F(MonkeyTest, ReachesOnlyControlsATapWouldClick) {
    struct Case {
        const char* name;
        std::function<void(Scene&, Button*)> setup;
        bool reachable;
    } cases[] = {
        {"plain", [](Scene&, Button*) {}, true},
        {"inactive", [](Scene&, Button* b) { b->node()->set_active(false); }, false},
        {"under a group at alpha 0", [](Scene&, Button* b) { b->node()->add_component<CanvasGroup>()->set_alpha(0); }, false},
        {"under a group that takes no input",
         [](Scene&, Button* b) { b->node()->add_component<CanvasGroup>()->set_interactable(false); }, false},
        {"not interactable", [](Scene&, Button* b) { b->set_interactable(false); }, false},
        {"covered by an image", [](Scene& s, Button*) { make_image(s, "cover", {540, 960}, {1080, 1920}); }, false},
        {"under a cover that lets touches through",
         [](Scene& s, Button*) {
             make_image(s, "cover", {540, 960}, {1080, 1920})->node()->add_component<CanvasGroup>()->set_blocks_raycasts(false);
         },
         true},
        {"centre off the canvas", [](Scene&, Button* b) { b->node()->set_anchored_position(canvas_to_world({1200, 960})); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Button* b = make_button(scene.root(), "btn_Target", {540, 960});
        c.setup(scene, b);
        auto found = Monkey::reachable_controls(scene);
        // Reachable means the list holds the target and nothing else; the cover is a plain image
        // and must not be listed either.
        EXPECT_EQ(found.size() == 1 && found[0] == b, c.reachable);
        // A false result above could also come from a list of wrong entries, so the list must be
        // shown to be empty.
        if (!c.reachable) {
            EXPECT_TRUE(found.empty());
        }
    }
}

TEST_F(MonkeyTest, ASeedRepeatsItsRunAndAnotherSeedDoesNot) {
    int clicks = 0;
    host.build = [&](Scene& s) {
        make_button(s.root(), "btn_A", {300, 500})->on_click = [&] { ++clicks; };
        make_button(s.root(), "btn_B", {800, 1500})->on_click = [&] { ++clicks; };
    };
    MonkeyRun first = run("boot\nmonkey 300 5\n");
    // The counter runs on through all three runs, which is why the first run's count is copied
    // before the second starts.
    int first_clicks = clicks;
    MonkeyRun again = run("boot\nmonkey 300 5\n");
    MonkeyRun other = run("boot\nmonkey 300 6\n");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("monkey: seed 5, 300 actions"), std::string::npos);
    EXPECT_NE(first.out.find("nothing broken"), std::string::npos);
    EXPECT_EQ(first.history, again.history);
    EXPECT_NE(first.history, other.history);
    EXPECT_GT(first_clicks, 20); // most actions are taps on the two controls
    // The run's own line gave way to the lines of its actions.
    EXPECT_EQ(first.history.front(), "boot");
    EXPECT_EQ(std::count(first.history.begin(), first.history.end(), "monkey 300 5"), 0);
}

TEST_F(MonkeyTest, ABrokenRuleStopsTheRunWithAReplayThatBreaksTheSameWay) {
    int clicks = 0;
    host.build = [&](Scene& s) {
        // Zeroed on each boot, so the replay below starts from 0 and does not break at once on the
        // clicks of the first run.
        clicks = 0;
        make_button(s.root(), "btn_A", {540, 960}, {600, 600})->on_click = [&] { ++clicks; };
    };
    rules.rule = [&]() -> std::optional<std::string> {
        if (clicks >= 7)
            return "seven clicks";
        return std::nullopt;
    };
    MonkeyRun r = run("boot\nmonkey 5000 11\n");
    ASSERT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("seed 11, action "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("seven clicks"), std::string::npos);
    auto at = r.err.find("replay: ");
    ASSERT_NE(at, std::string::npos);
    // The path runs from after the 8 characters of "replay: " to the end of that line. With the
    // match at 40 and the newline at 75, it starts at 48 and is 27 characters long.
    std::string file = r.err.substr(at + 8, r.err.find('\n', at) - at - 8);

    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("# broken: seven clicks"), std::string::npos);
    EXPECT_NE(text.str().find("\nmonkey check\n"), std::string::npos);
    // It starts like a session recording: the game's seed as a command, before the first boot.
    EXPECT_NE(text.str().find("\nseed " + std::to_string(Random::instance().last_seed()) + "\nboot\n"),
              std::string::npos)
        << text.str().substr(0, 400);

    // Emptied so that the comparison below sees just the seed command of the replay. The host
    // notes that seed without reseeding, so last_seed() can still be compared with what the file
    // holds.
    host.reseeds.clear();
    MonkeyRun replay = run(text.str());
    EXPECT_EQ(host.reseeds, std::vector<std::uint64_t>{Random::instance().last_seed()});
    EXPECT_EQ(replay.code, 1);
    EXPECT_NE(replay.err.find("found: seven clicks"), std::string::npos) << replay.err;
    EXPECT_GE(clicks, 7); // a double tap may click twice in one action
}

TEST_F(MonkeyTest, ACloseButtonMustAnswerItsTapUnlessAVideoIsAwaited) {
    struct Case {
        const char* name;
        std::function<void(Button*)> wire;
        bool video;
        int code;
    } cases[] = {
        {"hides itself", [](Button* b) { b->on_click = [b] { b->node()->set_active(false); }; }, false, 0},
        {"stops taking taps", [](Button* b) { b->on_click = [b] { b->set_interactable(false); }; }, false, 0},
        {"does nothing", [](Button*) {}, false, 1},
        {"does nothing while a video is awaited", [](Button*) {}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.build = [&](Scene& s) { c.wire(make_button(s.root(), "btn_Close", {540, 960})); };
        rules.answering = {"btn_Close"};
        rules.video = c.video;
        MonkeyRun r = run("boot\nmonkey tap 540 960\n");
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code) {
            EXPECT_NE(r.err.find("btn_Close at 540.0 960.0 was not answered within 3 s"), std::string::npos) << r.err;
        }
    }
    // Other buttons may do nothing.
    rules.answering = {};
    // The same idle button as in the third case, but with no name in answering, so the tap passes.
    host.build = [](Scene& s) { make_button(s.root(), "btn_Sound", {540, 960}); };
    EXPECT_EQ(run("boot\nmonkey tap 540 960\n").code, 0);
}

TEST_F(MonkeyTest, ARestartMustFindEverySavedValue) {
    struct Case {
        const char* name;
        std::function<void(std::map<std::string, StoredValue>&)> damage;
        const char* found;
    } cases[] = {
        {"intact", nullptr, nullptr},
        {"a saved key lost", [](auto& d) { d.erase("gold"); }, "the saved key 'gold' is gone (it held 5 (int))"},
        {"a saved key changed", [](auto& d) { d["gold"] = 4; }, "the saved key 'gold' reads 4 (int), it was saved as 5 (int)"},
        {"a deleted key back", [](auto& d) { d["old"] = std::string("x"); }, "the deleted key 'old' is back with \"x\" (text)"},
        {"an unsaved key lost", [](auto& d) { d.erase("pending"); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set at each boot and never saved, so pending is in memory before the restart but not on
        // disk.
        host.build = [&](Scene&) { host.set_unsaved("pending", 1.5f); };
        // The key old is never stored or deleted by the script: absent before the restart and
        // present after it is enough to be reported as a deleted key that came back. Erasing
        // pending changes nothing on disk, where it never was; the copy to memory loses it, and
        // that must pass.
        host.damage_on_reopen = c.damage;
        MonkeyRun r = run("boot\nstore set gold int 5\nmonkey restart\n");
        EXPECT_EQ(r.code, c.found ? 1 : 0) << r.err;
        if (c.found) {
            EXPECT_NE(r.err.find(c.found), std::string::npos) << r.err;
        }
    }
}

TEST_F(MonkeyTest, AnExceptionEscapingAHandlerIsAFailure) {
    host.build = [](Scene& s) {
        make_button(s.root(), "btn_Bad", {540, 960})->on_click = [] { throw std::runtime_error("boom"); };
    };
    MonkeyRun r = run("boot\nmonkey tap 540 960\nmonkey check\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("an exception escaped game code: Uncaught exception in a click handler"), std::string::npos)
        << r.err;
    // In a random run the first action that reaches the button stops it.
    r = run("boot\nmonkey 200 3\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("boom"), std::string::npos) << r.err;
}

TEST_F(MonkeyTest, MarkersAndMalformedLines) {
    // With no marker stored, 0 passes and 1 fails; with 4 stored, 4 passes and 5 fails. Missing or
    // non-numeric arguments and a negative seed give 2, and so does a monkey line before boot.
    struct Case {
        const char* script;
        int code;
    } cases[] = {
        {"boot\nmonkey 400 2\nmonkey expect-marker 1\n", 0}, // a long run saves markers
        {"boot\nstore set monkey_marker int 4\nmonkey expect-marker 4\n", 0},
        {"boot\nstore set monkey_marker int 4\nmonkey expect-marker 5\n", 1},
        {"boot\nmonkey expect-marker 0\n", 0},
        {"boot\nmonkey expect-marker 1\n", 1},
        {"boot\nmonkey\n", 2},
        {"boot\nmonkey many\n", 2},
        {"boot\nmonkey 10 -3\n", 2},
        {"boot\nmonkey tap 1\n", 2},
        {"boot\nmonkey tap a b\n", 2},
        {"monkey 10\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        MonkeyRun r = run(c.script);
        EXPECT_EQ(r.code, c.code) << r.err;
    }
}

TEST_F(MonkeyTest, MarkersAreReportedSavedOnlyWhenTheStoreWroteThem) {
    // A full disk or a store in memory must not make the kill test expect a marker after restart.
    for (bool written : {true, false}) {
        SCOPED_TRACE(written ? "written" : "not written");
        host.save_written = written;
        MonkeyRun r = run("boot\nmonkey 400 2\n");
        EXPECT_EQ(r.code, 0) << r.err;
        // Comparing with the flag checks both ways: the expected line must be there and the other
        // must not.
        EXPECT_EQ(r.out.find("monkey: marker 1 saved") != std::string::npos, written) << r.out;
        EXPECT_EQ(r.out.find("monkey: marker 1 not saved") != std::string::npos, !written) << r.out;
    }
    host.save_written = true;
}

// With a journal, the replay holds the monkey's actions as a session recording writes them, read
// by the same runner commands, and ends with the check of the rule that broke.
class MonkeyJournalTest : public MonkeyTest {
protected:
    void SetUp() override { host.journaling = true; }

    std::string replay_of(const MonkeyRun& r) {
        // Empty when the error output names no replay, so the caller has to check for that before
        // reading the text.
        auto at = r.err.find("replay: ");
        if (at == std::string::npos)
            return {};
        std::ifstream in(r.err.substr(at + 8, r.err.find('\n', at) - at - 8));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool has_line(const std::string& text, const std::string& prefix) {
        // Matches only at the start of a line. The first line has no newline before it, so it
        // needs the separate test. The same words in the middle of a longer line do not count.
        return text.starts_with(prefix) || text.find("\n" + prefix) != std::string::npos;
    }
};

TEST_F(MonkeyJournalTest, TheReplayIsARecordingThatBreaksTheSameWay) {
    int clicks = 0;
    host.build = [&](Scene& s) {
        // Zeroed by the replay's boot too, so the final count of 7 is the replay's own.
        clicks = 0;
        make_button(s.root(), "btn_A", {540, 960}, {600, 600})->on_click = [&] { ++clicks; };
    };
    rules.rule = [&]() -> std::optional<std::string> {
        return clicks >= 7 ? std::optional<std::string>("seven clicks") : std::nullopt;
    };
    MonkeyRun r = run("store set gold int 3\nboot\nmonkey 5000 11\n");
    ASSERT_EQ(r.code, 1) << r.err;
    const std::string text = replay_of(r);
    ASSERT_FALSE(text.empty()) << r.err;
    EXPECT_TRUE(has_line(text, "store set gold int 3\nboot\n")) << "the script's own lines come first";
    // A tap is written as what the pointer did, with one frame between down and up, so the replay
    // needs no monkey command to repeat it.
    EXPECT_TRUE(has_line(text, "pointer down 540 960\nframes 1\npointer up 540 960\n")) << text;
    EXPECT_FALSE(has_line(text, "monkey tap")) << text;
    EXPECT_TRUE(text.ends_with("\nmonkey check\n"));

    MonkeyRun replay = run(text);
    EXPECT_EQ(replay.code, 1);
    EXPECT_NE(replay.err.find("found: seven clicks"), std::string::npos) << replay.err;
    EXPECT_EQ(clicks, 7) << "the replay stops exactly where the run did";
}

TEST_F(MonkeyJournalTest, AnUnansweredTapAndALostSaveAreCheckedAgainAtTheEnd) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        std::function<void(std::map<std::string, StoredValue>&)> damage;
        const char* script;
        const char* last_lines;
        const char* found;
    } cases[] = {
        {"a close button that does nothing", [](Scene& s) { make_button(s.root(), "btn_Close", {540, 960}); }, nullptr,
         "boot\nmonkey 200 4\n", "\nmonkey expect-answered 540.0 960.0\nmonkey check\n",
         "btn_Close at 540.0 960.0 was not answered within 3 s"},
        {"a restart that loses a saved key", [](Scene&) {}, [](auto& d) { d.erase("gold"); },
         "boot\nstore set gold int 5\nmonkey 400 4\n", "\nmonkey restart\nmonkey check\n",
         "the saved key 'gold' is gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.build = c.build;
        host.damage_on_reopen = c.damage;
        rules.answering = {"btn_Close"};
        MonkeyRun r = run(c.script);
        ASSERT_EQ(r.code, 1) << r.err;
        ASSERT_NE(r.err.find(c.found), std::string::npos) << r.err;
        const std::string text = replay_of(r);
        // Shows the last 300 characters on failure: a text of 500 starts at 200, one of 120 at 0.
        // Without the size test the unsigned subtraction would wrap and substr would throw.
        EXPECT_TRUE(text.ends_with(c.last_lines)) << text.substr(text.size() > 300 ? text.size() - 300 : 0);
        // build and the damage are still set, so the replay meets the same fault; run starts it
        // from an empty store.
        MonkeyRun replay = run(text);
        EXPECT_EQ(replay.code, 1);
        EXPECT_NE(replay.err.find(c.found), std::string::npos) << replay.err;
    }
}

TEST_F(MonkeyJournalTest, APassingRunLeavesItsActionsInTheHistoryAsARecording) {
    int clicks = 0;
    // Not zeroed on boot, unlike the tests above, so clicks made before a restart in the middle of
    // the run would stay in the total.
    host.build = [&](Scene& s) { make_button(s.root(), "btn_A", {540, 960}, {600, 600})->on_click = [&] { ++clicks; }; };
    MonkeyRun r = run("boot\nmonkey 300 5\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const int recorded_clicks = clicks;
    std::string script;
    for (const auto& l : r.history) {
        EXPECT_FALSE(l.starts_with("monkey")) << l;
        script += l + "\n";
    }
    // Zeroed by hand so that the count after the script is the replay's alone.
    clicks = 0;
    MonkeyRun again = run(script);
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(clicks, recorded_clicks);
    // Guards against two equal but empty runs.
    EXPECT_GT(clicks, 20);
}

} // namespace
