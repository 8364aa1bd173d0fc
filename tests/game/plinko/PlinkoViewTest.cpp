// The Plinko board: its ball stock, the drop and its clamp, balls that park once, the droppable
// switch under covering pop-ups, and the same drops taking the same paths.
#include "PlinkoTestSupport.h"

#include "engine/core/Log.h"
#include "framework/Instance/Inst.h"

#include <cmath>

using Plinko::Ball;
using Plinko::PlinkoCollidersAdaptive;
using Plinko::PlinkoView;
using Plinko::PoolManager;
using VevozuVuzeve::Save::MG_SaveManager;
using RewardType = Plinko::PlinkoBucket::RewardType;

TEST_F(PlinkoFixture, AFirstRunStartsWithAHundredBallsAndWritesEveryChange) {
    EXPECT_EQ(view->BallsCount, 100);
    EXPECT_EQ(countShown(), 100);
    EXPECT_EQ(MG_SaveManager::BallCount(), 100);
    EXPECT_EQ(MG_SaveManager::NewGame(), 0);
    view->AddBalls(5);
    EXPECT_EQ(MG_SaveManager::BallCount(), 105); // no need to leave the board to keep them
    view->AddBalls(-500);
    EXPECT_EQ(view->BallsCount, 0); // never below 0
    EXPECT_EQ(countShown(), 0);
    EXPECT_EQ(MG_SaveManager::BallCount(), 0);
}

TEST_F(PlinkoFixture, EnteringAgainKeepsBallsWonWhileHidden) {
    view->start_routine(view->OnExit());
    frames(1);
    view->AddBalls(10); // a bucket of balls paid while another game is on screen
    MG_SaveManager::set_BallCount(3); // whatever the store says, the board's count is the truth
    view->start_routine(view->OnEnter());
    frames(1);
    EXPECT_EQ(view->BallsCount, 110);
    EXPECT_EQ(countShown(), 110);
}

TEST_F(PlinkoFixture, ADropCostsOneBallOnlyWhenABallWasReleased) {
    view->OnDropBallZoneClicked(view->DropBallZone);
    EXPECT_EQ(view->BallsCount, 99);
    EXPECT_EQ(activeBalls(), 1);
    // Without the ball template nothing is released and the stock stays.
    const auto assets = engine::resources().root();
    engine::resources().set_root(store_dir());
    engine::resources().clear_cache();
    log.clear();
    view->OnDropBallZoneClicked(view->DropBallZone);
    engine::resources().set_root(assets);
    engine::resources().clear_cache();
    EXPECT_EQ(view->BallsCount, 99);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "没有Ball预制体！！！"));
}

TEST_F(PlinkoFixture, ReleasesAreClampedInsideTheBoard) {
    struct Case {
        float halfWidth, x, expected;
    };
    const Case cases[] = {
        {500, 490, 428},   {500, -1000, -428}, {500, 12, 12},
        {60, 300, 0}, // a board narrower than two margins drops at the centre
    };
    const float kept = PlinkoCollidersAdaptive::OffsetXMax;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.halfWidth) + " / " + std::to_string(c.x));
        PlinkoCollidersAdaptive::OffsetXMax = c.halfWidth;
        ASSERT_TRUE(view->FallBall(c.x));
        engine::Node* ball = balls().back();
        for (auto* b : balls())
            if (b->active_self())
                ball = b;
        EXPECT_FLOAT_EQ(ball->anchored_position().x, c.expected);
        framework::Inst<PoolManager>::Instance()->Enter(ball);
    }
    PlinkoCollidersAdaptive::OffsetXMax = kept;
    EXPECT_FLOAT_EQ(kept, 500.0f); // the board fitted itself to its 1000-unit width
}

TEST_F(PlinkoFixture, SeveralContactsInOneStepParkABallOnceAndPayOnce) {
    bucket(1)->SetRoll(RewardType::Ball, 10);
    bucket(2)->SetRoll(RewardType::Ball, 5);
    ASSERT_TRUE(view->FallBall(0));
    engine::Node* ball = balls().back();
    auto* component = ball->get_component<Ball>();
    component->on_collision_enter_2d(*board->find_path("Buckets/PlinkoBucket1/Bottom1"));
    component->on_collision_enter_2d(*board->find_path("Buckets/PlinkoBucket2/Bottom2"));
    component->on_collision_enter_2d(*board->find_path("Bottom"));
    frames(1); // the board takes the step's hits after it
    EXPECT_EQ(view->BallsCount, 100 + 10);
    EXPECT_FALSE(bucket(2)->regenerating());
    auto* pool = framework::Inst<PoolManager>::Instance();
    EXPECT_EQ(pool->poolLists["Ball"].size(), 1u);
    // Parking the same ball again is refused: it can be taken out only once.
    pool->Enter(ball);
    EXPECT_EQ(pool->poolLists["Ball"].size(), 1u);
    EXPECT_EQ(pool->TakeOut("Ball"), ball);
    EXPECT_EQ(pool->TakeOut("Ball"), nullptr);
}

