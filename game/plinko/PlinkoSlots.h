// The small three-reel strip fed by the slot bucket: each ball that lands there spins the reels
// once (a spin that is running refuses the next ball) and the outcome is paid through the reward
// pop-ups. While it spins the game switch is locked, unless another game holds that lock: a spin
// releases only a lock it took itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"
#include "reward_layer/MG_UI_Other/MG_SlotReels.h"

#include <array>
#include <string>

namespace engine {
class AudioPlayer;
class Image;
class SpriteAtlas;
struct Sprite;
} // namespace engine

namespace Plinko {

class PlinkoSlots : public engine::Component {
public:
    using RewardType = VevozuVuzeve::GameConfig::MG_Slots_RewardType;

    engine::Image* img_L = nullptr;
    engine::Image* img_M = nullptr;
    engine::Image* img_R = nullptr;
    engine::Image* img_Light = nullptr;
    const engine::Sprite* sp_LightA = nullptr;
    const engine::Sprite* sp_LightB = nullptr;
    const engine::SpriteAtlas* slotsSA = nullptr;
    static constexpr const char* mat_mainTex_Key = "_MainTex";
    float finalOffsetX = 0.25f;
    static constexpr std::array<int, 6> mutiples = {1, 5, 10, 20, 50, 100};
    int mutiplesIndex = 0;
    static constexpr int baseNum = 1000;
    bool isSpining = false;
    int rewardNum = 0;
    RewardType rewardType = RewardType::Null;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    // The rest picture: every reel on the "777" symbol.
    void OnEnter();
    void Spin();

    // Spins started and paid, for tests.
    int spinsPaid() const { return m_paid; }
    bool holdsGameLock() const { return m_tookLock; }

private:
    [[nodiscard]] engine::Routine SpinRoutine();
    [[nodiscard]] engine::Routine AutoShiningLight();
    void Pay();

    VevozuVuzeve::UI::MG_SlotReels m_reels;
    engine::RoutineHandle m_light;
    engine::AudioPlayer* m_spinSound = nullptr;
    bool m_lightA = false;
    bool m_tookLock = false;
    int m_paid = 0;
};

} // namespace Plinko
