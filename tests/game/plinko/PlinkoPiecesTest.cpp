// The pieces a ball hits: buckets that pay the first ball and regenerate, pegs that fade and come
// back, and the slot strip with its lock and its outcomes.
#include "PlinkoTestSupport.h"

#include "engine/physics/CircleCollider2D.h"
#include "plinko/PlinkoPayouts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_PopPanelType.h"

using Plinko::PlinkoObstacle;
using VevozuVuzeve::Save::MG_SaveManager;
using RewardType = Plinko::PlinkoBucket::RewardType;

TEST_F(PlinkoFixture, ABucketPaysTheFirstBallAndComesBackAfterTwoSeconds) {
    struct Case {
        RewardType kind;
        int count;
        int (*read)();
    };
    const Case cases[] = {
        {RewardType::Gold, 5, [] { return MG_SaveManager::Gold(); }},
        {RewardType::Cash, 10, [] { return MG_SaveManager::Cash(); }},
        {RewardType::Diamond, 2, [] { return MG_SaveManager::Diamond(); }},
        {RewardType::Watermalen, 5, [] { return MG_SaveManager::SpecialToken_Fruits(); }},
        {RewardType::Ball, 10, [] { return MG_SaveManager::BallCount(); }},
    };
    auto* b = bucket(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(VevozuVuzeve::GameConfig::ToName(c.kind)));
        frames(130); // any earlier regeneration is over
        b->SetRoll(c.kind, c.count);
        const int before = c.read();
        b->Hit();
        EXPECT_EQ(c.read(), before + c.count);
        EXPECT_FALSE(board->find_path("Buckets/PlinkoBucket2/Face/Amount")->active_self());
        b->Hit(); // a second ball within 2 s is used up for nothing
        EXPECT_EQ(c.read(), before + c.count);
        frames(110); // 1.83 s
        EXPECT_TRUE(b->regenerating());
        frames(15);
        EXPECT_FALSE(b->regenerating());
        EXPECT_TRUE(board->find_path("Buckets/PlinkoBucket2/Face/Amount")->active_self());
    }
}

TEST_F(PlinkoFixture, APegPaysOnItsLastHitFadesWithItsColliderOffAndIgnoresHitsMeanwhile) {
    auto* peg = piece<PlinkoObstacle>("PlinkoCollidersAdaptive/Obstacles/Obstacle_3_2");
    auto* collider = peg->node()->get_component<engine::CircleCollider2D>();
    auto* image = peg->node()->get_component<engine::Image>();
    peg->SetRoll(RewardType::Cash, 2, 3);
    const int cash = MG_SaveManager::Cash();
    peg->Hit();
    EXPECT_EQ(MG_SaveManager::Cash(), cash);
    EXPECT_TRUE(collider->enabled());
    peg->Hit();
    EXPECT_EQ(MG_SaveManager::Cash(), cash + 3);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FLOAT_EQ(image->color().a, 0.1f);
    peg->Hit(); // a contact that still reaches the faded peg
    EXPECT_EQ(MG_SaveManager::Cash(), cash + 3);
    EXPECT_EQ(peg->lifes(), 0);
    frames(125);
    EXPECT_TRUE(collider->enabled());
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    EXPECT_GT(peg->lifes(), 0); // rolled again
    // A peg rolled None plays its sound and regenerates without paying.
    peg->SetRoll(RewardType::None, 1, 4);
    const int gold = MG_SaveManager::Gold();
    peg->Hit();
    EXPECT_EQ(MG_SaveManager::Gold(), gold);
    EXPECT_EQ(MG_SaveManager::Cash(), cash + 3);
    EXPECT_TRUE(peg->regenerating());
}

// The board takes a frame's hits in one batch: pegs and buckets that pay the same kind in it are
// paid together when it closes, with nothing lost; fruit payouts are each counted, so they are not
// gathered.
TEST_F(PlinkoFixture, HitsInOneBatchArePaidTogetherWhenItCloses) {
    frames(130); // any earlier regeneration is over
    auto* peg = piece<PlinkoObstacle>("PlinkoCollidersAdaptive/Obstacles/Obstacle_3_2");
    auto* other_peg = piece<PlinkoObstacle>("PlinkoCollidersAdaptive/Obstacles/Obstacle_4_2");
    peg->SetRoll(RewardType::Gold, 1, 3);
    other_peg->SetRoll(RewardType::Gold, 1, 4);
    bucket(1)->SetRoll(RewardType::Gold, 5);
    bucket(2)->SetRoll(RewardType::Watermalen, 2);
    bucket(3)->SetRoll(RewardType::Ball, 10);
    const int gold = MG_SaveManager::Gold(), fruits = MG_SaveManager::SpecialToken_Fruits();
    const int fruit_times = MG_SaveManager::GetFruitsTimes(), balls = MG_SaveManager::BallCount();
    {
        Plinko::PlinkoPayouts::Batch batch;
        peg->Hit();
        other_peg->Hit();
        bucket(1)->Hit();
        bucket(2)->Hit();
        bucket(3)->Hit();
        EXPECT_EQ(MG_SaveManager::Gold(), gold);
        EXPECT_EQ(MG_SaveManager::BallCount(), balls);
        EXPECT_EQ(MG_SaveManager::SpecialToken_Fruits(), fruits + 2);
        EXPECT_EQ(MG_SaveManager::GetFruitsTimes(), fruit_times + 1);
        EXPECT_TRUE(peg->regenerating()); // the pieces themselves react at once
    }
    EXPECT_EQ(MG_SaveManager::Gold(), gold + 3 + 4 + 5);
    EXPECT_EQ(MG_SaveManager::BallCount(), balls + 10);
}

