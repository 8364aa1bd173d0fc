// The lucky wheel on its shipped layout: where it stops for each segment, stops that survive long
// frames, rolls that find nothing, the ticket and hour locks and the amounts on the segments.
#include "PopPanelTestSupport.h"

#include "engine/core/LocalClock.h"
#include "engine/ui/Canvas.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Wheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;
using GameConfig::MG_Wheel_RewardType;
using Save::MG_SaveManager;

namespace {

class WheelPopupTest : public PopPanelFixture {
protected:
    MG_PopPanel_Wheel* Open() {
        ui->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
        frames(20);
        auto* wheel = Panel<MG_PopPanel_Wheel>(MG_PopPanelType::WheelPanel);
        EXPECT_NE(wheel, nullptr);
        return wheel;
    }

    // The next spin lands on `index`, whatever the weights say.
    void ForceNextSpin(int index) {
        // A segment is forced when its rewardThisWhereIndex equals the number of the coming spin.
        // The others get 0, which no spin has, as the first one is number 1. The value fits one
        // spin only, so this is called again before each.
        auto& segments = manager->MG_Config->MG_Wheel_Configs;
        for (auto& s : segments)
            s.rewardThisWhereIndex = 0;
        segments[index].rewardThisWhereIndex = MG_SaveManager::WheelTotalPlayTimes() + 1;
    }

    // Frames until the wheel has paid (at most ten seconds); false when it never did.
    bool RunUntilPaid(MG_PopPanel_Wheel* wheel, int maxFrames = 600) {
        // Stepping one frame at a time returns on the frame where the wheel stops. A wheel that
        // never started also returns true at once, so a caller that must know it spun asserts
        // isRotating first.
        for (int i = 0; i < maxFrames && wheel->isRotating; ++i)
            frames(1);
        return !wheel->isRotating;
    }

