// The script runner's language and its exit codes, over a bare scene with a fake host.
#include "engine/core/Component.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Sprite.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include <map>
#include <memory>
#include <sstream>

using namespace engine;

namespace {

// Runs short scripts through a ScriptRunner over a fake host and checks the exit code, the text on
// the error stream and what reached the host. Exit code 0 means the script passed, 1 that an
// expectation failed and 2 that a line could not be carried out as written. The host builds a
// small fixed scene at boot, keeps its own store and records frames, pointers and application
// events; the places and values in the case tables come from that scene. Its store and counters
// outlive a restart while the scene does not.
struct Label : Component {
    std::string text;
};

// Images are given the sprite's address, so it must outlive the scenes; a function-local static is
// built once, on the first call, and kept to the end of the program.
const Sprite& gold_sprite() {
    static const Sprite sprite = [] {
        Sprite s;
        s.atlas = "MG_SpriteAltas/Test";
        s.name = "MG_Sprite_Gold";
        s.size = {64, 64};
        return s;
    }();
    return sprite;
}

// A scene with a counter that a tap at its place increments, a label and a hidden node.
class FakeHost : public RunnerHost {
public:
    bool boot() override {
        // Replaces the old scene on a second boot, which destroys the component that label still
        // points to; the pointer is set again a few lines down before it is used.
        m_scene = std::make_unique<Scene>();
        Node* panel = m_scene->root()->create_child("Panel");
        Node* counter = panel->create_child("text_Count");
        label = counter->add_component<Label>();
        // The text comes from the store, not from a counter in the scene, so it survives a
        // restart. On a host without taps, the [] adds the key with 0 and the label reads "Count:
        // 0".
        label->text = "Count: " + std::to_string(store_ints["taps"]);
        panel->create_child("hidden")->set_active(false);
        // Nodes for the inspecting commands: a turned sprite, a slider, a list with one row off.
        Node* icon = panel->create_child("Icon");
        // The panel stands at the canvas centre (540, 960), so this offset puts the icon at (540 +
        // 100, 960 - 200) = (640, 760), the place the position, touch and drag cases expect.
        icon->set_local_position({100, -200, 0});
        icon->set_local_rotation(30);
        icon->set_local_scale({2, 2, 1});
        icon->set_size_delta({40, 20});
        icon->add_component<Image>()->set_sprite(&gold_sprite());
        // A button a tap would click and one switched off.
        panel->create_child("btn_On")->add_component<Button>();
        panel->create_child("btn_Off")->add_component<Button>()->set_interactable(false);
        panel->create_child("Blank")->add_component<Image>();
        panel->create_child("Volume")->add_component<Slider>()->set_value(0.25f);
        Node* list = panel->create_child("List");
        list->create_child("row_1");
        // Still a child though inactive, which is why the count command finds 2 active of 3.
        list->create_child("row_2")->set_active(false);
        list->create_child("row_3");
        ++boots;
        // The first boot of a host logs "booted 1", the line the log expectations look for.
        log_info("booted {}", boots);
        return true;
    }
    void shutdown() override { m_scene.reset(); }
    bool booted() const override { return m_scene != nullptr; }
    Scene* scene() override { return m_scene.get(); }
    void step_frame(double dt) override {
        m_scene->step(dt);
        // Counted over the host's life and not reset by boot, so the two scene changes below
        // happen once per host, at frame 20 and frame 30.
        ++frames;
        frame_times.push_back(dt);
        // A pop-up appears after half a second; the list is switched off after a third of one.
        if (frames == 30)
            m_scene->root()->create_child("Popup");
        if (frames == 20)
            if (Node* panel = m_scene->root()->find_descendant("Panel"))
                panel->find_descendant("List")->set_active(false);
    }
    void app_event(RunnerAppEvent e) override { app_events.push_back(e); }
    void pointer(RunnerPointer phase, Vec2 p) override {
        pointers.push_back({phase, p});
        // Exact comparison works because the label's node sits at the canvas centre and a tap on
        // it is sent to just that place. Only the release counts, so down and up give one tap, not
        // two.
        if (phase == RunnerPointer::Up && p.x == 540 && p.y == 960) {
            store_ints["taps"]++;
            label->text = "Count: " + std::to_string(store_ints["taps"]);
        }
    }
    Vec2 canvas_center(const Node* n) override {
        Vec3 w = n->world_position();
        return world_to_canvas({w.x, w.y});
    }
    std::optional<std::string> text_of(const Node* n) override {
        if (auto* l = n->get_component_in_children<Label>())
            return l->text;
        return std::nullopt;
    }
    bool shown(const Node* n) override { return n->active_in_hierarchy(); }
    float effective_alpha(const Node*) override { return 1; }
    std::optional<StoredValue> store_get(const std::string& key) override {
        // Searched in the order int, text, float; the first map that holds the key decides the
        // kind the script sees.
        if (auto it = store_ints.find(key); it != store_ints.end())
            return it->second;
        if (auto it = store_texts.find(key); it != store_texts.end())
            return it->second;
        if (auto it = store_floats.find(key); it != store_floats.end())
            return it->second;
        return std::nullopt;
    }
    void store_set(const std::string& key, const StoredValue& v) override {
        if (auto* i = std::get_if<int>(&v))
            store_ints[key] = *i;
        else if (auto* s = std::get_if<std::string>(&v))
            store_texts[key] = *s;
        else
            store_floats[key] = std::get<float>(v);
    }
    void store_delete(const std::string& key) override {
        store_ints.erase(key);
        store_texts.erase(key);
    }
    std::vector<std::pair<std::string, StoredValue>> store_all() override { return {}; }
    std::vector<RecordedEvent> events() override { return recorded; }
    bool screenshot(const std::filesystem::path&) override { return true; }
    // Red whatever the place, so the pixel cases pass for #FF0000 and fail for #00FF00.
    std::optional<Color> pixel(Vec2) override { return Color{1, 0, 0, 1}; }
    bool add_layout(const std::filesystem::path&) override { return false; }