TEST_F(PlinkoFixture, TheBoardFitsItsWallsToItsWidth) {
    auto* fit = board->find_path("PlinkoCollidersAdaptive");
    std::vector<engine::BoxCollider2D*> walls;
    for (auto& c : fit->components())
        if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c.get()))
            walls.push_back(box);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0]->offset(), (engine::Vec2{12 - 500, 0}));
    EXPECT_EQ(walls[1]->offset(), (engine::Vec2{500 - 12, 0}));
    EXPECT_EQ(walls[1]->size(), (engine::Vec2{24, 1500}));
    // A box collider below the fitted object becomes the small square; the floor and the bucket
    // boxes lie outside it and keep their sizes.
    engine::Node* extra = fit->create_child("Square");
    auto* square = extra->add_component<engine::BoxCollider2D>();
    fit->get_component<Plinko::PlinkoCollidersAdaptive>()->on_created();
    EXPECT_EQ(square->size(), (engine::Vec2{160, 160}));
    EXPECT_EQ(square->offset(), (engine::Vec2{-160, -160}));
    EXPECT_EQ(board->find_path("Bottom")->get_component<engine::BoxCollider2D>()->size(), (engine::Vec2{1000, 30}));
}

namespace {

VevozuVuzeve::GameConfig::MG_Slots_Config& Entry(VevozuVuzeve::GameConfig::MG_Config& c, RewardType kind) {
    for (auto& e : c.MG_Slots_Configs)
        if (e.rewardType == kind)
            return e;
    c.MG_Slots_Configs.push_back({kind, 0, {}, 0.5f, 1.0f, 1000});
    return c.MG_Slots_Configs.back();
}

} // namespace

TEST_F(PlinkoFixture, TheStripPaysForcedOutcomesInBModeAtTheSameCounterEveryTime) {
    ASSERT_TRUE(manager->MG_Config.has_value());
    for (auto& e : manager->MG_Config->MG_Slots_Configs)
        e.rewardThisWhereIndex.clear();
    Entry(*manager->MG_Config, RewardType::Gold).rewardThisWhereIndex = {0};
    manager->dic_type_slotsConfigs.clear();
    MG_SaveManager::set_PackB(true);
    MG_SaveManager::set_SlotsTotalPlayTimes(0);
    auto* strip = view->PlinkoSlots;
    for (int spin = 0; spin < 2; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        strip->Spin();
        EXPECT_EQ(strip->rewardType, RewardType::Gold);
        EXPECT_FALSE(manager->canChangeGame);
        frames(60 * 4);
        EXPECT_FALSE(strip->isSpining);
        EXPECT_EQ(strip->spinsPaid(), spin + 1);
        EXPECT_TRUE(manager->canChangeGame);
        EXPECT_EQ(manager->RewardNum % 10, 0); // rounded down to tens for the pop-up
        EXPECT_EQ(MG_SaveManager::SlotsTotalPlayTimes(), 0); // Plinko spins leave the counter
    }
}

TEST_F(PlinkoFixture, TheStripNeverReleasesALockItDidNotTake) {
    auto* strip = view->PlinkoSlots;
    manager->canChangeGame = false; // another game's roll holds the switch
    strip->Spin();
    EXPECT_FALSE(strip->holdsGameLock());
    strip->Spin(); // a ball landing while it spins is used up without a second spin
    frames(60 * 4);
    EXPECT_EQ(strip->spinsPaid(), 1);
    EXPECT_FALSE(manager->canChangeGame); // still that game's
    manager->canChangeGame = true;
    strip->Spin();
    EXPECT_TRUE(strip->holdsGameLock());
    EXPECT_FALSE(manager->canChangeGame);
    frames(60 * 4);
    EXPECT_TRUE(manager->canChangeGame);
}