    // The segment under the pointer: the one whose icon is nearest to it.
    int SegmentUnderPointer(MG_PopPanel_Wheel* wheel) {
        // Measures positions on the canvas instead of reading the rotation, which makes it a check
        // on the layout that does not depend on TargetAngle.
        const engine::Vec2 pointer = engine::canvas_center(wheel->node()->find_descendant("img_pointer"));
        int best = -1;
        // Larger than a distance on the canvas, so the first icon always replaces it. On a tie the
        // lower index stays, and without icons the result is -1.
        float bestDistance = 1e9f;
        for (std::size_t i = 0; i < wheel->img_AllIcons.size(); ++i) {
            const engine::Vec2 at = engine::canvas_center(wheel->img_AllIcons[i]->node());
            const float d = std::hypot(at.x - pointer.x, at.y - pointer.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
};

TEST(WheelTextTest, AmountsTakeAThousandsSeparatorOnlyUpToSixDigits) {
    // 1000 is the first number to get a comma and 999999 the last; 1000000 goes back to plain
    // digits.
    const std::pair<int, const char*> cases[] = {{0, "0"},           {999, "999"},       {1000, "1,000"},
                                                 {1500, "1,500"},     {250000, "250,000"}, {999999, "999,999"},
                                                 {1000000, "1000000"}};
    for (const auto& [num, text] : cases)
        EXPECT_EQ(MG_PopPanel_Wheel::GetShowNumString(num), text) << num;
}

TEST(WheelTextTest, StopAnglesAndTheWayRoundTheCircle) {
    // Twelve segments lie 30 degrees apart and the angle falls as the index rises: segment 2 is
    // 270 - 60 = 210. After segment 9 at 0 it goes round, so segment 11 is 270 - 330 = -60,
    // written as 300.
    const std::pair<int, float> stops[] = {{0, 270}, {1, 240}, {2, 210}, {3, 180}, {8, 30}, {9, 0}, {11, 300}};
    for (const auto& [index, angle] : stops)
        EXPECT_FLOAT_EQ(MG_PopPanel_Wheel::TargetAngle(index), angle) << index;

    struct Way {
        float from, to, difference;
    };
    // The result is the shorter way round, with its sign as the direction. From 350 to 10 the
    // plain difference is -340, and adding 360 gives 20; from 270 to 100 it is -170, already the
    // shorter way.
    const Way ways[] = {{350, 10, 20}, {10, 350, -20}, {359, 0, 1}, {1, 0, -1}, {0, 270, -90}, {270, 100, -170}};
    for (const Way& w : ways)
        EXPECT_FLOAT_EQ(MG_PopPanel_Wheel::WrapDifference(w.from, w.to), w.difference) << w.from << " to " << w.to;
}

TEST_F(WheelPopupTest, TheSegmentsShowTheirRewardsAndTheTickets) {
    MG_PopPanel_Wheel* wheel = Open();
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(wheel->text_AllTexts.size(), 12u);
    EXPECT_EQ(wheel->text_AllTexts[1]->text(), "x50");
    EXPECT_EQ(wheel->text_AllTexts[3]->text(), "x1,000");
    EXPECT_EQ(wheel->text_AllTexts[4]->text(), "x500") << "outside the B build the prize segment shows 500 gold";
    EXPECT_EQ(wheel->_Wheel_RewardTypes[4], MG_Wheel_RewardType::Gold);
    EXPECT_EQ(wheel->img_AllIcons[8]->sprite(), wheel->dic_type_sprite[MG_Wheel_RewardType::Gift]);
    // Without this the comparison above would also pass with both sprites null.
    EXPECT_NE(wheel->img_AllIcons[8]->sprite(), nullptr);
    EXPECT_EQ(wheel->text_wheelticket->text(), "Ticket x15");
    EXPECT_EQ(wheel->text_speedup->text(), "SPIN");
}

TEST_F(WheelPopupTest, EverySegmentStopsOnItsAngleUnderThePointerAndPaysItsKind) {
    MG_PopPanel_Wheel* wheel = Open();
    for (int index = 0; index < 12; ++index) {
        // The same click does two things: on a locked wheel it asks for the video, on an open one
        // it spins. A locked round therefore needs two clicks.
        if (wheel->isAdLock)
            wheel->OnSpinClick(); // the scripted video lifts the lock at once
        ASSERT_FALSE(wheel->isAdLock);
        ForceNextSpin(index);
        wheel->OnSpinClick();
        ASSERT_TRUE(wheel->isRotating) << index;
        ASSERT_TRUE(RunUntilPaid(wheel)) << "segment " << index << " never stopped";
        EXPECT_FLOAT_EQ(wheel->rect_wheel->local_rotation(), MG_PopPanel_Wheel::TargetAngle(index)) << index;
        EXPECT_EQ(SegmentUnderPointer(wheel), index) << "the pointer shows another segment than the one paid";
        EXPECT_EQ(wheel->img_midhandle->color().a, 1.0f) << "the winning segment stays lit";
        frames(30);
    }
    // Fifteen tickets less one for each of the twelve spins. The clicks that only lifted a lock
    // cost no ticket and are not counted as plays.
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 3);
    EXPECT_EQ(MG_SaveManager::WheelTotalPlayTimes(), 12);
}

TEST_F(WheelPopupTest, SegmentTwoStopsAtTwoHundredAndTenDegreesAndPaysAnAdDoubleScratchTicket) {
    MG_PopPanel_Wheel* wheel = Open();
    ForceNextSpin(2);
    // Goes through the button itself, where the test above calls its handler directly.
    Tap(wheel->btn_Speedup);
    ASSERT_TRUE(RunUntilPaid(wheel));
    EXPECT_FLOAT_EQ(wheel->rect_wheel->local_rotation(), 210.0f);
    EXPECT_EQ(manager->RewardType, MG_RewardType::ScratchTicket);
    EXPECT_EQ(manager->RewardPanelType, MG_RewardPanelType::AdDouble);
    EXPECT_EQ(manager->RewardNum, 1);
}

// A device stall hands the spin one long frame: in the fast turn, at the overshoot, on the way
// back. The wheel still comes to rest on its segment and pays, the segment at 0 degrees too.
TEST_F(WheelPopupTest, ALongFrameAnywhereInTheSpinStillStopsOnTheSegment) {
    struct Case {
        int index;
        int framesBefore;
        double stall;
    };
    // Each row holds the segment, the normal frames run after the click and the length in seconds
    // of the one stalled frame. Segment 9 is there several times because it stops at 0, where the
    // angle wraps.
    const Case cases[] = {{9, 5, 0.25}, {9, 37, 0.25}, {9, 42, 0.25}, {9, 46, 1.0}, {2, 5, 0.25},
                          {2, 39, 0.25}, {2, 44, 1.0},  {0, 40, 2.0},  {6, 45, 0.25}};
    MG_PopPanel_Wheel* wheel = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE("segment " + std::to_string(c.index) + ", a " + std::to_string(c.stall) + " s frame after " +
                     std::to_string(c.framesBefore) + " frames");
        if (wheel->isAdLock)
            wheel->OnSpinClick();
        ForceNextSpin(c.index);
        wheel->OnSpinClick();
        frames(c.framesBefore);
        // A normal frame is a sixtieth of a second. A step this long can carry the wheel past its
        // target in one go, so stopping must not depend on meeting the angle exactly.
        frames(1, c.stall);
        ASSERT_TRUE(RunUntilPaid(wheel));
        EXPECT_FLOAT_EQ(wheel->rect_wheel->local_rotation(), MG_PopPanel_Wheel::TargetAngle(c.index));
        frames(30);
    }
}

TEST_F(WheelPopupTest, ARollThatFindsNothingSpendsNoTicketAndLeavesTheWheelFree) {
    // Only cash segments, all of them over their cap: nothing can be chosen.
    for (auto& s : manager->MG_Config->MG_Wheel_Configs) {
        // The cap of 0 shuts out each cash segment, and the zeroed spin number keeps one from
        // being forced past that cap.
        s.rewardType = MG_Wheel_RewardType::Cash;
        s.maxCanGetValue = 0;
        s.rewardThisWhereIndex = 0;
    }
    MG_PopPanel_Wheel* wheel = Open();
    // Compared exactly at the end: a roll without a result must not turn the wheel even a little.
    const float angle = wheel->rect_wheel->local_rotation();
    Tap(wheel->btn_Speedup);
    frames(120);
    EXPECT_FALSE(wheel->isRotating);
    EXPECT_EQ(wheel->rewardIndex, -1);
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 15);
    EXPECT_EQ(MG_SaveManager::WheelTotalPlayTimes(), 0);
    EXPECT_EQ(wheel->rect_wheel->local_rotation(), angle);
    EXPECT_TRUE(Logged(MG_PopPanel_Wheel::NoRollError));
    Tap(wheel->btn_Close);
    frames(20);
    EXPECT_FALSE(IsOnStack(wheel)) << "the wheel can still be closed";
}

TEST_F(WheelPopupTest, CloseWaitsForTheWheelToStopAndNoTicketsClosesOnSpin) {
    MG_PopPanel_Wheel* wheel = Open();
    Tap(wheel->btn_Speedup);
    // Pressed while the spin is still running; the ten frames would give an accepted close time to
    // begin.
    Tap(wheel->btn_Close);
    frames(10);
    EXPECT_TRUE(IsOnStack(wheel)) << "closing is refused while the wheel turns";
    ASSERT_TRUE(RunUntilPaid(wheel));

    // Without tickets the spin button only closes the pop-up.
    ui->ClosePopPanelAsync(MG_PopPanelType::CashRewardPanel);
    frames(30);
    // Changing the stored tickets does not update the open panel, so CheckLock is called to read
    // them again. It hides the spin button, which is why the handler is called directly below
    // instead of tapping.
    MG_SaveManager::set_WheelTickets(0);
    wheel->CheckLock();
    EXPECT_FALSE(wheel->btn_Speedup->node()->active_self());
    wheel->OnSpinClick();
    frames(30);
    EXPECT_FALSE(IsOnStack(wheel));
    EXPECT_EQ(MG_SaveManager::WheelTotalPlayTimes(), 1);
}

// What the lock shows when the wheel opens, from the stored spins, lock index and lock moment.
TEST_F(WheelPopupTest, TheHourLockFollowsTheStoredLockAndTheClock) {
    struct Case {
        const char* name;
        int total;
        int index;
        const char* lockDate; // none: not stored
        bool locked;
        const char* text;
    };
    // The times fit a clock at 10:00:00. A lock from 09:50 leaves fifty minutes, shown as 49:59
    // because the first second is already taken off. A moment ahead of the clock counts as a full
    // hour, not as three. An index below the total of 3 starts a new lock, an equal one continues
    // it, and a fourth spin is free again.
    const Case cases[] = {
        {"a third spin starts the lock", 3, 0, nullptr, true, "Unlock after 00:59:59"},
        {"reopened ten minutes in", 3, 3, "2026-01-05 09:50:00", true, "Unlock after 00:49:59"},
        {"the hour is over", 3, 3, "2026-01-05 09:00:00", false, nullptr},
        {"the clock set back two hours", 3, 3, "2026-01-05 12:00:00", true, "Unlock after 00:59:59"},
        {"a damaged lock moment", 3, 3, "half past nine", false, nullptr},
        {"a fourth spin", 4, 3, "2026-01-05 09:59:00", false, nullptr},
    };
    MG_PopPanel_Wheel* wheel = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to the store, so that a text which is no date can be tried too.
        // CheckLock then reads it all again without reopening the panel.
        store().set_int(MG_SaveManager::Save_WheelTotalPlayTimes_Key, c.total);
        store().set_int(MG_SaveManager::Save_WheelLastLockTimeIndex_Key, c.index);
        if (c.lockDate)
            store().set_string(MG_SaveManager::Save_WheelLockDate_Key, c.lockDate);
        else
            store().delete_key(MG_SaveManager::Save_WheelLockDate_Key);
        wheel->CheckLock();
        EXPECT_EQ(wheel->isAdLock, c.locked);
        EXPECT_EQ(wheel->go_lock->active_self(), c.locked);
        EXPECT_EQ(wheel->go_adicon->active_self(), c.locked);
        EXPECT_EQ(wheel->text_speedup->text(), c.locked ? "SPEED UP" : "SPIN");
        // The label sits 55 to the right while the video icon shows, and has to come back to 0
        // when a later case unlocks the same panel.
        EXPECT_FLOAT_EQ(wheel->rect_speedup->local_position().x, c.locked ? 55.0f : 0.0f);
        if (c.text) {
            EXPECT_EQ(wheel->text_locktime->text(), c.text);
        }
    }
    // The last case stored 3 itself, so this shows that an unlocked fourth spin leaves the index
    // alone.
    EXPECT_EQ(MG_SaveManager::WheelLockTimeIndex(), 3);
}