    std::unique_ptr<Scene> m_scene;
    // Owned by the scene and valid only until the next boot or shutdown.
    Label* label = nullptr;
    std::map<std::string, int> store_ints;
    std::map<std::string, std::string> store_texts;
    std::map<std::string, float> store_floats;
    std::vector<RecordedEvent> recorded;
    std::vector<std::pair<RunnerPointer, Vec2>> pointers;
    std::vector<double> frame_times;
    std::vector<RunnerAppEvent> app_events;
    int boots = 0;
    long frames = 0;
};

struct Run {
    int code;
    std::string out, err;
};

// Runs one script on a host the caller keeps, so the test can look at its frames, pointers and
// store afterwards. The name t.play is what the runner puts before the line number in its
// messages, as in "t.play:2:".
Run run(FakeHost& host, const std::string& script) {
    std::ostringstream out, err;
    ScriptRunner runner(host, out, err);
    int code = runner.run_text(script, "t.play");
    return {code, out.str(), err.str()};
}

TEST(ScriptRunnerTest, ExitCodesForGoodFailingAndMalformedScripts) {
    // Several cases sit right at a limit: an int takes -2147483648 but not -2147483649, and the
    // seed 18446744073709551616 is one more than 64 bits can hold. Hex digits pair up into bytes:
    // 61 5c 6e is a, backslash, n, so the value is three characters long and ^a.n$ matches it. An
    // odd digit left over, as in 6, cannot form a byte and is refused.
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
        {"boot\nstore set k long 5\n", 2, "kind int, float, text or hex"},
        // A text the reader cannot give back as written (a backslash, "${") comes as hex digits.
        {"boot\nstore set k hex 247b787d\nexpect store k ~ \"^[$][{]x[}]$\"\n", 0, ""},
        {"boot\nstore set k hex 615c6e\nexpect store k ~ \"^a.n$\"\nexpect store k text a\\n\n", 0, ""},
        {"boot\nstore set k hex \"\"\nexpect store k text \"\"\n", 0, ""},
        {"boot\nstore set k hex 6\n", 2, "odd number of digits"},
        {"boot\nstore set k hex 6g\n", 2, "holds '6g'"},
        {"boot\nexpect shown Panel/hidden maybe\n", 2, "true|false"},
        {"boot\nexpect text text_Count ~ \"(\"\n", 2, "bad regular expression"},
        {"boot\nexpect pixel 10 10 #FF0000\n", 0, ""},
        {"boot\nexpect pixel 10 10 #00FF00\n", 1, "found: #FF0000"},
        {"boot\nexpect pixel 10 10 red\n", 2, "X Y #RRGGBB"},
        // Numbers out of range are refused before anything runs, not wrapped or left to overflow.
        // The longest wait passes the check (the bad line after it is what stops the script).
        {"boot\nwait 86400\nframes x\n", 2, "t.play:3"},
        {"boot\nwait 1e12\n", 2, "wait takes 0 to 86400 seconds"},
        {"boot\nwait 1e300\n", 2, "wait takes 0 to 86400 seconds"},
        {"boot\nwait inf\n", 2, "wait takes 0 to 86400 seconds"},
        {"boot\nwait -1\n", 2, "wait takes 0 to 86400 seconds"},
        {"boot\nframes 99999999999\n", 2, "frames takes at most"},
        {"boot\nwait until text_Count shown max 1e300\n", 2, "takes 0 to 86400 seconds"},
        {"boot\nclock advance 1e300\n", 2, "clock advance takes 0 to"},
        {"boot\nclock advance -1e300\n", 2, "clock advance takes 0 to"},
        {"boot\nclock advance nan\n", 2, "clock advance needs a number"},
        {"boot\nstore set k int 99999999999\n", 2, "store set int takes -2147483648 to 2147483647"},
        {"boot\nstore set k int -2147483649\n", 2, "store set int takes"},
        {"boot\nstore set k int -2147483648\nexpect store k int -2147483648\n", 0, ""},
        {"boot\nstore set k float 1e39\n", 2, "beyond the range of a float"},
        {"boot\nhttp hold 1e300\n", 2, "http hold takes 0 to"},
        {"boot\nhttp wait 61\n", 2, "http wait takes 0 to 60"},
        {"boot\nhttp later 1\n", 2, "http needs hold, wait, replay or answer"},
        // The commands replays are made of.
        {"boot\nframe 0.0213\nframe 1\n", 0, ""},
        {"boot\nframe 0\n", 2, "above 0 and at most 1 second"},
        {"boot\nframe 1.5\n", 2, "above 0 and at most 1 second"},
        {"boot\npointer down 10 20\npointer up 10 20\n", 0, ""},
        {"boot\npointer down 10\n", 2, "pointer needs down|move|up X Y"},
        {"boot\npointer sideways 10 20\n", 2, "pointer needs down, move or up"},
        {"boot\npointer up 10 y\n", 2, "two numbers X Y"},
        {"seed 5\nboot\n", 2, "this runner cannot seed the game"},
        {"boot\nseed 5\n", 2, "seed comes before boot"},
        {"seed -1\n", 2, "seed needs a whole number"},
        {"seed 18446744073709551616\n", 2, "seed needs a whole number"},
        // A byte-order mark before the first command is skipped; one anywhere else is a typo.
        {"\xEF\xBB\xBF" "boot\nexpect text text_Count \"Count: 0\"\n", 0, ""},
        {"boot\n\xEF\xBB\xBF" "wait 1\n", 2, "unknown command"},
        // A malformed line at the end stops the script before anything runs.
        {"boot\nexpect text text_Count \"Count: 9\"\nframes x\n", 2, "t.play:3"},
    };
    for (auto& c : cases) {
        FakeHost host;
        auto r = run(host, c.script);
        EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
        // An empty err_part is found at position 0 in any text, so passing cases go through the
        // same check without a special case.
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.script << "\n" << r.err;
    }
}