TEST_F(PlinkoFixture, APooledBallTakenAgainStartsAtRest) {
    ASSERT_TRUE(view->FallBall(-200));
    engine::Node* ball = balls().back();
    frames(15); // falling, above the first row of pegs
    auto* body = ball->get_component<engine::RigidBody2D>();
    ASSERT_LT(body->velocity().y, -300.0f);
    framework::Inst<PoolManager>::Instance()->Enter(ball);
    frames(2);
    ASSERT_TRUE(view->FallBall(200));
    EXPECT_EQ(balls().size(), 1u); // the same ball, from the pool
    frames(1);
    // One step of fall from rest, plus the small sideways push of a release.
    EXPECT_GT(body->velocity().y, -100.0f);
    EXPECT_LT(std::fabs(body->velocity().x), 45.0f);
    EXPECT_NEAR(ball->anchored_position().x, 200.0f, 2.0f);
}

TEST_F(PlinkoFixture, AStuckBallIsParkedAfterAFewSeconds) {
    ASSERT_TRUE(view->FallBall(0));
    engine::Node* ball = balls().back();
    frames(2); // released, with its push
    // Wedge it: a kinematic body at rest does not fall.
    ball->get_component<engine::RigidBody2D>()->set_body_type(engine::BodyType::Kinematic);
    ball->get_component<engine::RigidBody2D>()->set_velocity({});
    frames(static_cast<int>(Ball::StuckSeconds * 60) - 30);
    EXPECT_TRUE(ball->active_self());
    frames(60);
    EXPECT_FALSE(ball->active_self());
    EXPECT_EQ(view->BallsCount, 100); // used up, paid nothing
}

TEST_F(PlinkoFixture, CoveredBoardsIgnoreTapsUntilThePanelManagerGivesThemBack) {
    struct Step {
        const char* what;
        void (*act)(PlinkoView&);
        bool drops;
    };
    const Step steps[] = {
        {"a pop-up covers the board", [](PlinkoView& v) { v.OnPause(); }, false},
        {"a pop-up below asks to resume dropping", [](PlinkoView&) { PlinkoView::SetDroppable(true); }, false},
        {"the last pop-up closed", [](PlinkoView& v) { v.OnResume(); }, true},
        {"the menu suspends the board", [](PlinkoView&) { PlinkoView::SetDroppable(false); }, false},
        {"the board is entered again", [](PlinkoView&) { PlinkoView::SetDroppable(true); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*view);
        const int before = view->BallsCount;
        view->OnDropBallZoneClicked(view->DropBallZone);
        EXPECT_EQ(view->BallsCount, s.drops ? before - 1 : before);
    }
}

TEST_F(PlinkoFixture, NoBallsOpensTheExtraBallsPopUpAndSuspendsDropping) {
    view->AddBalls(-100);
    view->OnDropBallZoneClicked(view->DropBallZone);
    EXPECT_EQ(activeBalls(), 0);
    EXPECT_FALSE(view->isDroppadble);
    frames(2);
    EXPECT_NE(VevozuVuzeve::UI::MG_UIManager::Instance->LoadedPanel_Dic.count(20), 0u);
}

TEST_F(PlinkoFixture, QuitAndFocusLossWriteTheStock) {
    view->BallsCount = 42; // as if changed without a write
    scene.send_focus(false);
    EXPECT_EQ(MG_SaveManager::BallCount(), 42);
    view->BallsCount = 41;
    scene.send_quit();
    EXPECT_EQ(MG_SaveManager::BallCount(), 41);
}

namespace {

// Every ball's resting place after a fixed set of drops on a fresh board.
std::vector<engine::Vec2> RunDrops(PlinkoFixture& f, engine::Scene& s, PlinkoView& view) {
    const float xs[] = {-300, 150, 0, 420, -60, 275, -410, 90};
    int i = 0;
    for (float x : xs) {
        view.FallBall(x);
        for (int k = 0; k < 15; ++k)
            s.step(1.0 / 60.0);
        ++i;
    }
    for (int k = 0; k < 600; ++k)
        s.step(1.0 / 60.0);
    (void)f;
    std::vector<engine::Vec2> out;
    for (auto& b : view.BallsRoot->children())
        out.push_back(b->world_position().xy());
    return out;
}

} // namespace

TEST_F(PlinkoFixture, TheSameDropsLandTheSameBallsInTheSamePlaces) {
    auto once = [&] {
        engine::Random::instance().seed(5);
        engine::Scene fresh;
        engine::Node* root = fresh.root()->create_child("MG_Root");
        for (const char* name : {"Unused", "GamePanels", "MenuPanel", "PopPanels", "MG_AudioRoot"})
            root->create_child(name);
        root->add_component<VevozuVuzeve::MG_Manager>();
        engine::resources().instantiate("UIView/PlinkView", fresh.root());
        PlinkoView* v = PlinkoView::Instance;
        v->start_routine(v->OnEnter());
        auto out = RunDrops(*this, fresh, *v);
        fresh.clear();
        return out;
    };
    const auto first = once();
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(once(), first);
    int landed = 0;
    for (auto p : first)
        landed += p.y < -400.0f; // in the bucket row (world units, the board's centre at 0)
    EXPECT_GE(landed, 6);
}
