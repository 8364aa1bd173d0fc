/*
 * Steps three slot reels by hand with chosen frame times and checks how they scroll, settle and
 * stop, then checks how the stop offsets are chosen. A spin begins with Start and goes on with
 * Step until that returns true; the fixture's run method does this and notes the phase of each
 * reel after each step, so tests can compare frame counts as well as final texture offsets. The
 * picker tests draw from the engine's shared random source, either many times to see which results
 * occur or from a repeated seed to replay the same draws.
 */
#include "reward_layer/MG_UI_Other/MG_SlotReels.h"
#include "reward_layer/MG_UI_Other/MG_SlotsReelTable.h"

#include "support/GameFixture.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

using VevozuVuzeve::GameConfig::MG_Slots_RewardType;
using VevozuVuzeve::UI::MG_SlotReels;
using VevozuVuzeve::UI::MG_SlotsReelTable;
using Phase = MG_SlotReels::Phase;

namespace {

constexpr float Frame60 = 1.0f / 60.0f;

// What one reel did over a whole spin, frame by frame.
struct ReelTrace {
    // Phases are read after Step, so the frame after this one is the one in which the reel left
    // its scroll. It stays -1 if the reel never scrolled.
    int lastSpinningFrame = -1;  // the last Step in which the reel still scrolled
    int stoppedFrame = -1;       // the Step in which it came to rest
    int overshootFrames = 0;
    int returnFrames = 0;
    // Starts at zero, so a position short of the stop does not count.
    float peakBeyondStop = 0;
};

class MG_SlotReelsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (int r = 0; r < 3; ++r)
            images[r] = scene.root()->create_child("reel" + std::to_string(r))->add_component<engine::Image>();
        // A known starting offset, from which the scrolling test works out where the strip must
        // be.
        for (auto* image : images)
            image->set_texture_offset({0, 0.94f});
    }

    // Steps until every reel rests (or a safety bound), with `dtOf(frame)` as each frame's time.
    template <typename Dt>
    std::array<ReelTrace, 3> run(Dt dtOf, int maxFrames = 2000) {
        std::array<ReelTrace, 3> traces;
        // Frames count from 1, so at sixty frames a second the step numbered 60 completes the
        // first second.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            const bool done = reels.Step(dtOf(frame));
            for (int r = 0; r < 3; ++r) {
                ReelTrace& t = traces[r];
                switch (reels.ReelPhase(r)) {
                case Phase::Spinning: t.lastSpinningFrame = frame; break;
                case Phase::Overshoot: ++t.overshootFrames; break;
                case Phase::Return: ++t.returnFrames; break;
                case Phase::Stopped:
                    // Keeps the first frame at rest. An early reel goes on reading as stopped
                    // while the later ones still turn.
                    if (t.stoppedFrame < 0)
                        t.stoppedFrame = frame;
                    break;
                }
                // A plain difference is enough for these stops, since none lies close to the wrap
                // at 1: the highest peak is 0.56 + 0.0225 = 0.5825.
                if (reels.ReelPhase(r) != Phase::Spinning && reels.ReelPhase(r) != Phase::Stopped)
                    t.peakBeyondStop = std::max(t.peakBeyondStop, reels.ReelOffset(r) - reels.ReelStop(r));
            }
            if (done)
                return traces;
        }
        // Records a failure without leaving the test, so the caller still gets traces, in which a
        // stoppedFrame may be -1.
        ADD_FAILURE() << "the reels did not stop within " << maxFrames << " frames";
        return traces;
    }

    std::array<engine::Image*, 3> images{};
    MG_SlotReels reels;
    const std::array<float, 3> stops{0.19f, 0.56f, 0.065f};
};

TEST_F(MG_SlotReelsTest, AtSixtyFramesASecondTheReelsStopOneAfterAnotherWithTheSameSettle) {
    reels.Start(images, stops, 0.0f);
    const auto traces = run([](int) { return Frame60; });

    // The reels leave their scroll after 1.0, 1.5 and 2.0 s; each then overshoots by a quarter
    // symbol over ten frames and comes back in five.
    const int leavesScrollAt[3] = {60, 90, 120};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE("reel " + std::to_string(r));
        // The first reel scrolls for 1.0 s, so frame 59 is its last scrolling one and 59 + 1 = 60.
        EXPECT_EQ(traces[r].lastSpinningFrame + 1, leavesScrollAt[r]);
        EXPECT_NEAR(traces[r].peakBeyondStop, 0.0225f, 1e-5f);
        // The overshoot's tenth frame already turns back; the return's fifth frame comes to rest.
        EXPECT_EQ(traces[r].overshootFrames, 9);
        EXPECT_EQ(traces[r].returnFrames, 5);
        // For the first reel, frames 60 to 68 overshoot, 69 to 73 return and 74 is the first at
        // rest: 74 - 59 = 15.
        EXPECT_EQ(traces[r].stoppedFrame - traces[r].lastSpinningFrame, 15);
        // Compared exactly, without a tolerance: the reel has to take the stop value itself, not a
        // sum of small moves that lands near it.
        EXPECT_EQ(images[r]->texture_offset().y, stops[r]) << "a reel must end exactly on its stop";
        EXPECT_EQ(reels.ReelOffset(r), stops[r]);
    }
    EXPECT_TRUE(reels.AllStopped());
    EXPECT_TRUE(reels.Step(Frame60)) << "a finished spin stays finished";
    EXPECT_EQ(images[2]->texture_offset().y, stops[2]);
}