// Every command of the inspecting and waiting families: what passes, what fails (exit 1) and a
// line that cannot be read (exit 2). The fake scene: Panel/Icon at canvas (640, 760), turned 30
// degrees, sprite MG_Sprite_Gold; Panel/Volume a slider at 0.25; Panel/List with rows 1 and 3
// active (switched off at frame 20); Popup created at frame 30; text_Count says "Count: 0".
TEST(ScriptRunnerTest, InspectingCommandsPassFailAndRefuseMalformedLines) {
    // The tolerance decides the near cases: 0.3 against 0.25 is off by 0.05 and passes with 0.1;
    // 641 759 is off by 1 each way and passes with 1.5. Rotations are compared round the circle,
    // so -330 and 390 both equal 30, while 32 misses by 2 with a tolerance of 1. Popup needs 30
    // frames, 0.5 s at 60 a second, so a wait with max 0.25 gives up before it appears.
    struct Case {
        const char* line;
        int code;
        const char* err_part;
    } cases[] = {
        {"expect exists Panel/Icon true", 0, ""},
        {"expect exists Panel/Nothing false", 0, ""},
        {"expect exists Panel/Nothing true", 1, "no node at that path"},
        {"expect exists Icon false", 1, "the node exists"},
        {"expect exists Icon maybe", 2, "true|false"},
        {"expect sprite Icon MG_Sprite_Gold", 0, ""},
        {"expect sprite Icon MG_Sprite_Cash", 1, "\"MG_Sprite_Gold\" of the atlas"},
        {"expect sprite Blank none", 0, ""},
        {"expect sprite Blank MG_Sprite_Gold", 1, "no sprite"},
        {"expect sprite text_Count x", 1, "no image"},
        {"expect sprite Nothing x", 2, "names no node"},
        {"expect sprite Icon", 2, "expect sprite needs PATH NAME"},
        {"expect value Volume 0.25", 0, ""},
        {"expect value Volume 0.3 0.1", 0, ""},
        {"expect value Volume 0.3", 1, "found: 0.25"},
        {"expect value Icon 0", 1, "no slider"},
        {"expect value Volume high", 2, "needs numbers"},
        {"expect position Icon 640 760", 0, ""},
        {"expect position Icon 641 759 1.5", 0, ""},
        {"expect position Icon 641 760", 1, "found: 640 760"},
        {"expect position Icon 640", 2, "PATH X Y [TOL]"},
        {"expect rotation Icon 30", 0, ""},
        {"expect rotation Icon -330", 0, ""},
        {"expect rotation Icon 390", 0, ""},
        {"expect rotation Icon 32 1", 1, "found: 30 degrees"},
        {"expect rotation Icon", 2, "PATH DEGREES [TOL]"},
        {"expect count Panel/List 2", 0, ""},
        {"expect count Panel/List 3", 1, "2 active of 3 children"},
        {"expect count Panel/List -1", 2, "whole number"},
        {"wait until Popup shown", 0, ""},
        {"wait until Popup shown max 0.25", 1, "still not shown after 0.25 s"},
        {"wait until Panel/List hidden", 0, ""},
        {"wait until Panel/Icon hidden max 0.5", 1, "still shown after 0.5 s"},
        {"wait until Popup visible", 2, "shown or hidden"},
        {"wait until Popup shown max", 2, "wait until needs"},
        {"wait until Popup shown for 3", 2, "max SECONDS"},
        {"expect no log \"never written\"", 0, ""},
        {"expect no log \"boot(ed)? \\d\"", 1, "found: \"booted 1\""},
        {"expect no log \"(\"", 2, "bad regular expression"},
        {"expect no event x", 2, "expect no needs log"},
        {"expect frobnicated Icon", 2, "expect needs text, shown, exists"},
        {"dump tree extra", 2, "takes no more words"},
    };
    for (auto& c : cases) {
        FakeHost host;
        auto r = run(host, std::string("boot\n") + c.line + "\n");
        EXPECT_EQ(r.code, c.code) << c.line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.line << "\n" << r.err;
    }
}

