// Layout templates: the node tree, fields and references, the created-hook order, includes and
// the rejection of broken layouts with nothing left behind.
#include "TestDataRoot.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// What the created hooks saw, in the order they ran: "node:type".
std::vector<std::string> g_created;
// Counts destroyed hooks over all recorded components. The broken-layout cases expect it to stay
// 0: a component discarded before its created hook ran gets no destroyed hook either.
int g_destroyed = 0;

// Base of the components these tests register. The hooks write to the namespace globals, so a test
// can still read the order and the count when a load returned null and there is no tree to
// inspect.
struct Recorded : Component {
    virtual const char* type() const = 0;
    // The name comes from the virtual type(), so a TestRecorder on dot0 is logged as
    // "dot0:TestRecorder". An override of this hook has to call it, as TestPanel does, or that
    // component disappears from the order checks.
    void on_created() override { g_created.push_back(node()->name() + ":" + type()); }
    void on_destroyed() override { ++g_destroyed; }
};

// Reads no fields, so a layout can put it on a node purely to leave a mark in g_created.
struct TestRecorder : Recorded {
    const char* type() const override { return "TestRecorder"; }
};

struct TestLabel : Recorded {
    std::string text;
    const char* type() const override { return "TestLabel"; }
    // A label without "text" loads with an empty string and is not an error; the absent-field test
    // relies on this for its node b.
    void load_fields(FieldReader& f) override { text = f.get_string("text", ""); }
};

struct TestPanel : Recorded {
    // The -1, false and "unset" starting values differ from what the layouts below set, which lets
    // a test tell a field that was read from one that was left alone.
    int count = -1;
    float speed = -1;
    bool flag = false;
    std::string title = "unset";
    Color tint;
    Vec2 offset;
    Vec3 scale3;
    // The pointers here refer to nodes and components of the loaded tree. The panel does not own
    // them and has nothing to free.
    Node* target = nullptr;
    TestLabel* label = nullptr;
    std::vector<Node*> dots;
    std::vector<TestLabel*> labels;
    // Holds the same Sprite object that load_sprite returns, so the tests compare sprites by
    // pointer.
    const Sprite* icon = nullptr;
    std::vector<const Sprite*> faces;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strings;

    // Taken in the created hook: every field of the template must be set by then.
    std::string label_text_when_created;
    // Set in the created hook, and so proof that the tree already hangs under its final parent
    // when hooks run.
    Node* parent_when_created = nullptr;

    const char* type() const override { return "TestPanel"; }
    // Plain values pass the member itself as the fallback, so an absent key leaves the starting
    // value in place. References and lists have no fallback here: the member takes whatever the
    // reader returns, which is null for an absent "target". Each key read here also counts as
    // known; a key in the layout that nobody reads is warned about.
    void load_fields(FieldReader& f) override {
        count = f.get_int("count", count);
        speed = f.get_float("speed", speed);
        flag = f.get_bool("flag", flag);
        title = f.get_string("title", title);
        tint = f.get_color("tint", tint);
        offset = f.get_vec2("offset", offset);
        scale3 = f.get_vec3("scale3", scale3);
        target = f.get_node("target");
        // Takes "@node" and yields the TestLabel on that node. A node that exists but carries no
        // TestLabel is an error that rejects the layout. An absent key is accepted, so label may
        // stay null in this class.
        label = f.get_component<TestLabel>("label");
        dots = f.get_node_list("dots");
        labels = f.get_component_list<TestLabel>("labels");
        icon = f.get_sprite("icon");
        faces = f.get_sprite_list("faces");
        ints = f.get_int_list("ints");
        floats = f.get_float_list("floats");
        strings = f.get_string_list("strings");
    }
    // The base call comes first to keep this panel in g_created. The label's text is copied rather
    // than looked up later, because the test must see what it was at this moment, not after the
    // load has finished.
    void on_created() override {
        Recorded::on_created();
        // Many inline layouts give the panel no label, so the null case has to be handled before
        // the text is read.
        label_text_when_created = label ? label->text : "(none)";
        parent_when_created = node()->parent();
    }
};

