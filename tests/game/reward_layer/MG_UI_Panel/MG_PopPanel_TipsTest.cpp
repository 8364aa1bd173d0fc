/*
 * Checks how the start scene's one tips line shows a message, follows the current text and hides
 * again. Messages go in through the game manager, the tests then run a set number of frames, and
 * the result is read from the line's canvas group, its text and the calls recorded in droppable.
 * Overlapping messages keep separate countdowns, and each one that ends hides the line and sends
 * true to Plinko, so the frames run between two messages decide what is visible.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Tips.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/reward_layer/MG_UI_Panel/PopupsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using VevozuVuzeve::UI::MG_PopPanel_Tips;

namespace {

// The tips line of the start scene, reached through the game manager as the game reaches it.
class TipsTest : public PopupFixture {
protected:
    // The base class has to run first, since manager is read right after it. A fatal failure here
    // keeps the test body from running, so the tests use tips unchecked.
    void SetUp() override {
        PopupFixture::SetUp();
        tips = manager ? manager->_Tips : nullptr;
        ASSERT_NE(tips, nullptr) << "the start scene's tips line is not wired to the game manager";
    }

    bool Shown() const { return tips->canvasGroup->alpha() > 0; }
    std::string Text() const { return tips->text_content->text(); }

    MG_PopPanel_Tips* tips = nullptr;
};

} // namespace

TEST_F(TipsTest, StartsHiddenAndLetsTouchesThrough) {
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(tips->canvasGroup->blocks_raycasts());
}

TEST_F(TipsTest, AMessageShowsForItsTimeInRealTimeThenResumesPlinko) {
    manager->Show_PopTipsPanel("No video ready yet", 1.0f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(tips->canvasGroup->blocks_raycasts());
    EXPECT_EQ(Text(), "No video ready yet");

    engine::Time::instance().set_time_scale(0.5f); // the countdown ignores the game's time scale
    // At sixty frames a second this is about 0.83 s, and the 12 frames below bring it to 1.03 s,
    // just past the message's second. Counted in scaled time it would be only about 0.52 s and the
    // line would still show.
    frames(50);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(droppable.empty());
    frames(12);
    engine::Time::instance().set_time_scale(1.0f);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(tips->canvasGroup->blocks_raycasts());
    EXPECT_EQ(droppable, std::vector<bool>{true});
}

TEST_F(TipsTest, AMessageWithoutTimeIsNeverVisibleAndResumesPlinkoAtOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float time : {0.0f, -2.0f, nan, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(time);
        droppable.clear();
        log.clear();
        manager->Show_PopTipsPanel("Come back tomorrow", time);
        EXPECT_FALSE(Shown()) << "hidden in the same step";
        EXPECT_EQ(droppable, std::vector<bool>{true});
        frames(3);
        EXPECT_FALSE(Shown());
        // A NaN is the one value unequal to itself, so only NaN and infinity expect the warning; 0
        // and -2 hide the line without one.
        const bool number = time == time && time != std::numeric_limits<float>::infinity();
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "is not a number of seconds"), !number);
    }
}

// The first countdown to run out hides the line, even though the second message asked for longer.
TEST_F(TipsTest, OverlappingMessagesSwitchTheTextAndTheFirstCountdownHidesTheLine) {
    manager->Show_PopTipsPanel("First", 2.0f);
    frames(60);
    manager->Show_PopTipsPanel("Second", 3.0f);
    EXPECT_EQ(Text(), "Second") << "the new message shows at once";
    EXPECT_TRUE(Shown());

    manager->str_Tips = "Edited"; // the line follows the current message every frame
    frames(1);
    EXPECT_EQ(Text(), "Edited");

    // With the 61 frames before, this makes 121, just over the first message's two seconds. The
    // second message began at frame 60 and ends near frame 240, which the last 120 frames pass.
    frames(60);
    EXPECT_FALSE(Shown()) << "two seconds after the first message";
    EXPECT_EQ(droppable, std::vector<bool>{true});

    frames(120);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(droppable, (std::vector<bool>{true, true})) << "the second countdown ends on its own";
}