TEST_F(MG_SlotReelsTest, WhileSpinningAReelScrollsTwoPointSixStripsASecondAndKeepsTheHorizontalOffset) {
    reels.Start(images, stops, 0.25f);
    // Six frames are 0.1 s, well before the first reel leaves its scroll at 1.0 s, so the same
    // offset is expected of all three.
    for (int i = 0; i < 6; ++i)
        reels.Step(Frame60);
    // 0.94 + 2.6 * 0.1 s wraps to 0.2 of the strip.
    for (auto* image : images) {
        // The vertical offset is added up frame by frame and needs a tolerance; the horizontal one
        // is handed through and must match exactly.
        EXPECT_NEAR(image->texture_offset().y, 0.2f, 1e-4f);
        EXPECT_EQ(image->texture_offset().x, 0.25f);
    }
}

TEST_F(MG_SlotReelsTest, ALongOrBrokenFrameStillEndsEveryReelExactlyOnItsStop) {
    struct Case {
        const char* name;
        float longFrame;
    };
    const Case cases[] = {
        {"a quarter second", 0.25f},
        {"a three second stall", 3.0f},
        {"a negative time", -1.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"infinity", std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same object is started again for each case, so Start must clear whatever the spin
        // before left behind.
        reels.Start(images, stops, 0.0f);
        // At frame 20 all three reels still scroll, so the odd time hits the scroll and not the
        // settle.
        const auto traces = run([&](int frame) { return frame == 20 ? c.longFrame : Frame60; });
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(images[r]->texture_offset().y, stops[r]);
            // A long frame may cut the scroll short but must not swallow the settle. With the
            // three second stall the reels last scroll in frame 19 and rest in frame 34, still 15
            // frames later and with the full overshoot.
            EXPECT_NEAR(traces[r].peakBeyondStop, 0.0225f, 1e-5f) << "reel " << r;
            EXPECT_EQ(traces[r].stoppedFrame - traces[r].lastSpinningFrame, 15) << "reel " << r;
        }
    }
}

TEST_F(MG_SlotReelsTest, AStallSendsEveryReelIntoItsSettleTogether) {
    reels.Start(images, stops, 0.0f);
    // Three seconds exceed the longest scroll of 2.0 s, so frame 3 ends all three scrolls at once
    // and the usual half second between the reels is gone.
    const auto traces = run([](int frame) { return frame == 3 ? 3.0f : Frame60; });
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(traces[r].lastSpinningFrame, 2) << "reel " << r;
}

TEST_F(MG_SlotReelsTest, AMissingReelImageIsLoggedAndTheSpinStillEnds) {
    images[1] = nullptr;
    // The last argument is the name that appears in the error text.
    reels.Start(images, stops, 0.0f, "MG_GamePanel_Slots");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Spin MG_GamePanel_Slots Error : a reel image is missing"));
    // The empty middle reel must still pass through its phases, or the run would reach its frame
    // limit and record a failure.
    run([](int) { return Frame60; });
    EXPECT_TRUE(reels.AllStopped());
    EXPECT_EQ(images[0]->texture_offset().y, stops[0]);
    EXPECT_EQ(images[2]->texture_offset().y, stops[2]);
}

TEST_F(MG_SlotReelsTest, ReelsThatWereNeverStartedDoNotReportAStop) {
    // An unstarted set of reels must not return true, which callers take as the end of a spin.
    EXPECT_FALSE(reels.Step(Frame60));
    EXPECT_FALSE(reels.AllStopped());
}

TEST_F(MG_SlotReelsTest, TheRestPictureShowsOneSymbolOnEveryReel) {
    MG_SlotReels::ShowAll(images, 0.948f, 0.0f);
    for (auto* image : images)
        EXPECT_EQ(image->texture_offset().y, 0.948f);
}

// The stop pickers draw from the engine's random source; many seeded draws show their rules.
class MG_SlotStopPickerTest : public GameFixture {};