TEST(ScriptRunnerTest, TouchesAndDragsOnNamedNodesLandOnTheirCentres) {
    struct Case {
        const char* line;
        int code;
        // For a drag this is the whole gesture: down at the start, the moves, up at the last
        // point. With steps 2 from (540, 960) to (640, 760) each move covers (50, -100), giving
        // (590, 860) and then (640, 760). Steps 1 makes one move for each point listed after
        // through. A refused line must send nothing, not even the down, so its list is empty.
        std::vector<std::pair<RunnerPointer, Vec2>> pointers;
    } cases[] = {
        {"touch down Icon", 0, {{RunnerPointer::Down, {640, 760}}}},
        {"touch move 10 20", 0, {{RunnerPointer::Move, {10, 20}}}},
        {"touch up Panel/Icon", 0, {{RunnerPointer::Up, {640, 760}}}},
        {"drag text_Count to Icon steps 2", 0,
         {{RunnerPointer::Down, {540, 960}}, {RunnerPointer::Move, {590, 860}}, {RunnerPointer::Move, {640, 760}},
          {RunnerPointer::Up, {640, 760}}}},
        {"drag Icon through 640 800 700 800 steps 1", 0,
         {{RunnerPointer::Down, {640, 760}}, {RunnerPointer::Move, {640, 800}}, {RunnerPointer::Move, {700, 800}},
          {RunnerPointer::Up, {700, 800}}}},
        {"touch down Nothing", 2, {}},
        {"drag Icon to Nothing", 2, {}},
        {"touch down 10", 2, {}},
        {"touch down 10 y", 2, {}},
        {"touch sideways Icon", 2, {}},
        {"drag Icon", 2, {}},
        {"drag Icon to", 2, {}},
        {"drag Icon to A B", 2, {}},
        {"drag Icon through 10", 2, {}},
        {"drag Icon through 10 x", 2, {}},
        {"drag Icon along 10 20", 2, {}},
        {"drag Icon to text_Count steps 0", 2, {}},
    };
    for (auto& c : cases) {
        FakeHost host;
        auto r = run(host, std::string("boot\n") + c.line + "\n");
        EXPECT_EQ(r.code, c.code) << c.line << "\n" << r.err;
        // ASSERT rather than EXPECT: the loop below indexes both lists by the expected size and
        // would read past a shorter one.
        ASSERT_EQ(host.pointers.size(), c.pointers.size()) << c.line;
        for (std::size_t i = 0; i < c.pointers.size(); ++i) {
            EXPECT_EQ(host.pointers[i].first, c.pointers[i].first) << c.line << " #" << i;
            EXPECT_NEAR(host.pointers[i].second.x, c.pointers[i].second.x, 1e-3) << c.line << " #" << i;
            EXPECT_NEAR(host.pointers[i].second.y, c.pointers[i].second.y, 1e-3) << c.line << " #" << i;
        }
    }
}

