// The money sphere: every tap shakes it and swings the cash pieces inside. The shakes are built on
// the first tap and replayed from the start on every later one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

#include <vector>

namespace engine {
class Node;
}

namespace VevozuVuzeve::UI {

class MoneySphere : public engine::Component {
public:
    float shakeTime = 1.5f;
    engine::Vec3 shakeRotationStrenght{1, 1, 1}; // the swing of each cash piece; z is the one in the plane
    engine::Vec3 shakePositionStrenght{1, 1, 1}; // x and y: how far the sphere moves
    engine::Node* cashRoot = nullptr;            // its direct children are the cash pieces
    engine::TweenHandle _shakePositionTweener;
    std::vector<engine::TweenHandle> _shakeRotationTweener;

    void load_fields(engine::FieldReader& fields) override;

    void Shake();
};

} // namespace VevozuVuzeve::UI