// The same fields read by name: each member reads the layout key it is named after.
struct TestNamedPanel : TestPanel {
    const char* type() const override { return "TestNamedPanel"; }
    // Replaces TestPanel's version without calling it, so all values must come through the macros.
    // The created hook is still the inherited one.
    void load_fields(FieldReader& f) override {
        READ_FIELD(f, count);
        READ_FIELD(f, speed);
        READ_FIELD(f, flag);
        READ_FIELD(f, title);
        READ_FIELD(f, tint);
        READ_FIELD(f, offset);
        READ_FIELD(f, scale3);
        READ_FIELD(f, target);
        // Unlike READ_FIELD, an absent "label" rejects the whole layout, where TestPanel would
        // load with a null label.
        REQUIRE_FIELD(f, label);
        READ_FIELD(f, dots);
        READ_FIELD(f, labels);
        READ_FIELD(f, icon);
        READ_FIELD(f, faces);
        READ_FIELD(f, ints);
        READ_FIELD(f, floats);
        READ_FIELD(f, strings);
    }
};

// Checks its own field the way game components do.
struct TestChecker : Recorded {
    // An absent "min" counts as 0 and passes. With -1 the report call makes the loader reject the
    // layout, although load_fields itself returns normally; the name passed to it becomes the
    // field named in the message.
    const char* type() const override { return "TestChecker"; }
    void load_fields(FieldReader& f) override {
        if (f.get_int("min", 0) < 0)
            f.report("min", "must not be negative");
    }
};

// Reads a raw value the way a component with its own format might, trusting the kind.
struct TestRawReader : Recorded {
    const char* type() const override { return "TestRawReader"; }
    void load_fields(FieldReader& f) override {
        // Without the key nothing is converted. With "steps": "many" the conversion to int throws
        // nlohmann's type error out of load_fields, and the loader has to turn that into a
        // rejected layout instead of letting it escape.
        if (const nlohmann::json* v = f.raw("steps"))
            (void)v->get<int>();
    }
};

// Gives each test a fresh scene, a known set of component types and a parent node to load under.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The string is what a layout writes as "type", and the loader finds the class through it.
        // gtest runs SetUp before each test, so in one process the same names are added again and
        // again and the registry has to accept that.
        ComponentRegistry::add<TestRecorder>("TestRecorder");
        ComponentRegistry::add<TestLabel>("TestLabel");
        ComponentRegistry::add<TestPanel>("TestPanel");
        ComponentRegistry::add<TestNamedPanel>("TestNamedPanel");
        ComponentRegistry::add<TestChecker>("TestChecker");
        ComponentRegistry::add<TestRawReader>("TestRawReader");
        // These are namespace globals and outlive the fixture, so entries from an earlier test
        // would otherwise show up in this one.
        g_created.clear();
        g_destroyed = 0;
        // Layouts are loaded under a node of their own, not directly under the scene root. That
        // lets a test see that nothing was left behind by counting its children, and lets it tell
        // a given parent from the default one.
        parent = scene.root()->create_child("parent");
    }

    // Loads a layout written in the test itself. The label takes the place of the file path in log
    // lines, as in "layout layouts/Inline: node 'R'". The text must be valid JSON, since parse
    // throws before the loader is reached; syntax errors are tested through a file instead.
    Node* from_text(const char* text, const char* label = "layouts/Inline") {
        return resources().instantiate_layout(nlohmann::json::parse(text), parent, label);
    }

    // Members are destroyed in reverse order, so the scene goes first and the data root is still
    // in place while its nodes and components are torn down.
    TestDataRoot root;
    Scene scene;
    Node* parent = nullptr;
};