TEST(ScriptRunnerTest, StoreExpectationsCheckTheStoredKind) {
    // Without a kind, the way the value is written decides it: bare 15 is an int, quoted "15" a
    // text, 2.5 a float and a bare word a text. So n accepts 15 and refuses "15", while s does the
    // reverse. A pattern looks at the value as text whatever its kind, and may match a part of it:
    // 5 is found in 15 but ^5 is not. An absent key matches no pattern, not even .*.
    struct Case {
        const char* line;
        int code;
        const char* err_part;
    } cases[] = {
        {"expect store n 15", 0, ""},
        {"expect store n int 15", 0, ""},
        {"expect store n \"15\"", 1, "15 (int)"},
        {"expect store n text 15", 1, "15 (int)"},
        {"expect store n float 15", 1, "15 (int)"},
        {"expect store s \"15\"", 0, ""},
        {"expect store s text \"15\"", 0, ""},
        {"expect store s 15", 1, "\"15\" (text)"},
        {"expect store s int 15", 1, "\"15\" (text)"},
        {"expect store w word", 0, ""},
        {"expect store f 2.5", 0, ""},
        {"expect store f float 2.5", 0, ""},
        {"expect store f int 2", 1, "2.5 (float)"},
        {"expect store n ~ \"^1[0-9]$\"", 0, ""},
        {"expect store s ~ \"5\"", 0, ""},
        {"expect store f ~ \"^2\\.5$\"", 0, ""},
        {"expect store s ~ \"^5\"", 1, "\"15\" (text)"},
        {"expect store none ~ \".*\"", 1, "absent"},
        {"expect store none absent", 0, ""},
        {"expect store n absent", 1, "15 (int)"},
        {"expect store n int fifteen", 2, "whole number"},
        {"expect store n float x", 2, "needs a number"},
        {"expect store n long 15", 2, "the kind int, float or text"},
        {"expect store n ~ \"(\"", 2, "bad regular expression"},
        {"expect store n", 2, "expect store needs"},
    };
    for (auto& c : cases) {
        FakeHost host;
        auto r = run(host, std::string("boot\nstore set n int 15\nstore set s text \"15\"\nstore set w text word\n"
                                       "store set f float 2.5\n") +
                               c.line + "\n");
        EXPECT_EQ(r.code, c.code) << c.line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.line << "\n" << r.err;
    }
}

