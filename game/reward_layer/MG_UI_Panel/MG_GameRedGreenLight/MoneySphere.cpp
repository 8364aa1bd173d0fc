/*
 * Gives the tap feedback of the money sphere as one position shake on its own node plus one
 * rotation shake per child of cashRoot.
 */
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MoneySphere.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"
#include "engine/tween/TweenDefs.h"
#include "engine/tween/TweenManager.h"

namespace VevozuVuzeve::UI {

namespace {

constexpr int kVibrato = 10;
constexpr float kRandomness = 90.0f;

} // namespace

void MoneySphere::load_fields(engine::FieldReader& fields) {
    if (fields.has("shakeTime")) {
        READ_FIELD(fields, shakeTime);
        // Written as a negated comparison so that NaN is caught together with zero and negative
        // values, which "shakeTime <= 0" would not do. The fallback equals the member's default.
        if (!(shakeTime > 0.0f)) {
            fields.report("shakeTime", "must be above 0 seconds");
            shakeTime = 1.5f;
        }
    }
    READ_FIELD(fields, shakeRotationStrenght);
    READ_FIELD(fields, shakePositionStrenght);
    if (!fields.has("cashRoot"))
        fields.report("cashRoot", "is required: the node whose children are the cash pieces");
    READ_FIELD(fields, cashRoot);
}

void MoneySphere::Shake() {
    engine::Scene* scene = engine::Scene::current();
    if (!scene) {
        engine::log_error("Shake MoneySphere Error : no scene is running.");
        return;
    }
    engine::TweenManager& tweens = engine::TweenManager::of(*scene);

    // 1. The sphere itself.
    if (!_shakePositionTweener) {
        engine::ShakePositionDef def;
        def.node = node();
        def.duration = shakeTime;
        def.strength = {shakePositionStrenght.x, shakePositionStrenght.y};
        def.vibrato = kVibrato;
        def.randomness = kRandomness;
        // Keeps the finished tween alive, so the stored handle can be restarted on the next tap.
        // Duration and strength are copied into the tween here, so later changes to the fields do
        // not reach it.
        def.auto_kill = false;
        _shakePositionTweener = tweens.create(def);
    } else {
        _shakePositionTweener.restart();
    }

    // 2. The cash pieces, each on its own shake.
    if (_shakeRotationTweener.empty()) {
        if (!cashRoot)
            return;
        // The pieces are gathered on the first call that finds some; children added to cashRoot
        // later do not join the swing. While there are none the list stays empty and the next tap
        // looks again.
        for (const auto& piece : cashRoot->children()) {
            engine::ShakeRotationDef def;
            def.node = piece.get();
            def.duration = shakeTime;
            def.strength = shakeRotationStrenght.z;
            def.vibrato = kVibrato;
            def.randomness = kRandomness;
            def.auto_kill = false;
            _shakeRotationTweener.push_back(tweens.create(def));
        }
    } else {
        for (auto& shake : _shakeRotationTweener)
            shake.restart();
    }
}

} // namespace VevozuVuzeve::UI
