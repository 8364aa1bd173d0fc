/*
 * Runs the board: turns taps into falling balls, keeps the ball stock and settles hits after each
 * physics step. A tap passes through OnDropBallZoneClicked to FallBall, and the stock drops by one
 * only if a ball came out. Pegs and buckets queue their hits during the step, and a scene hook
 * then drains both queues in HandleHits. Whether a tap counts depends on two separate flags,
 * isDroppadble and m_covered. Other panels reach the board through the static Instance, which is
 * set in on_created and cleared on destruction.
 */
#include "plinko/views/PlinkoView.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/Event/EventTriggerListener.h"
#include "framework/Instance/Inst.h"
#include "framework/Tools/PrefabManager.h"
#include "plinko/PlinkoBucket.h"
#include "plinko/PlinkoCollidersAdaptive.h"
#include "plinko/PlinkoObstacle.h"
#include "plinko/PlinkoPayouts.h"
#include "plinko/PlinkoSlots.h"
#include "plinko/runtime/Ball.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include <algorithm>
#include <string>

namespace Plinko {

using VevozuVuzeve::Save::MG_SaveManager;

// Repeats the clean-up of on_destroyed, because the hook holds a raw this and must not outlive the
// object. Running both is harmless, since StopHandlingHits zeroes its handles.
PlinkoView::~PlinkoView() {
    StopHandlingHits();
    if (Instance == this)
        Instance = nullptr;
}

void PlinkoView::load_fields(engine::FieldReader& fields) {
    ObstaclesImageNone = fields.get_sprite("ObstaclesImageNone");
    ObstaclesImageGold = fields.get_sprite("ObstaclesImageGold");
    ObstaclesImageCash = fields.get_sprite("ObstaclesImageCash");
    ObstaclesImageBall = fields.get_sprite("ObstaclesImageBall");
    ObstaclesImageDiamond = fields.get_sprite("ObstaclesImageDiamond");
    ObstaclesImageOrange = fields.get_sprite("ObstaclesImageOrange");
    ObstaclesImageWatermalen = fields.get_sprite("ObstaclesImageWatermalen");
    ObstaclesImageCherry = fields.get_sprite("ObstaclesImageCherry");
    PlinkoSlots = fields.get_component<Plinko::PlinkoSlots>("PlinkoSlots");
    DropBallZone = fields.get_node("DropBallZone");
    BallsRoot = fields.get_node("BallsRoot");
    CountText = fields.get_component<engine::Text>("CountText");
    // Only BallsRoot is reported; CountText and PlinkoSlots may stay null and are tested where
    // they are used.
    if (!BallsRoot)
        fields.report("BallsRoot", "is missing; balls have nowhere to fall");
    BallsCount = fields.get_int("BallsCount", BallsCount); // replaced below, as the board always does
}

void PlinkoView::on_created() {
    MG_UIBase::on_created();
    Instance = this;
    // A first run is given 100 balls, and the flag is cleared at once so that the next start reads
    // the saved stock instead of granting them again.
    if (MG_SaveManager::NewGame() == 1) {
        BallsCount = 100;
        MG_SaveManager::set_BallCount(100);
        MG_SaveManager::set_NewGame(0);
    } else {
        // A negative stored value counts as an empty stock: -3 becomes 0.
        BallsCount = std::max(0, MG_SaveManager::BallCount());
    }
    UpdateBallsCountUI();
    // A little stronger than the world's default, so a ball crosses the board in about 2 s.
    if (auto* world = engine::PhysicsWorld::current())
        world->set_gravity({0, -Gravity});
    VevozuVuzeve::UI::MG_MenuPanel::PlinkoSetDroppable = [](bool value) { SetDroppable(value); };
    // Right after the world's own step in the physics phase, so hits are paid in the frame they
    // happen, before any component's update sees the counters.
    m_hitsScene = engine::Scene::current();
    if (m_hitsScene)
        m_hitsHook = m_hitsScene->add_hook(
            engine::FramePhase::Physics, [this](float) { HandleHits(); }, engine::kHookOrderDefault + 1);
}

void PlinkoView::on_start() {
    if (auto* listener = framework::EventTriggerListener::Get(DropBallZone)) {
        // The listener has a single click slot, so the handler already there is kept and called
        // first rather than lost.
        auto previous = listener->onClick;
        listener->onClick = [this, previous](engine::Node* zone) {
            if (previous)
                previous(zone);
            OnDropBallZoneClicked(zone);
        };
    }
}

void PlinkoView::on_destroyed() {
    StopHandlingHits();
    VevozuVuzeve::UI::MG_MenuPanel::PlinkoSetDroppable = nullptr;
    if (Instance == this)
        Instance = nullptr;
}

// Held as a ComponentRef and not a bare pointer, because the peg may be gone by the time
// HandleHits tests it.
void PlinkoView::QueueHit(PlinkoObstacle* peg) { m_pegHits.emplace_back(peg); }

void PlinkoView::QueueHit(PlinkoBucket* bucket) { m_bucketHits.emplace_back(bucket); }

// Settles pegs before buckets, each group in order of arrival. A hit queued while this runs lands
// in the emptied member lists and waits for the next call.
void PlinkoView::HandleHits() {
    if (m_pegHits.empty() && m_bucketHits.empty())
        return;
    // Taken out first: a hit's payout may drop balls that hit again in a later step.
    auto pegs = std::move(m_pegHits);
    auto buckets = std::move(m_bucketHits);
    m_pegHits.clear();
    m_bucketHits.clear();
    // Declared ahead of both loops so that it spans every Hit of this step and ends when the
    // function returns; narrowing its scope would split the frame's payouts.
    PlinkoPayouts::Batch batch;
    for (auto& peg : pegs)
        if (peg)
            peg->Hit();
    for (auto& bucket : buckets)
        if (bucket)
            bucket->Hit();
}

void PlinkoView::StopHandlingHits() {
    if (m_hitsScene && m_hitsHook)
        m_hitsScene->remove_hook(m_hitsHook);
    m_hitsScene = nullptr;
    m_hitsHook = 0;
}

void PlinkoView::SaveCount() { MG_SaveManager::set_BallCount(BallsCount); }

// The one way to change the stock during play: a drop passes -1, the video pop-up 20. The sum is
// floored at 0, then saved and shown, so store, memory and text agree.
void PlinkoView::AddBalls(int value) {
    BallsCount = std::max(0, BallsCount + value);
    SaveCount();
    UpdateBallsCountUI();
}

void PlinkoView::UpdateBallsCountUI() {
    if (CountText)
        CountText->set_text(std::to_string(BallsCount));
}

// Does nothing without a board or a drop zone, so panels may call it at any time. It leaves
// m_covered alone, so passing true does not by itself allow drops.
void PlinkoView::SetDroppable(bool value) {
    if (!Instance || !Instance->DropBallZone)
        return;
    Instance->isDroppadble = value;
}

// The order matters: a suspended or covered board ignores the tap entirely, so an empty stock
// cannot open the pop-up a second time from underneath it.
void PlinkoView::OnDropBallZoneClicked(engine::Node* zone) {
    if (!CanDrop())
        return;
    if (BallsCount <= 0) {
        BallsCount = 0;
        ShowAddBallsPopup();
        return;
    }
    framework::EventTriggerListener* listener = zone ? zone->get_component<framework::EventTriggerListener>() : nullptr;
    // Without a listener on the zone the ball falls from the canvas centre. Only the x of the
    // converted point is used, as FallBall starts each ball at y 0.
    const engine::Vec2 canvas = listener ? listener->lastEvent().canvas_position : engine::canvas_center(BallsRoot);
    const engine::Vec2 local = engine::screen_point_to_local(BallsRoot, canvas);
    // The stock pays only for a ball that was really released.
    if (FallBall(local.x))
        AddBalls(-1);
}

bool PlinkoView::FallBall(float x) {
    auto* prefabs = framework::Inst<framework::PrefabManager>::Instance();
    engine::Node* ball = prefabs ? prefabs->New("Ball") : nullptr;
    if (!ball)
        return false;
    // If OffsetXMax were 500, edge would be 428 and a tap at 470 would drop the ball at 428.
    const float edge = PlinkoCollidersAdaptive::OffsetXMax - DropMargin;
    // A board narrower than two margins has no room to choose: the ball drops at the centre.
    x = edge > 0 ? std::clamp(x, -edge, edge) : 0.0f;
    if (ball->parent() != BallsRoot)
        ball->set_parent(BallsRoot, false);
    // Position, depth, scale and rotation are all set again, so nothing the ball carried over from
    // earlier use affects this drop.
    ball->set_anchored_position({x, 0});
    engine::Vec3 p = ball->local_position();
    ball->set_local_position({p.x, p.y, 0});
    ball->set_local_scale({1, 1, 1});
    ball->set_local_rotation(0);
    if (auto* component = ball->get_component<Ball>()) {
        // 15..40 units per second to one side, mixed from the drop's number and place.
        ++m_drops;
        // x goes through int first, because converting a negative float straight to unsigned is
        // undefined. The remainder 0..25 gives the speed and bit 16 the side: drop 1 at x 0 leaves
        // a remainder of 24 with the bit set, so the push is +39. The same drop number and place
        // give the same push.
        std::uint32_t h = static_cast<std::uint32_t>(m_drops) * 2654435761u ^
                          static_cast<std::uint32_t>(static_cast<int>(x * 16.0f)) * 40503u;
        h ^= h >> 13;
        const float push = 15.0f + static_cast<float>(h % 26u);
        component->Release(h & 0x10000u ? push : -push);
    }
    return true;
}

// Drops stay suspended until the pop-up's callback or close button, or OnResume, allows them
// again.
void PlinkoView::ShowAddBallsPopup() {
    if (auto* ui = VevozuVuzeve::UI::MG_UIManager::Instance)
        ui->ShowPopPanelAsync(VevozuVuzeve::UI::MG_PopPanelType::AdsBallView);
    SetDroppable(false);
}

// A kind without a face here yields null, as does a sprite that was not loaded, so callers have to
// expect it.
const engine::Sprite* PlinkoView::FaceOf(RewardType type) const {
    switch (type) {
    case RewardType::None: return ObstaclesImageNone;
    case RewardType::Gold: return ObstaclesImageGold;
    case RewardType::Cash: return ObstaclesImageCash;
    case RewardType::Ball: return ObstaclesImageBall;
    case RewardType::Diamond: return ObstaclesImageDiamond;
    case RewardType::Orange: return ObstaclesImageOrange;
    case RewardType::Watermalen: return ObstaclesImageWatermalen;
    case RewardType::Cherry: return ObstaclesImageCherry;
    default: return nullptr;
    }
}

engine::Routine PlinkoView::OnEnter() {
    // The stock in memory is the truth (balls won while hidden are in it); it is on disk already.
    SetDroppable(true);
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    if (PlinkoSlots)
        PlinkoSlots->OnEnter();
    UpdateBallsCountUI();
    co_await engine::next_frame();
}

// Hides the board through its canvas group and leaves the node active, which is why balls in
// flight go on falling. Taps are refused before the fade values change.
engine::Routine PlinkoView::OnExit() {
    SaveCount();
    SetDroppable(false);
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    co_await engine::next_frame();
}

// Kept apart from isDroppadble so that a pop-up calling SetDroppable(true) while it still covers
// the board does not let taps through early.
void PlinkoView::OnPause() { m_covered = true; }

void PlinkoView::OnResume() {
    m_covered = false;
    // Whatever pop-up it was, the board takes taps again once nothing covers it.
    SetDroppable(true);
}

void PlinkoView::on_application_focus(bool focused) {
    if (!focused)
        SaveCount();
}

void PlinkoView::on_application_quit() {
    SaveCount();
    if (!BallsRoot)
        return;
    for (auto& child : BallsRoot->children())
        child->destroy();
}

} // namespace Plinko