TEST(ScriptRunnerTest, DumpTreeShowsSpritePositionScaleRotationSizeAlphaAndButtons) {
    FakeHost host;
    auto r = run(host, "boot\ndump tree\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    // The pointers lead into j, which must stay alive and unchanged while they are used. Of nodes
    // that share a name the last one visited is kept.
    std::map<std::string, const nlohmann::json*> nodes;
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& n) {
        nodes[n.value("name", "")] = &n;
        if (n.contains("children"))
            for (auto& c : n.at("children"))
                collect(c);
    };
    collect(j);
    // Checked first because [] would add a null pointer for a missing name, and the next line
    // would follow it.
    ASSERT_TRUE(nodes.count("Icon")) << r.out;
    const nlohmann::json& icon = *nodes["Icon"];
    EXPECT_EQ(icon["sprite"], "MG_Sprite_Gold");
    EXPECT_NEAR(icon["position"][0].get<double>(), 640, 1e-3);
    EXPECT_NEAR(icon["position"][1].get<double>(), 760, 1e-3);
    EXPECT_NEAR(icon["scale"][0].get<double>(), 2, 1e-3);
    EXPECT_NEAR(icon["rotation"].get<double>(), 30, 1e-3);
    EXPECT_NEAR(icon["color_alpha"].get<double>(), 1, 1e-3);
    // The size on screen: the rectangle times the scale, so a 40 x 20 node at scale 2 is 80 x 40.
    EXPECT_NEAR(icon["size"][0].get<double>(), 80, 1e-3);
    EXPECT_NEAR(icon["size"][1].get<double>(), 40, 1e-3);
    EXPECT_FALSE(icon.contains("button"));
    // "button" says whether a tap would click it.
    ASSERT_TRUE(nodes.count("btn_On") && nodes.count("btn_Off")) << r.out;
    EXPECT_EQ((*nodes["btn_On"])["button"], true);
    EXPECT_EQ((*nodes["btn_Off"])["button"], false);
}