// The expected names and numbers mirror layouts/Panel.json in the test data. A change to that file
// has to be carried over here and to the other tests that load it.
TEST_F(LayoutTest, BuildsTheNodeTreeWithRectsAndFlags) {
    Node* panel = resources().instantiate("layouts/Panel", parent);
    // ASSERT stops the test here; with EXPECT the next line would go through a null pointer.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), parent);
    EXPECT_EQ(panel->name(), "Panel");
    ASSERT_EQ(panel->child_count(), 3u);
    EXPECT_EQ(panel->child(0)->name(), "top");
    EXPECT_EQ(panel->child(1)->name(), "dot0");
    EXPECT_EQ(panel->child(2)->name(), "dot1");
    // find_path starts below the panel and names each step, so the panel's own name is not part of
    // the path.
    EXPECT_NE(panel->find_path("top/btn_Gold/text_Gold"), nullptr);

    const RectTransform& full = panel->rect_transform();
    EXPECT_EQ(full.anchor_min, (Vec2{0, 0}));
    EXPECT_EQ(full.anchor_max, (Vec2{1, 1}));
    EXPECT_EQ(full.size_delta, (Vec2{0, 0}));

    Node* top = panel->child(0);
    const RectTransform& r = top->rect_transform();
    EXPECT_EQ(r.anchor_min, (Vec2{0, 1}));
    EXPECT_EQ(r.anchor_max, (Vec2{1, 1}));
    EXPECT_EQ(r.pivot, (Vec2{0.5f, 1}));
    EXPECT_EQ(r.size_delta, (Vec2{0, 200}));
    EXPECT_EQ(r.anchored_position, (Vec2{0, -10}));
    EXPECT_EQ(top->local_scale(), (Vec3{2, 3, 1}));
    EXPECT_FLOAT_EQ(top->local_rotation(), 45);
    EXPECT_FLOAT_EQ(top->local_position().z, 5);

    // Unset values keep the node defaults.
    const RectTransform& dot = panel->child(2)->rect_transform();
    // Compared with a freshly built RectTransform instead of written-out numbers, so the check
    // follows the defaults if they change.
    EXPECT_EQ(dot.size_delta, (RectTransform{}.size_delta));
    EXPECT_EQ(dot.pivot, (RectTransform{}.pivot));

    EXPECT_TRUE(panel->active_self());
    // An inactive node and a disabled component are separate settings, and dot0 has both. Neither
    // holds back the created hook: the hook-order test still expects "dot0:TestRecorder".
    EXPECT_FALSE(panel->child(1)->active_self());
    EXPECT_FALSE(panel->child(1)->get_component<TestRecorder>()->enabled());
    EXPECT_TRUE(panel->get_component<TestRecorder>()->enabled());
}