TEST_F(WheelPopupTest, ALockEndingAtTheLastSecondOfTheDayChecksAgainAfterMidnight) {
    set_clock("2026-01-05 23:59:59");
    // No tickets and a last use earlier the same day, so opening does not refill them and the
    // wheel has to wait for midnight. One second is left, shown as 00:00:00 once the first second
    // is taken off.
    store().set_int(MG_SaveManager::Save_WheelTicket_Key, 0);
    store().set_string(MG_SaveManager::Save_WheelLastUseDate_Key, "2026-01-05 09:00:00");
    MG_PopPanel_Wheel* wheel = Open();
    EXPECT_FALSE(wheel->btn_Speedup->node()->active_self());
    EXPECT_TRUE(wheel->go_lock->active_self());
    EXPECT_EQ(wheel->text_locktime->text(), "Unlock after 00:00:00");
    // The countdown may end in the last moment of the old day; the check then waits another
    // second rather than counting nothing over and over.
    frames(60 * 3);
    // Three seconds have run: the last one of the old day, the extra one the check may wait and
    // one to spare.
    EXPECT_TRUE(wheel->btn_Speedup->node()->active_self()) << "the new day's tickets open the wheel";
    EXPECT_EQ(wheel->text_wheelticket->text(), "Ticket x15");
    EXPECT_FALSE(wheel->go_lock->active_self());
}

} // namespace
