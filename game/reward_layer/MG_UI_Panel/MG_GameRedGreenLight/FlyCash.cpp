/*
 * Shows one gain or loss as a floating text and removes it when its motion ends. Creation looks up
 * the text among the children and the canvas group on the node itself, and Fly works with
 * whichever of the two was found. Fly sets the words and colour, then starts two animations of
 * equal length, a fade on the group and a height tween on the node. The end of the height tween
 * destroys the node, so an instance serves for a single flight.
 */
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/FlyCash.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"
#include "engine/tween/NodeRef.h"
#include "engine/tween/TweenDefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_UI_Other/MG_TextFormat.h"

namespace VevozuVuzeve::UI {

namespace {

constexpr float kWinHop = 30.0f;
constexpr float kDrift = 35.0f;

} // namespace

void FlyCash::load_fields(engine::FieldReader& fields) {
    if (fields.has("animationTime")) {
        READ_FIELD(fields, animationTime);
        // Written as a negated test so that NaN is rejected along with zero and negative
        // durations.
        if (!(animationTime > 0.0f)) {
            fields.report("animationTime", "must be above 0 seconds");
            animationTime = 1.5f;
        }
    }
}

void FlyCash::on_created() {
    _valueText = node()->get_component_in_children<engine::Text>();
    _group = node()->get_component<engine::CanvasGroup>();
    if (!_valueText)
        engine::log_warning("Create FlyCash Error : '{}' has no text among its children.", node()->name());
    if (!_group)
        engine::log_warning("Create FlyCash Error : '{}' has no canvas group; it will not fade.",
                            node()->name());
}

// Expects a magnitude in value, because the minus sign comes from the type: Lose with 0.23 gives
// "-0.23$". A type outside the enum is drawn in blue without a sign.
void FlyCash::Fly(ValueType type, float value) {
    if (_valueText) {
        switch (type) {
        case ValueType::Win:
            _valueText->set_color({0, 1, 0, 1});
            break;
        case ValueType::Lose:
            _valueText->set_color({1, 0, 0, 1});
            break;
        default:
            _valueText->set_color({0, 0, 1, 1});
            break;
        }
        _valueText->set_text((type == ValueType::Lose ? "-" : "") + Format_0_00(value) + "$");
    }
    if (_group)
        engine::tween::fade(_group, 0.0f, animationTime);

    engine::Node* self = node();
    // The hop is applied before the start height is read, so it counts into the drift: a gain
    // spawned at y 100 jumps to 130 and sinks to 95, while a loss climbs from 100 to 135.
    if (type == ValueType::Win) {
        engine::Vec3 p = self->world_position();
        p.y += kWinHop;
        self->set_world_position(p);
    }
    // Only the height moves: whoever spawned the text may still place it sideways.
    const float from = self->world_position().y;
    engine::ValueDef def;
    def.duration = animationTime;
    def.from = from;
    def.to = type == ValueType::Win ? from - kDrift : from + kDrift;
    def.owner = self;
    // The position is read afresh on each step, so a sideways move made after Fly returns is kept.
    def.setter = [self](float y) {
        engine::Vec3 p = self->world_position();
        p.y = y;
        self->set_world_position(p);
    };
    // The completion holds a NodeRef and not the bare pointer, since the node may already be gone
    // by the time it runs.
    engine::NodeRef ref(self);
    def.on_complete = [ref] {
        if (engine::Node* n = ref.get())
            n->destroy();
    };
    engine::Scene* scene = engine::Scene::current();
    if (!scene) {
        engine::log_error("Fly FlyCash Error : no scene is running.");
        return;
    }
    engine::TweenManager::of(*scene).create(def);
}

} // namespace VevozuVuzeve::UI