TEST_F(LayoutTest, FieldsReferencesListsAndSprites) {
    // Has to exist before the load, or the sprite warning checked below would go uncaught.
    LogCapture log;
    Node* panel = resources().instantiate("layouts/Panel", parent);
    ASSERT_NE(panel, nullptr);
    auto* p = panel->get_component<TestPanel>();
    ASSERT_NE(p, nullptr);

    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->title, "Dice");
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    EXPECT_FLOAT_EQ(p->tint.g, 0);
    // 128 of 255 is about 0.502 and has no exact float value, hence the tolerance.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->offset, (Vec2{10, -20}));
    EXPECT_EQ(p->scale3, (Vec3{1, 2, 3}));

    Node* btn_gold = panel->find_path("top/btn_Gold");
    Node* text_gold = btn_gold->find_child("text_Gold");
    EXPECT_EQ(p->target, btn_gold);
    EXPECT_EQ(p->label, text_gold->get_component<TestLabel>());
    // List entries keep the order of the layout, and the third one shows that a component may
    // refer to its own node.
    EXPECT_EQ(p->dots, (std::vector<Node*>{panel->child(1), panel->child(2), panel}));
    ASSERT_EQ(p->labels.size(), 2u);
    EXPECT_EQ(p->labels[0]->text, "100");
    EXPECT_EQ(p->labels[1]->text, "Title");

    const Sprite* face1 = resources().load_sprite("atlases/Dice:face1");
    ASSERT_NE(face1, nullptr);
    EXPECT_EQ(p->icon, face1);
    // The missing sprite keeps its place in the list as none and is only a warning.
    ASSERT_EQ(p->faces.size(), 3u);
    // The list has to stay at three entries: dropping the missing one would move "frame" from
    // index 2 to 1, and code that picks faces by index would show the wrong picture.
    EXPECT_EQ(p->faces[0], face1);
    EXPECT_EQ(p->faces[1], nullptr);
    EXPECT_EQ(p->faces[2]->name, "frame");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "sprite 'missing_face' not found in atlas 'atlases/Dice'"));
    // A missing sprite is treated more mildly than a missing node: "@nowhere" rejects a layout,
    // while a sprite that is not in its atlas leaves a null and the panel still loads.
    EXPECT_EQ(log.count(LogLevel::Error), 0u);

    EXPECT_EQ(p->ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(p->strings, (std::vector<std::string>{"a", "b"}));

    // A second instance is a new tree with its own references; the missing sprite is not reported again.
    log.clear();
    Node* again = resources().instantiate("layouts/Panel", parent);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, panel);
    // References are resolved anew in each tree. Had the pointers of the first load been reused,
    // target would lie in the first panel.
    EXPECT_EQ(again->get_component<TestPanel>()->target, again->find_path("top/btn_Gold"));
    // The atlas is still cached from the first load and remembers which missing names it has
    // already warned about.
    EXPECT_FALSE(log.contains("missing_face"));
}

TEST_F(LayoutTest, CreatedHooksRunDepthFirstAfterEveryFieldIsSet) {
    Node* panel = resources().instantiate("layouts/Panel", parent);
    ASSERT_NE(panel, nullptr);
    // A node's components run in the order the layout lists them, and all of them before its
    // children. After the panel's two come btn_Gold, then text_Gold with its label before its
    // recorder, then text_Title, then dot0. The nodes top and dot1 add no entry.
    EXPECT_EQ(g_created, (std::vector<std::string>{"Panel:TestRecorder", "Panel:TestPanel", "btn_Gold:TestRecorder",
                                                   "text_Gold:TestLabel", "text_Gold:TestRecorder",
                                                   "text_Title:TestLabel", "dot0:TestRecorder"}));
    auto* p = panel->get_component<TestPanel>();
    // The label lies deeper in the tree, yet its text was loaded before the panel's hook ran.
    EXPECT_EQ(p->label_text_when_created, "100");
    // The tree is attached before the hooks run, so a hook may already look upwards.
    EXPECT_EQ(p->parent_when_created, parent);
    // Covers the components on the panel's root node; the deeper ones are covered by the order
    // list above.
    for (const auto& c : panel->components())
        EXPECT_TRUE(c->created());
}

TEST_F(LayoutTest, ReferenceForms) {
    // The component sits on the root, so "@", "@." and "@R" all lead to the same node here. "@./b"
    // looks below the component's own node and finds b although it is a grandchild. The null at
    // the end is allowed and keeps its place as a null pointer.
    Node* root = from_text(R"({ "name": "R",
        "components": [ { "type": "TestPanel", "target": "@.", "dots": ["@", "@R", "@a/c", "@./b", "@c", null] } ],
        "children": [ { "name": "a", "children": [ { "name": "b", "children": [ { "name": "c" } ] } ] },
                      { "name": "c" } ] })");
    ASSERT_NE(root, nullptr);
    auto* p = root->get_component<TestPanel>();
    // find_path needs the full way a/b/c, where the reference "@a/c" may leave out b. The root's
    // direct child c must not be picked by either.
    Node* deep_c = root->find_path("a/b/c");
    EXPECT_EQ(p->target, root);
    // "@c" is the first c depth-first (the deep one), "@a/c" a descendant of a at any depth.
    EXPECT_EQ(p->dots, (std::vector<Node*>{root, root, deep_c, root->find_path("a/b"), deep_c, nullptr}));
}

