// The pager: swipes that turn or snap back, flicks, change_page slides, the ends, wrapping,
// taps on buttons inside the pages, and its layout fields.
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/RegisterTweenAndScrollComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/UiQueries.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PagedScrollViewTest : public ::testing::Test {
protected:
    Scene scene;
    EventSystem events{scene};
    // A 600 x 300 banner in the middle of the canvas (canvas x 240..840), three pages.
    Node* viewport = make_box(scene.root(), "BannerView", canvas_to_world({540, 960}), {600, 300});
    Node* content = make_box(viewport, "content", {0, 0}, {600, 300});
    std::vector<Node*> pages;
    Button* button = nullptr; // in the middle of the first page
    PagedScrollView* pager = nullptr;
    std::vector<int> changes;
    int clicks = 0;

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            Node* p = make_box(content, "page" + std::to_string(i), {0, 0}, {600, 300});
            p->add_component<Image>();
            pages.push_back(p);
        }
        Node* b = make_box(pages[0], "btn_Banner", {0, 0}, {200, 100});
        b->add_component<Image>();
        button = b->add_component<Button>();
        button->on_click = [this] { ++clicks; };
        pager = viewport->add_component<PagedScrollView>();
        pager->on_page_changed = [this](int p) { changes.push_back(p); };
        scene.step(kFrame); // on_start lays the pages out
    }
    ~PagedScrollViewTest() override { Time::instance().set_time_scale(1.0f); }

    void send(PointerPhase phase, float x) {
        events.inject(phase, {x, 960});
        events.process_now();
    }
    // A drag from one canvas x to another in a few moves, all within one moment.
    void swipe(float from, float to) {
        send(PointerPhase::Down, from);
        for (int i = 1; i <= 4; ++i)
            send(PointerPhase::Move, from + (to - from) * static_cast<float>(i) / 4.0f);
        send(PointerPhase::Up, to);
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            scene.step(kFrame);
    }
    void settle() { run(PagedScrollView::kSlideSeconds + 0.1f); }
    float content_x() const { return content->anchored_position().x; }
    // Pages any part of which lies inside the viewport (the rest is clipped away).
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (Node* p : pages)
            out.push_back(p->active_self() && std::abs(content_x() + p->anchored_position().x) < 600.0f);
        return out;
    }
};

