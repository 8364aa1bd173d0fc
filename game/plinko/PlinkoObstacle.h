// A peg: it takes a few hits, pays a little gold or cash (or nothing) on the last one, fades out
// with its collider off and comes back after 2 s of real time with a new roll.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"

#include <array>

namespace engine {
class CircleCollider2D;
class Image;
} // namespace engine

namespace Plinko {

class PlinkoObstacle : public engine::Component {
public:
    using RewardType = VevozuVuzeve::GameConfig::MG_Slots_RewardType;
    static constexpr double RegenerationSeconds = 2.0;

    void on_created() override;

    void Initialize();
    void Hit();
    void StartRegeneration();
    void Disable();
    void Enable();

    int lifes() const { return _lifes; }
    int rewardNum() const { return _rewardNum; }
    RewardType reward() const { return _reward; }
    bool regenerating() const { return _isRegeneration; }
    // For tests and tools: a fixed roll.
    void SetRoll(RewardType reward, int lifes, int rewardNum);

private:
    [[nodiscard]] engine::Routine Regenerate();

    engine::Image* _img = nullptr;
    engine::CircleCollider2D* _collider = nullptr;
    static constexpr std::array<RewardType, 6> _randRewardTypes = {RewardType::Gold, RewardType::None, RewardType::Cash,
                                                                   RewardType::Cash, RewardType::Gold, RewardType::Cash};
    static constexpr std::array<int, 5> _randLifes = {2, 5, 2, 3, 5};
    int _rewardNum = 1;
    bool _isRegeneration = false;
    RewardType _reward = RewardType::Gold;
    int _lifes = 0;
};

} // namespace Plinko