TEST_F(LayoutTest, FieldsReadByTheMembersName) {
    // The keys match the member names letter for letter, since the macros look up the name they
    // are given. Renaming a member therefore changes the layout format.
    Node* root = from_text(R"({ "name": "R",
        "components": [ { "type": "TestNamedPanel", "count": 4, "speed": 1.5, "flag": true, "title": "Slots",
                          "tint": "#00FF00", "offset": [1, 2], "scale3": [3, 4, 5], "target": "@a",
                          "label": "@b", "dots": ["@a", "@b"], "labels": ["@b"], "icon": "atlases/Dice:face1",
                          "faces": ["atlases/Dice:face1"], "ints": [1, 2], "floats": [0.5], "strings": ["x"] } ],
        "children": [ { "name": "a" }, { "name": "b", "components": [ { "type": "TestLabel", "text": "B" } ] } ] })");
    ASSERT_NE(root, nullptr);
    auto* p = root->get_component<TestNamedPanel>();
    Node* a = root->find_child("a");
    Node* b = root->find_child("b");
    // 4, 1.5, true and "Slots" differ from the starting values of their members, so a macro that
    // read nothing would fail these checks.
    EXPECT_EQ(p->count, 4);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->title, "Slots");
    // "#00FF00" has no alpha digits; its middle pair FF gives green 1 and the first pair 00 gives
    // red 0.
    EXPECT_FLOAT_EQ(p->tint.g, 1);
    EXPECT_FLOAT_EQ(p->tint.r, 0);
    EXPECT_EQ(p->offset, (Vec2{1, 2}));
    EXPECT_EQ(p->scale3, (Vec3{3, 4, 5}));
    EXPECT_EQ(p->target, a);
    EXPECT_EQ(p->label, b->get_component<TestLabel>());
    EXPECT_EQ(p->dots, (std::vector<Node*>{a, b}));
    EXPECT_EQ(p->labels, (std::vector<TestLabel*>{b->get_component<TestLabel>()}));
    EXPECT_EQ(p->icon, resources().load_sprite("atlases/Dice:face1"));
    // The icon and the list entry name the same sprite and must end up as the same object, not as
    // two copies.
    EXPECT_EQ(p->faces, (std::vector<const Sprite*>{p->icon}));
    EXPECT_EQ(p->ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f}));
    EXPECT_EQ(p->strings, (std::vector<std::string>{"x"}));
}

TEST_F(LayoutTest, AbsentFieldKeepsTheMembersValueAndARequiredOneRejects) {
    // An explicit null counts as absent: count stays -1 and there is no complaint about the kind
    // of value. The label is given because TestNamedPanel requires it.
    Node* kept = from_text(R"({ "name": "R", "components": [ { "type": "TestNamedPanel", "label": "@b", "count": null } ],
        "children": [ { "name": "b", "components": [ { "type": "TestLabel" } ] } ] })");
    ASSERT_NE(kept, nullptr);
    auto* p = kept->get_component<TestNamedPanel>();
    EXPECT_EQ(p->count, -1);
    EXPECT_EQ(p->title, "unset");
    EXPECT_EQ(p->target, nullptr);

    LogCapture log;
    // The valid count does not help: one missing required field rejects the layout as a whole.
    Node* rejected = from_text(R"({ "name": "R", "components": [ { "type": "TestNamedPanel", "count": 2 } ] })");
    EXPECT_EQ(rejected, nullptr);
    EXPECT_TRUE(log.contains("field 'label': is missing; the component cannot work without it"));
}

TEST_F(LayoutTest, UnreadFieldIsAWarning) {
    LogCapture log;
    // The misspelt "cuont" costs a warning but not the layout, which still loads. "_note" draws no
    // warning, so a layout can carry a remark for its readers.
    Node* root = from_text(R"({ "name": "R", "components": [ { "type": "TestPanel", "cuont": 3, "_note": "x" } ] })");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "layout layouts/Inline: node 'R': component TestPanel: field 'cuont' is not a field of "
                             "this component"));
    EXPECT_FALSE(log.contains("_note"));
}

