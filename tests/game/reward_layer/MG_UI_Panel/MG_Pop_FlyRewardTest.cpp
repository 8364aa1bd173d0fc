// The reward flight over the shipped shop atlas: the spread, the phases and their timing, the
// arrivals, the sound per arrival, touch blocking, and a new flight cutting the old one short.
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQueries.h"
#include "game/GameMain.h"
#include "reward_layer/MG_AudioService.h"
#include "reward_layer/MG_UIManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

using VevozuVuzeve::Audio::MG_AudioService;
using VevozuVuzeve::Audio::MG_PlayAudioType;
using VevozuVuzeve::UI::MG_MenuFlyTarget;
using VevozuVuzeve::UI::MG_Pop_FlyReward;

namespace {

// A tenth of the 1080-unit screen.
constexpr float W = 108;
// Frames of 1/64 s keep the phase sums exact: 13 burst frames take s past 0.2, the 14th holds
// the spread, frames 15..21 bounce (s = 0.25 on frame 17), the pause ends on frame 53.
constexpr double kDt = 1.0 / 64.0;

// Counts the Fly sounds and no others, so the sound total can be compared with the number of icons
// landed. PlayOneShot returns null, so the flight has to work without a player to hold on to.
class FlySounds : public MG_AudioService {
public:
    int fly = 0;
    void Init(engine::Node*) override {}
    engine::AudioPlayer* PlayOneShot(MG_PlayAudioType type) override {
        fly += type == MG_PlayAudioType::Fly;
        return nullptr;
    }
    engine::AudioPlayer* PlayLoop(MG_PlayAudioType) override { return nullptr; }
};

// The effect as the start scene holds it, over a full-screen "menu" that takes touches.
nlohmann::json FlyLayout() {
    // Anchors at opposite corners with a zero size make the rect fill its parent. go_FlyOne omits
    // this and keeps a fixed 100 by 100 size.
    auto stretch = nlohmann::json{{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}};
    return {
        {"name", "Shell"},
        {"rect", stretch},
        {"children",
         {{{"name", "Menu"}, {"rect", stretch}, {"components", {{{"type", "Image"}}}}},
          {{"name", "MG_Pop_FlyReward"},
           {"rect", stretch},
           {"components",
            {{{"type", "CanvasGroup"}, {"alpha", 0}, {"interactable", false}, {"blocks_raycasts", false}},
             {{"type", "Image"}, {"color", "#00000000"}},
             {{"type", "MG_Pop_FlyReward"}, {"go_FlyOne", "@go_FlyOne"}}}},
           {"children",
            {{{"name", "go_FlyOne"},
              {"rect", {{"size", {100, 100}}}},
              {"components", {{{"type", "Image"}, {"color", "#FFFFFF00"}, {"raycast_target", false}}}}}}}}}},
    };
}

} // namespace

class FlyRewardTest : public GameFixture {
protected:
    // Order matters: the component types must be registered before the layout is instantiated,
    // because the layout names them as strings. Init must have run by the time shopSA is checked;
    // the check stops a missing atlas here rather than in every sprite assertion.
    void SetUp() override {
        GameFixture::SetUp();
        engine::register_engine_components();
        game::register_components();
        MG_AudioService::SetCurrent(&sounds);
        scene.root()->create_child("MG_UIManager")->add_component<VevozuVuzeve::UI::MG_UIManager>();
        shell = engine::resources().instantiate_layout(FlyLayout(), scene.root(), "test flight");
        ASSERT_NE(shell, nullptr);
        fly = shell->find_descendant("MG_Pop_FlyReward")->get_component<MG_Pop_FlyReward>();
        fly->Init();
        ASSERT_NE(fly->shopSA, nullptr);
    }
    // The scene goes first, while the audio service still points at a live object. The pointer is
    // then reset because sounds is a member of this fixture and dies with it.
    void TearDown() override {
        scene.clear();
        MG_AudioService::SetCurrent(nullptr);
        GameFixture::TearDown();
    }

