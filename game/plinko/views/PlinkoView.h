// The Plinko board: a tap in the drop zone releases a ball at the tap's x, which falls through the
// pegs into a bucket, onto the floor or into the slot bucket. Every ball costs one from the stock;
// with none left a tap opens the extra-balls pop-up. The board is made once and only hidden when
// the player leaves, so balls in flight keep falling and still pay.
//
// The stock is written to the store on every change (a bucket of balls or a video reward while the
// board is hidden is never lost). Dropping is allowed while the board is entered, nothing covers
// it and no panel has suspended it.
#pragma once

#include "engine/core/ComponentRef.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
class Scene;
class Text;
struct Sprite;
} // namespace engine

namespace Plinko {

class PlinkoBucket;
class PlinkoObstacle;
class PlinkoSlots;

class PlinkoView : public VevozuVuzeve::UI::MG_UIBase {
public:
    using RewardType = VevozuVuzeve::GameConfig::MG_Slots_RewardType;
    static constexpr float DropMargin = 72.0f;
    static constexpr float Gravity = 2200.0f; // canvas units per second squared

    static inline PlinkoView* Instance = nullptr;

    // --- Layout references ---
    const engine::Sprite* ObstaclesImageNone = nullptr;
    const engine::Sprite* ObstaclesImageGold = nullptr;
    const engine::Sprite* ObstaclesImageCash = nullptr;
    const engine::Sprite* ObstaclesImageBall = nullptr;
    const engine::Sprite* ObstaclesImageDiamond = nullptr;
    const engine::Sprite* ObstaclesImageOrange = nullptr;
    const engine::Sprite* ObstaclesImageWatermalen = nullptr;
    const engine::Sprite* ObstaclesImageCherry = nullptr;
    Plinko::PlinkoSlots* PlinkoSlots = nullptr;
    engine::Node* DropBallZone = nullptr;
    engine::Node* BallsRoot = nullptr;
    engine::Text* CountText = nullptr;

    // --- State ---
    int BallsCount = 0;
    bool isDroppadble = false;

    ~PlinkoView() override;
    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;
    void on_start() override;
    void on_destroyed() override;
    void on_application_focus(bool focused) override;
    void on_application_quit() override;

    engine::Routine OnEnter() override;
    // A pop-up covers the board: no drops until the panel manager gives it back.
    void OnPause() override;
    void OnResume() override;
    engine::Routine OnExit() override;

    void AddBalls(int value);
    void UpdateBallsCountUI();
    static void SetDroppable(bool value);
    // Whether a tap drops a ball now.
    bool CanDrop() const { return isDroppadble && !m_covered; }
    void OnDropBallZoneClicked(engine::Node* zone);
    // Releases one ball at the board's local x; false when no ball could be made.
    bool FallBall(float x);
    void ShowAddBallsPopup();

    // The face sprite of a reward kind (pegs and buckets show it).
    const engine::Sprite* FaceOf(RewardType type) const;

    // Pegs and buckets hit by balls during the physics step; they take their hits after the
    // step, in the order they came, and the frame's payouts are made together.
    void QueueHit(PlinkoObstacle* peg);
    void QueueHit(PlinkoBucket* bucket);

private:
    void SaveCount();
    void HandleHits();
    void StopHandlingHits();
    std::vector<engine::ComponentRef<PlinkoObstacle>> m_pegHits;
    std::vector<engine::ComponentRef<PlinkoBucket>> m_bucketHits;
    engine::Scene* m_hitsScene = nullptr;
    std::uint64_t m_hitsHook = 0;
    bool m_covered = false;
    int m_drops = 0;
};

} // namespace Plinko
