// The script runner's language and its exit codes, over a bare scene with a fake host.
#include "engine/core/Component.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/runner/ScriptRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

using namespace engine;

namespace {

struct Label : Component {
    std::string text;
};

// A scene with a counter that a tap at its place increments, a label and a hidden node.
class FakeHost : public RunnerHost {
public:
    bool boot() override {
        m_scene = std::make_unique<Scene>();
        Node* panel = m_scene->root()->create_child("Panel");
        Node* counter = panel->create_child("text_Count");
        label = counter->add_component<Label>();
        label->text = "Count: " + std::to_string(store_ints["taps"]);
        panel->create_child("hidden")->set_active(false);
        ++boots;
        log_info("booted {}", boots);
        return true;
    }
    void shutdown() override { m_scene.reset(); }
    bool booted() const override { return m_scene != nullptr; }
    Scene* scene() override { return m_scene.get(); }
    void step_frame(double dt) override {
        m_scene->step(dt);
        ++frames;
    }
    void app_event(RunnerAppEvent e) override { app_events.push_back(e); }
    void pointer(RunnerPointer phase, Vec2 p) override {
        if (phase == RunnerPointer::Up && p.x == 540 && p.y == 960) {
            store_ints["taps"]++;
            label->text = "Count: " + std::to_string(store_ints["taps"]);
        }
    }
    Vec2 canvas_center(const Node*) override { return {540, 960}; }
    std::optional<std::string> text_of(const Node* n) override {
        if (auto* l = n->get_component_in_children<Label>())
            return l->text;
        return std::nullopt;
    }
    bool shown(const Node* n) override { return n->active_in_hierarchy(); }
    float effective_alpha(const Node*) override { return 1; }
    std::optional<StoredValue> store_get(const std::string& key) override {
        if (auto it = store_ints.find(key); it != store_ints.end())
            return it->second;
        if (auto it = store_texts.find(key); it != store_texts.end())
            return it->second;
        return std::nullopt;
    }
    void store_set(const std::string& key, const StoredValue& v) override {
        if (auto* i = std::get_if<int>(&v))
            store_ints[key] = *i;
        else if (auto* s = std::get_if<std::string>(&v))
            store_texts[key] = *s;
    }
    void store_delete(const std::string& key) override {
        store_ints.erase(key);
        store_texts.erase(key);
    }
    std::vector<std::pair<std::string, StoredValue>> store_all() override { return {}; }
    std::vector<RecordedEvent> events() override { return recorded; }
    bool screenshot(const std::filesystem::path&) override { return true; }
    std::optional<Color> pixel(Vec2) override { return Color{1, 0, 0, 1}; }
    bool add_layout(const std::filesystem::path&) override { return false; }