    // The callback notes the frame counter at the moment of landing. It may run inside FlyToTarget
    // itself, as it does for an inactive effect.
    void Fly(int num, MG_MenuFlyTarget type = MG_MenuFlyTarget::OneGold) {
        fly->FlyToTarget(start, target, num, type, [this](MG_MenuFlyTarget t) {
            arrivals.push_back(t);
            arrival_frames.push_back(frame);
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so an arrival reported during the first step is recorded as
            // frame 1, not 0.
            ++frame;
            scene.step(kDt);
        }
    }
    // The cap of 400 frames is 6.25 s, far beyond the roughly 1.44 s of a full flight, so a flight
    // that never ends fails instead of hanging. The assertion leaves only this helper; the calling
    // test carries on.
    void RunOut() {
        for (int i = 0; i < 400 && fly->IsFlying(); ++i)
            Frames(1);
        ASSERT_FALSE(fly->IsFlying());
    }

    // Reads only the first flyNum entries, since the pool may hold more icons from an earlier,
    // larger flight. Sorting makes the result independent of which icon takes which place.
    std::vector<float> SpreadOffsets() const {
        std::vector<float> out;
        for (int i = 0; i < fly->flyNum; ++i)
            out.push_back(fly->list_allFly[i]->world_position().x - start.x);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Hidden means a fully transparent image; the node itself stays in the pool and may still be
    // active.
    bool Hidden(int i) const { return fly->list_allFlyImage[i]->color().a == 0; }
    // Where a touch in the middle of the screen lands.
    std::string Touched() {
        engine::Node* hit = engine::hit_test(scene, engine::kCanvasHalfSize);
        return hit ? hit->name() : "nothing";
    }

    FlySounds sounds;
    engine::Node* shell = nullptr;
    MG_Pop_FlyReward* fly = nullptr;
    engine::Vec3 start{100, -200, 0};
    engine::Vec3 target{-300, 800, 0};
    // Both lists and the frame counter run on across all flights of one test; nothing resets them
    // between calls to Fly.
    std::vector<MG_MenuFlyTarget> arrivals;
    std::vector<int> arrival_frames;
    int frame = 0; // frames since the flight started
};

// Offsets are centred on the start: of n icons, place i sits at i - (n - 1) / 2. Eight icons
// therefore run from -3.5 to 3.5, which is 378 units either side with W at 108.
struct SpreadCase {
    int num;
    std::vector<float> offsets; // in units of W, sorted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// SpreadCase.
void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.num << " icons";
}

// Uses WithParamInterface rather than TestWithParam because the fixture already brings in the
// GoogleTest base class, and a second copy would be ambiguous.
class FlySpreadTest : public FlyRewardTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(FlySpreadTest, IconsRiseToTheirSpreadPlacesThenBounceOnThem) {
    const SpreadCase& c = GetParam();
    Fly(c.num);
    for (int i = 0; i < c.num; ++i)
        EXPECT_EQ(fly->list_allFly[i]->world_position(), start) << "icon " << i << " starts at the reward";

    float highest = 0;
    // The maximum is kept over the whole burst because the icon has come down again by its end.
    // Sampling once a frame can miss the exact top, hence a range just under 50.
    for (int f = 1; f <= 13; ++f) {
        Frames(1);
        highest = std::max(highest, fly->list_allFly[0]->world_position().y - start.y);
    }
    EXPECT_GT(highest, 49.0f) << "the burst arcs up about 50 units";
    EXPECT_LE(highest, 50.0f);

    Frames(1); // the frame that holds the spread
    std::vector<float> want;
    for (float o : c.offsets)
        want.push_back(o * W);
    std::vector<float> got = SpreadOffsets();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3) << "offset " << i;
    for (int i = 0; i < c.num; ++i) {
        EXPECT_FLOAT_EQ(fly->list_allFly[i]->world_position().y, start.y);
        EXPECT_EQ(fly->list_allFlyImage[i]->color(), engine::Color::white());
        ASSERT_NE(fly->list_allFlyImage[i]->sprite(), nullptr);
        EXPECT_EQ(fly->list_allFlyImage[i]->sprite()->name, "MG_Sprite_Shop_OneGold");
    }

    // Thirteen burst frames give s = 13/64, the holding frame adds nothing, and three more make
    // 16/64 = 0.25.
    Frames(3); // s = 0.25: the top of the bounce
    EXPECT_NEAR(fly->list_allFly[0]->world_position().y - start.y, 20.0f, 1e-3);
    // Now frame 21, with s at 20/64 = 0.3125.
    Frames(4);
    EXPECT_NEAR(fly->list_allFly[0]->world_position().y, start.y, 1e-3) << "the bounce lands on the spread";

    RunOut();
    EXPECT_EQ(arrivals.size(), static_cast<std::size_t>(c.num));
}

// Covers a single icon, even and odd counts, and the full pool of eight. The generated names may
// hold only letters, digits and underscores, and must be unique.
INSTANTIATE_TEST_SUITE_P(Counts, FlySpreadTest,
                         ::testing::Values(SpreadCase{1, {0}}, SpreadCase{2, {-0.5f, 0.5f}},
                                           SpreadCase{3, {-1, 0, 1}},
                                           SpreadCase{8, {-3.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f}}),
                         [](const auto& info) { return std::to_string(info.param.num) + "Icons"; });

TEST_F(FlyRewardTest, IconsLandOneAfterAnotherEachWithItsSoundAndTheLastHidesTheEffect) {
    Fly(8, MG_MenuFlyTarget::Cash);
    RunOut();
    EXPECT_EQ(arrivals, std::vector<MG_MenuFlyTarget>(8, MG_MenuFlyTarget::Cash));
    EXPECT_EQ(sounds.fly, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Hidden(i)) << "icon " << i << " vanishes on landing";

    // The flight leaves when the pause ends (frame 53); icon i lands 0.2 + 0.06 i s later.
    ASSERT_EQ(arrival_frames.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // Frame 52 is the last before the flight leaves. Icon 0 needs 0.2 s, or 12.8 frames, so it
        // lands on frame 65, 13/64 = 0.203 s after leaving; icon 7 needs 0.62 s and lands on frame
        // 92. A landing shows only on a whole frame, hence the tolerance of one frame.
        const double landed = (arrival_frames[i] - 52) * kDt;
        EXPECT_NEAR(landed, 0.2 + 0.06 * i, kDt) << "icon " << i;
    }
    EXPECT_EQ(arrival_frames.back(), frame) << "the effect hides in the frame of the last landing";
    EXPECT_NEAR(frame * kDt, 1.44, 2 * kDt) << "a whole flight of eight";
    EXPECT_EQ(fly->canvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(fly->canvasGroup->blocks_raycasts());
}

TEST_F(FlyRewardTest, IconsFlyStraightFromTheirSpreadToTheTarget) {
    Fly(1);
    Frames(52);
    const engine::Vec3 spread = fly->list_allEndPos[0];
    Frames(2); // two frames of flight: about a sixth of the way
    const engine::Vec3 p = fly->list_allFly[0]->world_position();
    // Progress is taken from y, and x must then match the same fraction, so the test accepts any
    // easing along the line. With one icon the spread is the start itself: at 0.15 of the way, x
    // should be 100 - 0.15 * 400 = 40.
    const float along = (p.y - spread.y) / (target.y - spread.y);
    EXPECT_GT(along, 0.1f);
    EXPECT_LT(along, 1.0f);
    EXPECT_NEAR(p.x, spread.x + along * (target.x - spread.x), 1e-2) << "on the straight line";
    EXPECT_TRUE(arrivals.empty());
}

TEST_F(FlyRewardTest, AskedForThreeHundredItDrawsEightAndReportsEight) {
    Fly(300);
    EXPECT_EQ(fly->flyNum, 8);
    EXPECT_EQ(fly->list_allFly.size(), 8u);
    // The eight children include go_FlyOne itself, which leaves room for seven copies: the
    // template serves as one of the icons.
    EXPECT_EQ(shell->find_descendant("MG_Pop_FlyReward")->child_count(), 8u) << "copies sit beside the template";
    RunOut();
    EXPECT_EQ(arrivals.size(), 8u);
    EXPECT_EQ(sounds.fly, 8);

    Fly(2);
    EXPECT_EQ(fly->list_allFly.size(), 8u) << "the pool never shrinks";
    for (int i = 2; i < 8; ++i)
        EXPECT_TRUE(Hidden(i)) << "unused icon " << i;
}

// With no icons the spread, bounce and pause still run, about 52 frames or 0.81 s. The checks at
// 48 and 56 frames bracket that moment. Touches are caught by the effect's transparent full-screen
// image, which counts only while the canvas group blocks raycasts.
TEST_F(FlyRewardTest, NoIconsReportNothingAndStopBlockingTouchesAboutPointEightSecondsLater) {
    EXPECT_EQ(Touched(), "Menu");
    Fly(0);
    EXPECT_EQ(Touched(), "MG_Pop_FlyReward") << "a flight takes the touches";
    EXPECT_EQ(fly->canvasGroup->alpha(), 1.0f);
    Frames(48); // 0.75 s
    EXPECT_EQ(Touched(), "MG_Pop_FlyReward");
    Frames(8); // 0.875 s
    EXPECT_EQ(Touched(), "Menu");
    EXPECT_FALSE(fly->IsFlying());
    EXPECT_EQ(fly->canvasGroup->alpha(), 0.0f);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_EQ(sounds.fly, 0);
    EXPECT_TRUE(Hidden(0));
}

struct CutCase {
    const char* name;
    int framesBeforeCut;
    std::size_t goldLanded; // gold arrivals before the cash flight starts
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class FlyCutTest : public FlyRewardTest, public ::testing::WithParamInterface<CutCase> {};

// Arrivals and sounds add up over both flights, so a late report from a cut gold icon would raise
// either total. The last loop covers all eight icons, because the cash flight uses three and the
// other five must not be left hanging in the air.
TEST_P(FlyCutTest, ANewFlightCutsTheOldOneShortAndItsIconsReportNothingMore) {
    const CutCase& c = GetParam();
    Fly(8, MG_MenuFlyTarget::OneGold);
    Frames(c.framesBeforeCut);
    ASSERT_EQ(arrivals.size(), c.goldLanded);
    Fly(3, MG_MenuFlyTarget::Cash);
    RunOut();
    const auto gold = std::count(arrivals.begin(), arrivals.end(), MG_MenuFlyTarget::OneGold);
    const auto cash = std::count(arrivals.begin(), arrivals.end(), MG_MenuFlyTarget::Cash);
    EXPECT_EQ(static_cast<std::size_t>(gold), c.goldLanded);
    EXPECT_EQ(cash, 3);
    EXPECT_EQ(sounds.fly, static_cast<int>(c.goldLanded) + 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Hidden(i)) << "icon " << i;
    EXPECT_FALSE(fly->canvasGroup->blocks_raycasts());
}

INSTANTIATE_TEST_SUITE_P(Moments, FlyCutTest,
                         ::testing::Values(CutCase{"WhileSpreading", 5, 0}, CutCase{"InThePause", 30, 0},
                                           CutCase{"AfterTwoLanded", 52 + 17, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The new flight starts from inside the first one's arrival callback, while that flight is still
// being processed. Gold arrivals go to a local counter, so arrivals holds cash only, and a count
// of 1 shows that the other three gold icons never reported.
TEST_F(FlyRewardTest, AnArrivalThatStartsAnotherFlightEndsTheFirstThere) {
    int gold = 0;
    fly->FlyToTarget(start, target, 4, MG_MenuFlyTarget::OneGold, [&](MG_MenuFlyTarget) {
        if (++gold == 1)
            Fly(2, MG_MenuFlyTarget::Cash);
    });
    RunOut();
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(arrivals, std::vector<MG_MenuFlyTarget>(2, MG_MenuFlyTarget::Cash));
}

// An image without a sprite would draw as a plain white square, so the icons must stay
// transparent. The arrival callbacks must not depend on the picture being found.
TEST_F(FlyRewardTest, WithoutTheShopAtlasTheIconsFlyUnseenButStillArrive) {
    fly->shopSA = nullptr;
    Fly(3, MG_MenuFlyTarget::Diamond);
    EXPECT_TRUE(Hidden(0) && Hidden(1) && Hidden(2)) << "no white squares";
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Get MG_Sprite_Shop_Diamond Error"));
    RunOut();
    EXPECT_EQ(arrivals.size(), 3u);
}

// No frame is stepped here: all five arrivals must be reported before FlyToTarget returns, and
// touches must not stay blocked afterwards.
TEST_F(FlyRewardTest, AnInactiveEffectLandsEveryIconAtOnce) {
    fly->node()->set_active(false);
    Fly(5);
    EXPECT_EQ(arrivals.size(), 5u);
    EXPECT_FALSE(fly->canvasGroup->blocks_raycasts());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Fly MG_Pop_FlyReward Error"));
}