TEST_F(PagedScrollViewTest, PagesLieSideBySideAndOnlyTheCurrentOneIsShown) {
    EXPECT_EQ(pager->page_count(), 3);
    EXPECT_EQ(pager->current_page(), 0);
    EXPECT_FLOAT_EQ(pager->page_width(), 600.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(pages[static_cast<std::size_t>(i)]->anchored_position().x, 600.0f * static_cast<float>(i));
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(PagedScrollViewTest, ASwipeLeftTurnsToTheNextPageWithOneNotification) {
    send(PointerPhase::Down, 700);
    send(PointerPhase::Move, 600);
    send(PointerPhase::Move, 500);
    EXPECT_TRUE(pager->is_dragging());
    EXPECT_FLOAT_EQ(content_x(), -200.0f); // with the finger, from where it pressed
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(changes.empty()); // nothing decided while the finger is down
    send(PointerPhase::Up, 500);

    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(pager->current_page(), 1);
    settle();
    EXPECT_EQ(content_x(), -600.0f);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(PagedScrollViewTest, SwipesTurnPastAFifthOfAPageElseSnapBack) {
    struct Case {
        const char* name;
        int start;
        float from, to;
        int expected;
    };
    const Case cases[] = {
        {"small drag left", 0, 700, 620, 0},   {"past a fifth left", 0, 700, 570, 1},
        {"small drag right", 1, 400, 480, 1},  {"past a fifth right", 1, 400, 530, 0},
        {"over a page and a quarter", 0, 830, 80, 2}, {"back and forth ends near", 1, 540, 545, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pager->change_page(c.start, false);
        changes.clear();
        swipe(c.from, c.to);
        settle();
        EXPECT_EQ(pager->current_page(), c.expected);
        EXPECT_EQ(content_x(), -600.0f * static_cast<float>(c.expected));
        EXPECT_EQ(changes.size(), c.start == c.expected ? 0u : 1u);
    }
}

TEST_F(PagedScrollViewTest, AFlickTurnsThePageAndASlowDragOfTheSameLengthDoesNot) {
    // 60 units (a tenth of a page) in two frames.
    events.inject(PointerPhase::Down, {700, 960});
    scene.step(kFrame);
    events.inject(PointerPhase::Move, {670, 960});
    scene.step(kFrame);
    events.inject(PointerPhase::Move, {640, 960});
    events.inject(PointerPhase::Up, {640, 960});
    scene.step(kFrame);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    settle();

    // The same 60 units over a second, and held still before letting go.
    changes.clear();
    events.inject(PointerPhase::Down, {700, 960});
    scene.step(kFrame);
    for (int i = 1; i <= 12; ++i) {
        events.inject(PointerPhase::Move, {700.0f - 5.0f * static_cast<float>(i), 960});
        run(0.08f);
    }
    run(0.2f);
    events.inject(PointerPhase::Up, {640, 960});
    scene.step(kFrame);
    settle();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(pager->current_page(), 1);
    EXPECT_EQ(content_x(), -600.0f);
}

TEST_F(PagedScrollViewTest, ChangePageSlidesOnRealTimeAndEndsExactlyOnThePage) {
    Time::instance().set_time_scale(0.0f); // a paused game still pages
    pager->change_page(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(pager->current_page(), 2);
    EXPECT_TRUE(pager->is_sliding());

    std::vector<float> xs;
    for (int i = 0; i < 18; ++i) { // 0.3 s
        scene.step(kFrame);
        xs.push_back(content_x());
    }
    for (std::size_t i = 1; i < xs.size(); ++i)
        EXPECT_LT(xs[i], xs[i - 1]) << "frame " << i;
    EXPECT_LT(xs[8], -1200.0f * 0.75f); // eased: most of the way by the middle
    EXPECT_EQ(xs.back(), -1200.0f);
    EXPECT_FALSE(pager->is_sliding());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));

    pager->change_page(2); // already there: no notification
    pager->change_page(0, false);
    EXPECT_EQ(content_x(), 0.0f);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(PagedScrollViewTest, TheEndsStopTheFingerAndClampIndexes) {
    swipe(400, 800); // right, at the first page
    EXPECT_EQ(content_x(), 0.0f);
    EXPECT_TRUE(changes.empty());

    pager->change_page(7, false);
    EXPECT_EQ(pager->current_page(), 2);
    pager->next_page(false);
    EXPECT_EQ(pager->current_page(), 2);
    send(PointerPhase::Down, 800);
    send(PointerPhase::Move, 300);
    EXPECT_EQ(content_x(), -1200.0f); // no further than the last page
    send(PointerPhase::Up, 300);
    settle();
    EXPECT_EQ(pager->current_page(), 2);

    pager->change_page(-3, false);
    EXPECT_EQ(pager->current_page(), 0);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(PagedScrollViewTest, WithWrapTheFirstPageFollowsTheLast) {
    pager->set_wrap(true);
    pager->change_page(2, false);
    changes.clear();

    pager->next_page(); // the auto-advance of a banner: forwards onto the first page
    EXPECT_EQ(changes, (std::vector<int>{0}));
    run(0.1f);
    EXPECT_LT(content_x(), -1200.0f); // still moving left, past the last page
    EXPECT_FLOAT_EQ(pages[0]->anchored_position().x, 1800.0f); // the first page waits there
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));
    settle();
    EXPECT_EQ(content_x(), 0.0f);
    EXPECT_EQ(pages[0]->anchored_position().x, 0.0f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));

    swipe(400, 600); // right at the first page: round to the last
    settle();
    EXPECT_EQ(pager->current_page(), 2);
    EXPECT_EQ(content_x(), -1200.0f);
    pager->change_page(-1, false); // indexes count round as well
    EXPECT_EQ(pager->current_page(), 2);
    pager->change_page(4, false);
    EXPECT_EQ(pager->current_page(), 1);
    EXPECT_EQ(changes, (std::vector<int>{0, 2, 1}));
}

TEST_F(PagedScrollViewTest, ButtonsInsideThePagesStillGetTaps) {
    send(PointerPhase::Down, 540);
    send(PointerPhase::Up, 540);
    EXPECT_EQ(clicks, 1);
    send(PointerPhase::Down, 540);
    send(PointerPhase::Move, 545); // a shaky tap stays a tap
    send(PointerPhase::Up, 545);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(content_x(), 0.0f);
    EXPECT_TRUE(changes.empty());

    swipe(540, 300); // a swipe that begins on the button pages and does not click
    settle();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    send(PointerPhase::Down, 540); // the button has gone with its page
    send(PointerPhase::Up, 540);
    EXPECT_EQ(clicks, 2);

    pager->change_page(0, false);
    send(PointerPhase::Down, 540);
    send(PointerPhase::Up, 540);
    EXPECT_EQ(clicks, 3);
}

TEST_F(PagedScrollViewTest, AFingerCatchesASlideWhereItIs) {
    pager->change_page(2);
    run(0.05f);
    const float caught = content_x();
    ASSERT_LT(caught, 0.0f);
    ASSERT_GT(caught, -1200.0f);
    send(PointerPhase::Down, 540);
    send(PointerPhase::Move, 560);
    EXPECT_FALSE(pager->is_sliding());
    EXPECT_FLOAT_EQ(content_x(), caught + 20.0f);
    send(PointerPhase::Up, 560);
    settle();
    EXPECT_EQ(content_x(), -600.0f * static_cast<float>(pager->current_page()));
}

TEST_F(PagedScrollViewTest, PagesComeAndGoAndARemovedPagerLeavesThemOn) {
    pages[1]->destroy();
    run(kFrame);
    pages.erase(pages.begin() + 1);
    EXPECT_EQ(pager->page_count(), 2);
    pager->refresh_layout();
    EXPECT_EQ(pages[1]->anchored_position().x, 600.0f);
    pager->change_page(1, false);
    EXPECT_EQ(content_x(), -600.0f);

    pager->destroy();
    run(kFrame);
    EXPECT_TRUE(pages[0]->active_self() && pages[1]->active_self()); // never switched off
}

TEST_F(PagedScrollViewTest, PagesOutOfViewStayActiveAndAreClippedAway) {
    ASSERT_NE(viewport->get_component<RectMask>(), nullptr) << "the viewport clips its pages";
    pager->change_page(1, false);
    for (Node* p : pages)
        EXPECT_TRUE(p->active_self()) << p->name(); // their routines keep running
    // The first page's button now lies left of the viewport (canvas x 240..840): a touch where it
    // is drawn-but-clipped misses it, though its rectangle holds the point.
    const float button_x = 540.0f - 600.0f;
    Node* b = button->node();
    EXPECT_TRUE(b->contains_world_point(canvas_to_world({button_x, 960})));
    EXPECT_EQ(hit_test(scene, {button_x, 960}), nullptr);
    send(PointerPhase::Down, button_x);
    send(PointerPhase::Up, button_x);
    EXPECT_EQ(clicks, 0);

    // Drawing: the pages are drawn inside the viewport's clip.
    FakeRenderDevice device;
    CanvasRenderer renderer;
    renderer.render_frame(scene, device, Color{});
    ASSERT_EQ(device.clips.size(), 1u);
    EXPECT_EQ(device.clips[0].local_rect, viewport->local_rect());
    EXPECT_EQ(device.clip_depth, 0);
    EXPECT_EQ(device.draws_inside_clip, 4); // three pages and the button
}

// Reads "pages" as a list of "@name" references too.
class PagerFields : public JsonFieldReader {
public:
    using JsonFieldReader::JsonFieldReader;
    Node* root = nullptr;
    std::vector<Node*> get_node_list(std::string_view key) override {
        std::vector<Node*> out;
        if (auto* v = raw(key))
            for (auto& item : *v)
                out.push_back(root->find_descendant(item.get<std::string>().substr(1)));
        return out;
    }
};

TEST(PagedScrollViewFields, LayoutFieldsAndRegistration) {
    Scene scene;
    Node* viewport = make_box(scene.root(), "BannerView", {0, 0}, {600, 300});
    Node* decoration = make_box(viewport, "frame", {0, 0}, {600, 300});
    Node* content = make_box(viewport, "content", {0, 0}, {600, 300});
    for (int i = 0; i < 3; ++i)
        make_box(content, "page" + std::to_string(i), {0, 0}, {500, 300});
    make_box(viewport, "stray", {0, 0}, {10, 10}); // not a page: a sibling of the content

    PagerFields fields(nlohmann::json{{"content", "@content"},
                                      {"pages", {"@page2", "@page0"}},
                                      {"page_width", 500},
                                      {"wrap", true},
                                      {"slide_time", 0.5}},
                       viewport);
    fields.root = viewport;
    PagedScrollView pager_fields_only; // fields are read before the component joins a node
    auto pager = std::make_unique<PagedScrollView>();
    pager->load_fields(fields);
    EXPECT_TRUE(fields.problems.empty());
    auto* p = static_cast<PagedScrollView*>(viewport->attach_component(std::move(pager), true));
    scene.step(kFrame);
    EXPECT_EQ(p->content(), content);
    EXPECT_EQ(p->pages(), (std::vector<Node*>{content->child(2), content->child(0)}));
    EXPECT_FLOAT_EQ(p->page_width(), 500.0f);
    EXPECT_TRUE(p->wrap());
    EXPECT_FLOAT_EQ(p->slide_duration(), 0.5f);
    EXPECT_EQ(content->child(0)->anchored_position().x, 500.0f);
    EXPECT_EQ(decoration->anchored_position().x, 0.0f);

    PagerFields bad(nlohmann::json{{"content", "@content"}, {"pages", {"@page1", "@stray"}}, {"page_width", -5}},
                    viewport);
    bad.root = viewport;
    pager_fields_only.load_fields(bad);
    EXPECT_EQ(bad.problems, (std::vector<std::string>{"pages: 'stray' is not a child of the content 'content'",
                                                      "page_width: must not be negative (0 or absent: the viewport's width)"}));

    register_tween_and_scroll_components();
    auto made = ComponentRegistry::create("PagedScrollView");
    EXPECT_NE(dynamic_cast<PagedScrollView*>(made.get()), nullptr);
}

TEST(PagedScrollViewFields, ContentDefaultsToTheFirstChildAndItsAbsenceIsLogged) {
    Scene scene;
    LogCapture log;
    Node* bare = make_box(scene.root(), "bare", {0, 0}, {600, 300});
    auto* empty = bare->add_component<PagedScrollView>();
    scene.step(kFrame);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "PagedScrollView on 'bare' has no content"));
    EXPECT_EQ(empty->page_count(), 0);
    empty->change_page(1); // nothing to page: nothing happens
    EXPECT_EQ(empty->current_page(), 0);

    Node* viewport = make_box(scene.root(), "v", {0, 0}, {400, 300});
    Node* content = make_box(viewport, "c", {0, 0}, {400, 300});
    make_box(content, "a", {0, 0}, {400, 300});
    make_box(content, "b", {0, 0}, {400, 300});
    auto* pager = viewport->add_component<PagedScrollView>();
    EXPECT_EQ(pager->content(), content);
    EXPECT_EQ(pager->page_count(), 2);
}

} // namespace