TEST_F(LayoutTest, NoParentMeansTheSceneRoot) {
    // Calls the loader directly because from_text passes the fixture's parent. The node must land
    // under the scene root itself, not under that parent.
    Node* top = resources().instantiate_layout(nlohmann::json::parse(R"({ "name": "Top" })"), nullptr, "inline");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parent(), scene.root());
}

TEST_F(LayoutTest, IncludeInstantiatesANestedTemplateWithOverrides) {
    Node* shop = resources().instantiate("layouts/Shop", parent);
    ASSERT_NE(shop, nullptr);
    // The entry's name replaces the root name of the included template, which is how two copies of
    // one template become slot_a and slot_b.
    ASSERT_EQ(shop->child_count(), 2u);
    Node* a = shop->child(0);
    Node* b = shop->child(1);
    EXPECT_EQ(a->name(), "slot_a");
    EXPECT_EQ(b->name(), "slot_b");

    // The entry's rect keys override, the others stay as the included template set them.
    EXPECT_EQ(a->anchored_position(), (Vec2{-100, 0}));
    // The entry sets the position alone. A loader that reset the whole rect before applying the
    // entry would lose this 200 by 300 size.
    EXPECT_EQ(a->size_delta(), (Vec2{200, 300}));
    EXPECT_EQ(b->anchored_position(), (Vec2{100, 0}));
    EXPECT_TRUE(a->active_self());
    EXPECT_FALSE(b->active_self());

    // Each instance's references resolve within itself.
    for (Node* slot : {a, b}) {
        // Both slots come from the same template, so the trace is needed to see which one failed.
        SCOPED_TRACE(slot->name());
        auto* p = slot->get_component<TestPanel>();
        ASSERT_NE(p, nullptr);
        // The template's reference leads to its own root. If names were looked up in the whole
        // shop, the second slot could end up with the first one's nodes.
        EXPECT_EQ(p->target, slot);
        EXPECT_EQ(p->label, slot->find_path("btn_Buy/text_Price")->get_component<TestLabel>());
    }
    // The including template reaches into its includes.
    auto* outer = shop->get_component<TestPanel>();
    // This works in one direction: the outer layout sees the nodes of its includes, but an
    // included template cannot refer to nodes outside itself, as the last broken-layout case
    // checks.
    EXPECT_EQ(outer->target, b->find_child("btn_Buy"));
    EXPECT_EQ(outer->dots, (std::vector<Node*>{a, b}));

    // The entry's components and children are added to the included root.
    EXPECT_EQ(b->get_component<TestLabel>()->text, "extra");
    // The template brings btn_Buy and the entry adds badge after it, giving two children. slot_a's
    // entry adds none, so its count stays at 1 and shows that one instance does not change the
    // other.
    ASSERT_EQ(b->child_count(), 2u);
    EXPECT_EQ(b->child(1)->name(), "badge");
    EXPECT_EQ(a->child_count(), 1u);

    // Shop comes first although the slots are loaded on its behalf, so hooks wait until the
    // outermost tree is complete and then run in a single pass. On slot_b the template's TestPanel
    // precedes the TestLabel added by the entry, and both precede the child's label.
    EXPECT_EQ(g_created, (std::vector<std::string>{"Shop:TestPanel", "slot_a:TestPanel", "text_Price:TestLabel",
                                                   "slot_b:TestPanel", "slot_b:TestLabel", "text_Price:TestLabel"}));
}