    std::unique_ptr<Scene> m_scene;
    Label* label = nullptr;
    std::map<std::string, int> store_ints;
    std::map<std::string, std::string> store_texts;
    std::vector<RecordedEvent> recorded;
    std::vector<RunnerAppEvent> app_events;
    int boots = 0;
    long frames = 0;
};

struct Run {
    int code;
    std::string out, err;
};

Run run(FakeHost& host, const std::string& script) {
    std::ostringstream out, err;
    ScriptRunner runner(host, out, err);
    int code = runner.run_text(script, "t.play");
    return {code, out.str(), err.str()};
}

TEST(ScriptRunnerTest, ExitCodesForGoodFailingAndMalformedScripts) {
    struct Case {
        const char* script;
        int code;
        const char* err_part;
    } cases[] = {
        {"boot\nexpect text Panel/text_Count \"Count: 0\"\n", 0, ""},
        {"# comment only\n\nboot # trailing comment\n", 0, ""},
        {"boot\nexpect text text_Count \"Count: 1\"\n", 1, "t.play:2: expectation failed"},
        {"boot\nexpect text text_Count ~ \"Count: \\d+\"\n", 0, ""},
        {"boot\nexpect text text_Count ~ \"Count\"\n", 1, "found: \"Count: 0\""},
        {"boot\nexpect text Panel/nothing \"x\"\n", 2, "names no node"},
        {"boot\njump 3\n", 2, "unknown command 'jump'"},
        {"boot\nwait soon\n", 2, "wait needs a number"},
        {"boot\nexpect text text_Count \"unterminated\n", 2, "unterminated"},
        {"boot\nclock set 2026-02-30 10:00:00\n", 2, "clock set needs"},
        {"boot\nstore set k long 5\n", 2, "kind int, float or text"},
        {"boot\nexpect shown Panel/hidden maybe\n", 2, "true|false"},
        {"boot\nexpect text text_Count ~ \"(\"\n", 2, "bad regular expression"},
        {"boot\nexpect pixel 10 10 #FF0000\n", 0, ""},
        {"boot\nexpect pixel 10 10 #00FF00\n", 1, "found: #FF0000"},
        {"boot\nexpect pixel 10 10 red\n", 2, "X Y #RRGGBB"},
        // A malformed line at the end stops the script before anything runs.
        {"boot\nexpect text text_Count \"Count: 9\"\nframes x\n", 2, "t.play:3"},
    };
    for (auto& c : cases) {
        FakeHost host;
        auto r = run(host, c.script);
        EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.script << "\n" << r.err;
    }
}

TEST(ScriptRunnerTest, WaitRunsSixtyFramesASecondAndTapReachesTheHost) {
    FakeHost host;
    auto r = run(host, "boot\nwait 1.5\nframes 3\ntap text_Count\nexpect text text_Count \"Count: 1\"\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(host.frames, 90 + 3 + 2);
}

TEST(ScriptRunnerTest, HiddenNodesResolveAndShownChecksThem) {
    FakeHost host;
    EXPECT_EQ(run(host, "boot\nexpect shown Panel/hidden false\nexpect shown Panel true\n").code, 0);
    FakeHost host2;
    auto r = run(host2, "boot\nexpect shown hidden true\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not shown"), std::string::npos);
}

TEST(ScriptRunnerTest, StoreCommandsCapturesAndRestart) {
    FakeHost host;
    auto r = run(host,
                 "boot\n"
                 "store set taps int 41\n"
                 "restart\n"
                 "expect text text_Count \"Count: 41\"\n"
                 "capture n text text_Count \"Count: (\\d+)\"\n"
                 "store set copy text \"value ${n}\"\n"
                 "expect store copy \"value 41\"\n"
                 "capture s store copy\n"
                 "expect store copy \"${s}\"\n"
                 "store delete copy\n"
                 "expect store copy absent\n"
                 "expect store taps 41\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(host.boots, 2);
}

TEST(ScriptRunnerTest, UnknownVariableIsAMalformedLine) {
    FakeHost host;
    auto r = run(host, "boot\nexpect text text_Count \"${nothing}\"\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no captured variable named 'nothing'"), std::string::npos);
}

TEST(ScriptRunnerTest, ExpectLogSeesLinesSinceBoot) {
    FakeHost host;
    EXPECT_EQ(run(host, "boot\nexpect log \"booted 1\"\n").code, 0);
    FakeHost host2;
    EXPECT_EQ(run(host2, "boot\nexpect log \"never written\"\n").code, 1);
}

TEST(ScriptRunnerTest, ExpectEventMatchesParametersByKind) {
    FakeHost host;
    host.recorded.push_back({"ad", {{"type", 1LL}, {"placement", std::string("slots adSpin")}}});
    struct Case {
        const char* line;
        int code;
    } cases[] = {
        {"expect event ad", 0},
        {"expect event ad type=1", 0},
        {"expect event ad type=01", 0}, // integers compare as numbers
        {"expect event ad placement=\"slots adSpin\"", 0},
        {"expect event ad type=1 placement=\"slots adSpin\"", 0},
        {"expect event ad type=2", 1},
        {"expect event noads", 1},
        {"expect event ad type", 2},
    };
    for (auto& c : cases) {
        auto r = run(host, std::string("boot\n") + c.line + "\n");
        EXPECT_EQ(r.code, c.code) << c.line << "\n" << r.err;
    }
}

TEST(ScriptRunnerTest, ClockCommandsMoveTheLocalClockWithoutFrames) {
    FakeHost host;
    auto r = run(host, "boot\nclock set 2026-03-01 08:00:00\nclock advance 90\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LocalClock::instance().now().to_string(), "2026-03-01 08:01:30");
    EXPECT_EQ(host.frames, 0);
    LocalClock::instance().use_system();
}

TEST(ScriptRunnerTest, AppQuitShutsTheGameDown) {
    FakeHost host;
    auto r = run(host, "boot\napp pause\napp resume\napp quit\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(host.booted());
    ASSERT_EQ(host.app_events.size(), 3u);
    EXPECT_EQ(host.app_events[2], RunnerAppEvent::Quit);
}

TEST(ScriptRunnerTest, DumpStorePrintsJson) {
    FakeHost host;
    auto r = run(host, "boot\ndump events\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("[]"), std::string::npos);
}

TEST(ScriptWordsTest, QuotesEscapesAndBackslashes) {
    std::vector<ScriptWord> words;
    ASSERT_FALSE(split_script_line(R"x(expect text a/b "say \"hi\"\nnow" ~ "\+(\d+)")x", words));
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[3].text, "say \"hi\"\nnow");
    EXPECT_EQ(words[5].text, R"x(\+(\d+))x");
    EXPECT_EQ(strip_script_comment(R"(expect log "a # b" # real comment)"), R"(expect log "a # b")");
    EXPECT_EQ(strip_script_comment("expect pixel 1 2 #FF0000 # red"), "expect pixel 1 2 #FF0000");
    EXPECT_EQ(strip_script_comment("   # only a comment"), "");
    EXPECT_EQ(strip_script_comment("wait 1 #"), "wait 1");
}

} // namespace
