// The slot machine: the player bets x1 to x100 of 1000 gold, the outcome is rolled before the three
// reels move and the reels only show it. Wins are paid through the reward pop-ups, fruits land on
// the panel's own counter, and every fifth spin locks the machine for an hour.
#pragma once

#include "engine/core/Routine.h"
#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"
#include "reward_layer/MG_UI_Other/MG_SlotReels.h"
#include "reward_layer/MG_UI_Panel/MG_PanelRefreshHooks.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <array>

namespace engine {
class AudioPlayer;
class Button;
class Image;
class Node;
class SpriteAtlas;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_GamePanel_Slots : public MG_UIBase, public MG_SlotsPanelHooks {
public:
    using RewardType = GameConfig::MG_Slots_RewardType;

    static constexpr int baseNum = 1000;
    static constexpr float finalOffsetX = 0.0f;

    // --- Layout references ---
    engine::Button* btn_Spin = nullptr;
    engine::Button* btn_addMutiple = nullptr;
    engine::Image* img_L = nullptr;
    engine::Image* img_M = nullptr;
    engine::Image* img_R = nullptr;
    engine::Image* img_Light = nullptr;
    engine::Image* img_ButtonText = nullptr;
    engine::Text* text_FruitNum = nullptr;
    engine::Node* go_lock = nullptr;
    engine::Text* text_X10 = nullptr;
    engine::Text* text_Locktime = nullptr;

    // --- Sprites of the machine's atlas ---
    const engine::SpriteAtlas* slotsSA = nullptr;
    const engine::Sprite* sp_LightA = nullptr;
    const engine::Sprite* sp_LightB = nullptr;
    const engine::Sprite* sp_spin = nullptr;
    const engine::Sprite* sp_moreGold = nullptr;
    const engine::Sprite* sp_adSpeedup = nullptr;

    // --- Run-time state ---
    int clickTime = 0;
    std::array<int, 6> mutiples{1, 5, 10, 20, 50, 100};
    int mutiplesIndex = 0;
    bool isSpining = false;
    int rewardNum = 0;
    int rewardType = static_cast<int>(RewardType::Null);
    bool needAd = false;
    bool isLocked = false;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;
    // Switched off with its node mid-spin, the spin routine has stopped: the game switch and the
    // reel sound it held are given back.
    void on_disable() override;

    // Button handlers (wired in on_created).
    void OnSpinButtonClick();
    void OnX10ButtonClick();
    // Video callbacks.
    void OnNoGoldAdCallback();
    void OnUnlockAdCallback();

    // Also called by the panel manager after every gold change and fruit arrival.
    void UpdateSpinButtonState(int gold) override;
    void UpdateFruitNumText() override;

    void CheckIsLock();

    // The cost of a spin at the chosen multiple.
    int Bet() const { return mutiples[static_cast<std::size_t>(mutiplesIndex)] * baseNum; }

private:
    [[nodiscard]] engine::Routine StartSpin();
    [[nodiscard]] engine::Routine AutoShiningLight();
    // Rolls the outcome for `bet`, spends the bet when asked and starts the reels.
    void BeginSpin(int bet, bool spendBet);
    void PresentReward();
    void OnLockCountdownEnd();
    void ShowLabel(const engine::Sprite* sprite);
    void ShowMutiple();
    std::array<engine::Image*, 3> ReelImages() const { return {img_L, img_M, img_R}; }

    MG_SlotReels m_reels;
    engine::RoutineHandle m_spin;
    engine::RoutineHandle m_light;
    engine::RoutineHandle m_unlock;
    engine::AudioPlayer* m_spinSound = nullptr;
};

} // namespace VevozuVuzeve::UI
