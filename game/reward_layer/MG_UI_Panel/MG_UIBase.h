// The base of every panel of the reward layer: the panel manager drives it through enter, pause,
// resume and exit, and the panel shows and hides itself through its own canvas group.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
}

namespace VevozuVuzeve::UI {

class MG_UIBase : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;

    // Subclasses that handle creation themselves call this first.
    void on_created() override;

    // Shows the panel; the routine ends when it is fully shown.
    [[nodiscard]] virtual engine::Routine OnEnter() = 0;
    // Another pop-up covers this panel: stop taking input.
    virtual void OnPause() = 0;
    // The panel is the top again: take input again.
    virtual void OnResume() = 0;
    // Hides the panel; the routine ends when it is hidden.
    [[nodiscard]] virtual engine::Routine OnExit() = 0;
};

} // namespace VevozuVuzeve::UI
