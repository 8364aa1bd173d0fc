// The dice board: one energy point per roll, a die that shows the chosen distance, a marker that
// hops brick by brick along 26 bricks, and the landing brick's reward. The landing brick is chosen
// first, by weights over the kinds within reach; the die face follows from it.
#pragma once

#include "engine/core/Math.h"
#include "reward_layer/MG_GameConfig/MG_ConfigRecords.h"
#include "reward_layer/MG_GameConfig/MG_Dice_BrickType.h"
#include "reward_layer/MG_UI_Panel/MG_PanelRefreshHooks.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Button;
class FrameAnimator;
class Image;
class Node;
class SpriteAtlas;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_GamePanel_Dice : public MG_UIBase, public MG_DicePanelHooks {
public:
    using BrickType = GameConfig::MG_Dice_BrickType;

    static constexpr float upMaxY = 100.0f; // hop height factor: 50 units at mid-hop
    static constexpr float HopSpeed = 4.0f; // hops per second of real time
    static constexpr float HopEpsilon = 1e-4f;
    static constexpr const char* RollParameter = "RollStart";

    // --- Layout references ---
    std::vector<engine::Image*> img_Bricks; // index = brick index; their local positions are the path
    engine::Node* trans_CurrentStep = nullptr;
    engine::Button* btn_Roll = nullptr;
    engine::Text* text_RollNum = nullptr;
    engine::Text* text_GiftNum = nullptr;
    engine::Image* img_Dice = nullptr;
    engine::Image* img_BG = nullptr; // optional: shows the background of CurrentBgIndex

    // --- Taken at creation ---
    engine::FrameAnimator* ac_Dice = nullptr;
    std::vector<const engine::Sprite*> sp_DiceResults; // element i shows the number i + 1
    std::vector<const engine::Sprite*> sp_BrickTypes;  // by MG_Dice_BrickType value
    const engine::Sprite* sp_oldbrick = nullptr;
    std::map<BrickType, GameConfig::MG_Dice_BrickConfig> dic_DiceConfig;
    std::vector<int> brick_reward;
    const engine::SpriteAtlas* DiceAltas = nullptr;

    // --- State ---
    int nextStep = 0;
    BrickType _moveOverReward = BrickType::Empty;
    bool noGift = false;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnRollButtonClick();
    int RandomStep();
    void RollEnd();
    [[nodiscard]] engine::Routine WaitMoveStep();
    void RandomBrickReward();
    void SetBrickSprite();
    void UpdateDiceLifeAndGiftStepText() override;
    [[nodiscard]] engine::Routine TimeClock(int nextEnergyTime);
    static std::string GetStringTime();

    // True from the roll until the landing is resolved (the marker stands still otherwise).
    bool IsMoving() const { return m_moving; }

private:
    engine::Vec3 BrickPosition(int index) const;
    void PlaceMarker(int index);
    void ShowBackground();
    void ResolveLanding();
    void CompleteLap();
    const engine::Sprite* AtlasSprite(const std::string& name);

    bool m_moving = false;
};

} // namespace VevozuVuzeve::UI
