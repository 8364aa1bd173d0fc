/*
 * Runs one reward bucket through its cycle: it rolls a reward and a count, pays them out when hit,
 * goes dim, and after a wait rolls again and lights up. _isRegeneration guards the cycle, as a hit
 * while it is set pays nothing. Initialize and SetRoll both store the roll and end in Show, which
 * brings the icon and the number up to date.
 */
#include "plinko/PlinkoBucket.h"
#include "framework/Random.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "plinko/PlinkoPayouts.h"
#include "plinko/views/PlinkoView.h"

#include <string>
#include <vector>

namespace Plinko {

void PlinkoBucket::on_created() {
    engine::Node* face = node()->child(0);
    if (face) {
        if (engine::Node* icon = face->child(0))
            _img = icon->get_component<engine::Image>();
        if (engine::Node* amount = face->child(1))
            _text = amount->get_component<engine::Text>();
    }
    // Only a warning: the later uses of both pointers test for null, so a bucket without its
    // picture or number still pays.
    if (!_img || !_text)
        engine::log_warning("PlinkoBucket: '{}' needs a first child holding an icon image and an amount text",
                            node()->name());
    Initialize();
}

void PlinkoBucket::Initialize() {
    // Pick returns a reference into the temporary vector, so the value must be copied within this
    // statement, as the assignment does. Count and type are drawn separately, and neither source
    // list may be empty.
    _count = VevozuVuzeve::Random::Pick(std::vector<int>(_randRewardCount.begin(), _randRewardCount.end()));
    _reward = VevozuVuzeve::Random::Pick(std::vector<RewardType>(_randRewardTypes.begin(), _randRewardTypes.end()));
    Show();
}

// Holds only until the next regeneration, whose Initialize draws a new roll over it.
void PlinkoBucket::SetRoll(RewardType reward, int count) {
    _reward = reward;
    _count = count;
    Show();
}

void PlinkoBucket::Show() {
    // While no PlinkoView exists the icon keeps its old sprite, though the number still changes.
    if (_img && PlinkoView::Instance)
        _img->set_sprite(PlinkoView::Instance->FaceOf(_reward));
    if (_text)
        _text->set_text(std::to_string(_count));
}

void PlinkoBucket::Hit() {
    if (_isRegeneration)
        return; // the ball was used up for nothing
    switch (_reward) {
    case RewardType::Gold:
        PlinkoPayouts::Gold(_count);
        break;
    case RewardType::Diamond:
        PlinkoPayouts::Diamond(_count);
        break;
    case RewardType::Cash:
        PlinkoPayouts::Cash(_count);
        break;
    case RewardType::Cherry:
    case RewardType::Orange:
    case RewardType::Watermalen:
        PlinkoPayouts::Fruits(_count);
        break;
    case RewardType::Ball:
        PlinkoPayouts::Balls(_count);
        break;
    // A type without a case pays nothing, yet the bucket is still used up by the Disable below.
    default:
        break;
    }
    Disable();
}

// The number is hidden by switching off its node, while the icon stays faintly visible at a tenth
// of its opacity; Enable undoes both.
void PlinkoBucket::Disable() {
    if (_text)
        _text->node()->set_active(false);
    if (_img)
        _img->set_alpha(0.1f);
    StartRegeneration();
}

void PlinkoBucket::Enable() {
    if (_text)
        _text->node()->set_active(true);
    if (_img)
        _img->set_alpha(1.0f);
}

void PlinkoBucket::StartRegeneration() {
    if (_isRegeneration)
        return;
    start_routine(Regenerate());
}

engine::Routine PlinkoBucket::Regenerate() {
    _isRegeneration = true;
    co_await engine::wait_realtime(RegenerationSeconds);
    _isRegeneration = false;
    // The new roll is shown before Enable, so the bucket never lights up with the reward already
    // paid.
    Initialize();
    Enable();
}

} // namespace Plinko