TEST(ScriptRunnerTest, FrameRunsOneFrameOfItsLengthAndPointerRunsNone) {
    FakeHost host;
    auto r = run(host, "boot\nframe 0.25\npointer down 10 20\npointer up 10 20\nframe 0.0213\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(host.frames, 2);
    EXPECT_EQ(host.pointers.size(), 2u);
    // The lengths arrive as written, neither rounded to 1/60 nor split; script and test read the
    // same decimals, so exact comparison holds.
    EXPECT_EQ(host.frame_times, (std::vector<double>{0.25, 0.0213}));
}

TEST(ScriptRunnerTest, WaitRunsSixtyFramesASecondAndTapReachesTheHost) {
    FakeHost host;
    auto r = run(host, "boot\nwait 1.5\nframes 3\ntap text_Count\nexpect text text_Count \"Count: 1\"\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // 1.5 s at 60 frames a second is 90, then 3 from the frames line and 2 that the tap runs
    // itself.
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
    // The store belongs to the host and outlives the restart, so the second boot writes 41 into
    // the label. The capture keeps the part in brackets, 41, not the whole match, and ${n} is
    // replaced before the line is carried out, giving "value 41". With no pattern, capture takes
    // the stored value whole.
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
    // The line is logged inside the host's boot, so the runner must be collecting before it calls
    // that.
    EXPECT_EQ(run(host, "boot\nexpect log \"booted 1\"\n").code, 0);
    FakeHost host2;
    EXPECT_EQ(run(host2, "boot\nexpect log \"never written\"\n").code, 1);
}

TEST(ScriptRunnerTest, ExpectEventMatchesParametersByKind) {
    FakeHost host;
    // Recorded before the script starts; boot does not clear it, so one host serves all the cases
    // below. The type is an integer and the placement a text, so type=01 equals 1 as a number,
    // while a placement with a space in it has to be quoted.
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
    // 08:00:00 plus 90 seconds is 08:01:30.
    EXPECT_EQ(LocalClock::instance().now().to_string(), "2026-03-01 08:01:30");
    EXPECT_EQ(host.frames, 0);
    // The clock is shared by the whole test program, so it goes back to system time for the tests
    // that follow.
    LocalClock::instance().use_system();
}

TEST(ScriptRunnerTest, AppQuitShutsTheGameDown) {
    FakeHost host;
    auto r = run(host, "boot\napp pause\napp resume\napp quit\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // The fake's app_event only records, so the scene can be gone only because the runner also
    // called shutdown on quit.
    EXPECT_FALSE(host.booted());
    ASSERT_EQ(host.app_events.size(), 3u);
    EXPECT_EQ(host.app_events[2], RunnerAppEvent::Quit);
}

TEST(ScriptRunnerTest, DumpStorePrintsJson) {
    FakeHost host;
    auto r = run(host, "boot\ndump events\n");
    EXPECT_EQ(r.code, 0);
    // The host recorded no events, and an empty list is still printed as valid JSON.
    EXPECT_NE(r.out.find("[]"), std::string::npos);
}

TEST(ScriptWordsTest, QuotesEscapesAndBackslashes) {
    std::vector<ScriptWord> words;
    // The result is false when the line was split without an error. The six words are expect,
    // text, a/b, the quoted text, ~ and the quoted pattern.
    ASSERT_FALSE(split_script_line(R"x(expect text a/b "say \"hi\"\nnow" ~ "\+(\d+)")x", words));
    ASSERT_EQ(words.size(), 6u);
    // Inside quotes \" and \n are turned into a quote and a newline, while the backslashes of \+
    // and \d stay, so the pattern reaches the regular expression whole.
    EXPECT_EQ(words[3].text, "say \"hi\"\nnow");
    EXPECT_EQ(words[5].text, R"x(\+(\d+))x");
    // A # inside quotes is text, not a comment; the one after the closing quote is cut together
    // with the space before it.
    EXPECT_EQ(strip_script_comment(R"(expect log "a # b" # real comment)"), R"(expect log "a # b")");
    // Here the first # is followed directly by the colour's digits and stays; the second is
    // followed by a space and starts the comment. In the last case below the # ends the line, and
    // that counts as a comment too.
    EXPECT_EQ(strip_script_comment("expect pixel 1 2 #FF0000 # red"), "expect pixel 1 2 #FF0000");
    EXPECT_EQ(strip_script_comment("   # only a comment"), "");
    EXPECT_EQ(strip_script_comment("wait 1 #"), "wait 1");
}

} // namespace
