// Best fit: counters and labels shrink to stay inside their box, never grow, never go below their
// minimum, and fit again when the text or the box changes. The fake device measures a text as
// half its font size per character, so the expected sizes can be worked out by hand.
#include "UiTestSupport.h"

#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;

namespace {

struct FitCase {
    const char* name;
    const char* text;
    bool best_fit;
    float expected; // the size drawn, font size 46, box 176 wide, minimum 28
};

class TextBestFitTest : public ::testing::Test {
protected:
    Scene scene;
    FakeRenderDevice device;
    CurrentDeviceScope current{device};
    CanvasRenderer renderer;

    Text* counter(Vec2 size = {176, 80}) {
        Text* t = make_box(scene.root(), "text_Gold", {0, 0}, size)->add_component<Text>();
        t->set_font_size(46);
        t->set_wrap(false);
        t->set_min_font_size(28);
        return t;
    }
    float drawn_size() {
        renderer.render_frame(scene, device, Color::black());
        for (const auto& call : device.calls)
            if (call.is_text)
                return call.text.font_size;
        ADD_FAILURE() << "no text was drawn";
        return 0;
    }
};

class TextBestFitCases : public TextBestFitTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextBestFitCases, DrawsAtTheSizeThatFits) {
    const FitCase& c = GetParam();
    Text* t = counter();
    t->set_best_fit(c.best_fit);
    t->set_text(c.text);
    EXPECT_FLOAT_EQ(drawn_size(), c.expected);
    EXPECT_FLOAT_EQ(t->font_size(), 46) << "fitting must not change the layout's size";
}

INSTANTIATE_TEST_SUITE_P(
    Counters, TextBestFitCases,
    ::testing::Values(FitCase{"Zero", "0", true, 46},                     // never grows
                      FitCase{"SixDigitsFit", "250000", true, 46},        // 138 of 176 units
                      FitCase{"NineDigitsShrink", "999999999", true, 39}, // 176 / 4.5 = 39.1
                      FitCase{"TooLongStopsAtMinimum", "1234567890123456", true, 28},
                      FitCase{"OffKeepsTheLayoutSize", "999999999", false, 46}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBestFitTest, FitsAgainWhenTheTextOrTheBoxChanges) {
    Text* t = counter();
    t->set_best_fit(true);
    t->set_text("999999999");
    EXPECT_FLOAT_EQ(drawn_size(), 39);
    t->set_text("150.25");
    EXPECT_FLOAT_EQ(drawn_size(), 46);
    t->set_text("99999999");                     // 8 characters: 176 / 4 = 44
    EXPECT_FLOAT_EQ(drawn_size(), 44);
    t->node()->set_size_delta({120, 80});        // 120 / 4 = 30
    EXPECT_FLOAT_EQ(drawn_size(), 30);
    EXPECT_FLOAT_EQ(t->drawn_font_size(), 30);
}

} // namespace
