// A floating gain or loss over the money sphere: it shows the amount, drifts a little and fades,
// then removes itself.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

namespace VevozuVuzeve::UI {

class FlyCash : public engine::Component {
public:
    enum class ValueType : int {
        Win = 0,
        Lose = 1,
    };

    float animationTime = 1.5f;
    engine::Text* _valueText = nullptr;
    engine::CanvasGroup* _group = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    // Shows "-0.23$" in red for a loss, "0.03$" in green for a gain, then fades out over
    // animationTime while drifting 35 units (a gain down after a 30-unit hop up, a loss up).
    void Fly(ValueType type, float value);
};

} // namespace VevozuVuzeve::UI