TEST_F(MG_SlotStopPickerTest, ALosingSpinNeverShowsThreeEqualButEverySymbolAndPairsCanShow) {
    const auto offsets = MG_SlotsReelTable::Offsets();
    const std::vector<float> eight(offsets.begin(), offsets.end());
    const std::vector<float> ten{0.848f, 0.748f, 0.648f, 0.548f, 0.448f, 0.348f, 0.248f, 0.148f, 0.048f, 0.948f};
    // Two table sizes show that the picker goes by the length of the table it is given.
    for (const auto* table : {&eight, &ten}) {
        SCOPED_TRACE(std::to_string(table->size()) + " symbols");
        std::array<std::set<float>, 3> seen;
        int pairs = 0;
        for (int draw = 0; draw < 20000; ++draw) {
            const auto s = MG_SlotReels::PickLossStops(*table);
            // Exact comparison of floats is sound here, because equal stops are copies of the same
            // table entry.
            ASSERT_FALSE(s[0] == s[1] && s[1] == s[2]) << "three equal on draw " << draw;
            for (int r = 0; r < 3; ++r)
                seen[r].insert(s[r]);
            // Counts the outer two reels as a pair as well, not just neighbours.
            pairs += (s[0] == s[1] || s[1] == s[2] || s[0] == s[2]) ? 1 : 0;
        }
        // Equal sets mean two things: no reel shows an offset from outside the table, and none of
        // the entries is left out on any reel.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(seen[r], std::set<float>(table->begin(), table->end())) << "reel " << r;
        EXPECT_GT(pairs, 0) << "two equal symbols may show on a loss";
    }
}

TEST_F(MG_SlotStopPickerTest, LossStopsIndexTheTableInItsOwnOrder) {
    // An unsorted table: the reels take the offsets at the drawn positions, left, middle, right.
    const std::vector<float> table{0.9f, 0.1f, 0.5f, 0.3f};
    engine::random().seed(11);
    std::vector<std::array<float, 3>> picked;
    for (int k = 0; k < 50; ++k)
        picked.push_back(MG_SlotReels::PickLossStops(table));

    // The same seed replays the same numbers, so the loop below can work out by hand what the
    // picker must have returned.
    engine::random().seed(11);
    auto& rng = engine::random();
    for (int k = 0; k < 50; ++k) {
        // The order of draws is part of the check: left, middle, then right. The upper bound 4 is
        // exclusive, as the table ends at index 3.
        const int i = rng.rand_int(0, 4), n = rng.rand_int(0, 4);
        int j = rng.rand_int(0, 4);
        // Three equal draws repeat the right reel alone. If all came out as 2, left and middle
        // stay at 2 and the right is drawn until it differs. A picker that redrew all three would
        // use up other numbers and go out of step with this replay.
        while (i == n && j == i)
            j = rng.rand_int(0, 4);
        EXPECT_EQ(picked[k], (std::array<float, 3>{table[i], table[n], table[j]})) << "draw " << k;
    }
}

TEST_F(MG_SlotStopPickerTest, ANearMissShowsTwoSevensAndAnotherSymbolOnTheRight) {
    const auto offsets = MG_SlotsReelTable::Offsets();
    std::set<float> rights;
    for (int draw = 0; draw < 5000; ++draw) {
        const auto s = MG_SlotReels::PickNearMissStops(offsets, MG_SlotsReelTable::SevenOffset);
        ASSERT_EQ(s[0], 0.94f);
        ASSERT_EQ(s[1], 0.94f);
        ASSERT_NE(s[2], 0.94f);
        rights.insert(s[2]);
    }
    // Eight offsets less the one of the seven leave 7.
    EXPECT_EQ(rights.size(), 7u) << "every other symbol can show on the right";
}

TEST_F(MG_SlotStopPickerTest, EachRolledKindStopsOnItsSymbolAndKindsWithoutOneAreLogged) {
    const std::map<MG_Slots_RewardType, float> threeOf{
        {MG_Slots_RewardType::Gold, 0.69f},    {MG_Slots_RewardType::Diamond, 0.44f},
        {MG_Slots_RewardType::Cash, 0.19f},    {MG_Slots_RewardType::Gift, 0.065f},
        {MG_Slots_RewardType::Cherry, 0.56f},  {MG_Slots_RewardType::Orange, 0.31f},
        {MG_Slots_RewardType::Watermalen, 0.82f}, {MG_Slots_RewardType::SSS, 0.94f},
    };
    for (const auto& [kind, offset] : threeOf) {
        const auto stops = MG_SlotsReelTable::StopsFor(kind);
        ASSERT_TRUE(stops) << static_cast<int>(kind);
        EXPECT_EQ(*stops, (std::array<float, 3>{offset, offset, offset})) << static_cast<int>(kind);
    }
    // A loss is drawn at random, so the rule that the three are not all equal is tested instead of
    // fixed offsets.
    const auto loss = MG_SlotsReelTable::StopsFor(MG_Slots_RewardType::Null);
    ASSERT_TRUE(loss);
    EXPECT_FALSE((*loss)[0] == (*loss)[1] && (*loss)[1] == (*loss)[2]);
    const auto nearMiss = MG_SlotsReelTable::StopsFor(MG_Slots_RewardType::SS_Other);
    ASSERT_TRUE(nearMiss);
    EXPECT_EQ((*nearMiss)[0], 0.94f);

    for (int bad : {10, 11, 42, -1}) {
        // Clears the messages of the number before, so the error found below must come from this
        // pass.
        log.clear();
        EXPECT_FALSE(MG_SlotsReelTable::StopsFor(static_cast<MG_Slots_RewardType>(bad))) << bad;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Get MG_SlotsRewardOffsetY Error : key is not exist in dict. key : " +
                                                              std::to_string(bad)));
    }
}

} // namespace
