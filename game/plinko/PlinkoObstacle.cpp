/*
 * Each counted hit takes one life; the one that leaves zero pays the roll and calls Disable, which
 * fades the peg and starts the Regenerate routine. That routine waits, rolls again through
 * Initialize and calls Enable. _isRegeneration ties these steps together: while it is set, Hit
 * ignores contacts and a second wait is not started.
 */
#include "plinko/PlinkoObstacle.h"
#include "framework/Random.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/ui/Image.h"
#include "plinko/PlinkoPayouts.h"
#include "plinko/PlinkoPegVoices.h"
#include "plinko/views/PlinkoView.h"

#include <algorithm>

namespace Plinko {

void PlinkoObstacle::on_created() {
    _img = node()->get_component<engine::Image>();
    _collider = node()->get_component<engine::CircleCollider2D>();
    if (_img)
        _img->set_raycast_target(false); // pegs are never tap targets
    // Comes after the image lookup, because Initialize sets the rolled face on _img.
    Initialize();
}

void PlinkoObstacle::Initialize() {
    _rewardNum = VevozuVuzeve::Random::RandInt(1, 5);
    _lifes = VevozuVuzeve::Random::Pick(std::vector<int>(_randLifes.begin(), _randLifes.end()));
    _reward = VevozuVuzeve::Random::Pick(std::vector<RewardType>(_randRewardTypes.begin(), _randRewardTypes.end()));
    if (_img && PlinkoView::Instance)
        _img->set_sprite(PlinkoView::Instance->FaceOf(_reward));
}

void PlinkoObstacle::SetRoll(RewardType reward, int lifes, int rewardNum) {
    _reward = reward;
    // A roll with 0 lives still pays on the next hit, since Hit clamps 0 - 1 back to 0.
    _lifes = std::clamp(lifes, 0, 5);
    _rewardNum = rewardNum;
    if (_img && PlinkoView::Instance)
        _img->set_sprite(PlinkoView::Instance->FaceOf(_reward));
}

void PlinkoObstacle::Hit() {
    // A contact that still reaches a faded peg (begun in the step its collider went off) is
    // ignored: the peg pays once per roll.
    if (_isRegeneration)
        return;
    _lifes = std::clamp(_lifes - 1, 0, 5);
    PlinkoPegVoices::Shared().Play();
    if (_lifes != 0)
        return;
    // Any other reward, such as None, pays nothing, but the peg still fades and rolls again.
    if (_reward == RewardType::Gold)
        PlinkoPayouts::Gold(_rewardNum);
    else if (_reward == RewardType::Cash)
        PlinkoPayouts::Cash(_rewardNum);
    Disable();
}

void PlinkoObstacle::Disable() {
    if (_collider)
        _collider->set_enabled(false);
    if (_img)
        _img->set_alpha(0.1f);
    StartRegeneration();
}

void PlinkoObstacle::Enable() {
    if (_collider)
        _collider->set_enabled(true);
    if (_img)
        _img->set_alpha(1.0f);
}

void PlinkoObstacle::StartRegeneration() {
    if (_isRegeneration)
        return;
    start_routine(Regenerate());
}

engine::Routine PlinkoObstacle::Regenerate() {
    _isRegeneration = true;
    co_await engine::wait_realtime(RegenerationSeconds);
    // The flag is cleared and the new roll made before the collider goes back on, so the first new
    // contact meets a peg that counts hits with fresh lives.
    _isRegeneration = false;
    Initialize();
    Enable();
}

} // namespace Plinko