TEST_F(LayoutTest, MessageNamesLayoutNodePathComponentAndField) {
    LogCapture log;
    // The path in the message starts at the layout's own root, MG_MenuPanel, and leaves out the
    // node it would have been attached to.
    Node* root = from_text(R"({ "name": "MG_MenuPanel", "children": [ { "name": "top", "children": [
            { "name": "btn_Gold", "components": [ { "type": "TestPanel", "target": "@text_Gold" } ] } ] } ] })",
                           "MG_Prefabs/MG_MenuPanel");
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "layout MG_Prefabs/MG_MenuPanel: node 'MG_MenuPanel/top/btn_Gold': "
                                              "component TestPanel: field 'target': no node named 'text_Gold' in "
                                              "this layout"));
}

TEST_F(LayoutTest, BrokenLayoutsAreRejectedWithNothingLeftBehind) {
    // A case sets either file or inline_json and leaves the other null; the loop below chooses by
    // testing file.
    struct Case {
        const char* name;
        const char* file;   // a layout file, or
        const char* inline_json;
        const char* message; // a piece of the error line
    };
    // Several cases put a valid TestRecorder ahead of the broken part, so a loader that ran hooks
    // while building would leave an entry in g_created. List positions count from 0: in ["@",
    // "@gone"] the second entry is reported as 'dots[1]'. An include without a name is reported
    // under the last part of its path, "layouts/Nothing" as 'R/Nothing', while a named one appears
    // as 'R/slot'.
    const Case cases[] = {
        {"bad JSON", "layouts/BadJson", nullptr, "line 5, column 5"},
        {"missing file", "layouts/Nothing", nullptr, "no JSON file"},
        {"unknown component", nullptr, R"({ "name": "R", "components": [ { "type": "TestRecorder" }, { "type": "NoSuchThing" } ] })",
         "node 'R': unknown component type 'NoSuchThing'"},
        {"component without type", nullptr, R"({ "name": "R", "components": [ { "text": "x" } ] })",
         "component 0: needs a \"type\""},
        {"missing reference", nullptr,
         R"({ "name": "R", "components": [ { "type": "TestRecorder" } ],
              "children": [ { "name": "a", "components": [ { "type": "TestPanel", "target": "@nowhere" } ] } ] })",
         "node 'R/a': component TestPanel: field 'target': no node named 'nowhere' in this layout"},
        {"missing descendant", nullptr,
         R"({ "name": "R", "components": [ { "type": "TestPanel", "target": "@a/zz" } ], "children": [ { "name": "a" } ] })",
         "field 'target': the node 'a' has no descendant named 'zz'"},
        {"reference without @", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "target": "a" } ] })",
         "expected a node reference \"@name\""},
        {"missing reference in a list", nullptr,
         R"({ "name": "R", "components": [ { "type": "TestPanel", "dots": ["@", "@gone"] } ] })",
         "field 'dots[1]': no node named 'gone'"},
        {"node without the component", nullptr,
         R"({ "name": "R", "components": [ { "type": "TestPanel", "label": "@a" } ], "children": [ { "name": "a" } ] })",
         "field 'label': the node 'a' has no component of the field's type"},
        {"string for a number", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "count": "three" } ] })",
         "field 'count': expected a whole number, found string \"three\""},
        {"fraction for a whole number", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "count": 2.5 } ] })",
         "field 'count': expected a whole number, found number 2.5"},
        {"number for a bool", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "flag": 1 } ] })",
         "field 'flag': expected true or false"},
        {"short vector", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "offset": [1] } ] })",
         "field 'offset': expected an array of 2 numbers"},
        {"list that is no array", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "ints": 5 } ] })",
         "field 'ints': expected an array"},
        {"bad list element", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "strings": ["a", 5] } ] })",
         "field 'strings[1]': expected a string"},
        {"bad hex colour", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "tint": "#12" } ] })",
         "field 'tint': expected a colour"},
        {"colour in 0..255", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "tint": [255, 0, 0] } ] })",
         "field 'tint': colour components go from 0 to 1"},
        {"sprite without atlas", nullptr, R"({ "name": "R", "components": [ { "type": "TestPanel", "icon": "face1" } ] })",
         "field 'icon': a sprite is \"ATLAS_PATH:SPRITE_NAME\""},
        {"component's own check", nullptr, R"({ "name": "R", "components": [ { "type": "TestChecker", "min": -1 } ] })",
         "component TestChecker: field 'min': must not be negative"},
        {"component throwing on a raw value", nullptr,
         R"({ "name": "R", "components": [ { "type": "TestRawReader", "steps": "many" } ] })",
         "component TestRawReader: reading its fields failed"},
        {"root not an object", nullptr, R"([ { "name": "R" } ])", "a node entry must be a JSON object"},
        {"bad active flag", nullptr, R"({ "name": "R", "active": "yes" })", "node 'R': field 'active': expected true or false"},
        {"bad rect value", nullptr, R"({ "name": "R", "rect": { "pos": [1] } })", "field 'rect.pos': expected an array of 2"},
        {"unknown rect key", nullptr, R"({ "name": "R", "rect": { "sise": [1, 2] } })", "field 'rect': unknown key 'sise'"},
        {"unknown node key", nullptr, R"({ "name": "R", "chidren": [] })", "node 'R': unknown key 'chidren'"},
        {"children not an array", nullptr, R"({ "name": "R", "children": { "name": "a" } })",
         "field 'children': expected an array"},
        {"include of a missing layout", nullptr, R"({ "name": "R", "children": [ { "include": "layouts/Nothing" } ] })",
         "node 'R/Nothing': field 'include': cannot load the layout 'layouts/Nothing'"},
        {"include refused", nullptr, R"({ "name": "R", "children": [ { "include": "../layouts/Panel", "name": "slot" } ] })",
         "node 'R/slot': field 'include': cannot load the layout '../layouts/Panel'"},
        {"include cycle", "layouts/CycleA", nullptr,
         "the layout includes itself (layouts/CycleA -> layouts/CycleB -> layouts/CycleA)"},
        {"included template reaching out", nullptr,
         R"({ "name": "R", "children": [ { "name": "outer_only" }, { "include": "layouts/SlotReachingOut" } ] })",
         "layout layouts/SlotReachingOut (included by layouts/Inline): node 'R/SlotReachingOut': component TestPanel: "
         "field 'target': no node named 'outer_only'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_created.clear();
        g_destroyed = 0;
        // A failed load is cached and its error is not logged a second time. "layouts/Nothing"
        // serves two cases, so without this the later one could depend on the earlier.
        resources().clear_cache();
        // Created anew for each case, so a message from one layout cannot satisfy the check of the
        // next.
        LogCapture log;
        Node* result = c.file ? resources().instantiate(c.file, parent) : from_text(c.inline_json);
        EXPECT_EQ(result, nullptr);
        // The fixture's parent is shared by all cases, so a node left here would also fail the
        // cases after it.
        EXPECT_EQ(parent->child_count(), 0u) << "left attached under the parent";
        EXPECT_TRUE(g_created.empty()) << "a created hook ran";
        // Components built before the problem was found are dropped without the destroyed hook,
        // because their created hook never ran. A component can thus rely on the two hooks coming
        // in pairs.
        EXPECT_EQ(g_destroyed, 0);
        EXPECT_TRUE(log.contains(LogLevel::Error, c.message)) << "expected: " << c.message;
    }
}

TEST_F(LayoutTest, EveryProblemOfALayoutIsReportedAtOnce) {
    // Designers fix a file in one go rather than one complaint per run.
    LogCapture log;
    // Two independent faults in one component: a string for count and a reference to a node that
    // does not exist. The loader has to go on after the first to find the second.
    Node* root = from_text(R"({ "name": "R", "components": [ { "type": "TestPanel", "count": "x", "target": "@no" } ] })");
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(log.contains("field 'count'"));
    EXPECT_TRUE(log.contains("field 'target'"));
    // The closing line carries the total, here 2, and names the layout.
    EXPECT_TRUE(log.contains(LogLevel::Error, "layout layouts/Inline: rejected with 2 problems"));
}

} // namespace
