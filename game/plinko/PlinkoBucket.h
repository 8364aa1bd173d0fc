// One of the four reward buckets: it shows a kind and an amount, pays them to the first ball that
// lands, fades out and comes back after 2 s of real time with a new roll. Layout: the bucket's
// first child holds the icon (its first child) and the amount text (its second).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"

#include <array>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Plinko {

class PlinkoBucket : public engine::Component {
public:
    using RewardType = VevozuVuzeve::GameConfig::MG_Slots_RewardType;
    static constexpr double RegenerationSeconds = 2.0;

    void on_created() override;

    void Initialize();
    void Hit();
    void StartRegeneration();
    void Disable();
    void Enable();

    RewardType reward() const { return _reward; }
    int count() const { return _count; }
    bool regenerating() const { return _isRegeneration; }
    void SetRoll(RewardType reward, int count);

private:
    [[nodiscard]] engine::Routine Regenerate();
    void Show();

    engine::Image* _img = nullptr;
    engine::Text* _text = nullptr;
    static constexpr std::array<RewardType, 10> _randRewardTypes = {
        RewardType::Gold,   RewardType::Ball,       RewardType::Cash, RewardType::Ball, RewardType::Gold,
        RewardType::Diamond, RewardType::Orange, RewardType::Watermalen, RewardType::Cash, RewardType::Cherry};
    static constexpr std::array<int, 5> _randRewardCount = {5, 2, 10, 2, 5};
    bool _isRegeneration = false;
    RewardType _reward = RewardType::Gold;
    int _count = 0;
};

} // namespace Plinko
