// The short tips line ("No video ready yet", "Come back tomorrow"): shows the game manager's
// str_Tips for time_Tips seconds of real time, outside the pop-up queue, and hides by alpha only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Tips : public engine::Component {
public:
    // --- Layout references ---
    engine::Text* text_content = nullptr;

    // --- State ---
    engine::CanvasGroup* canvasGroup = nullptr; // the line's own group, taken at creation

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    // Shows the current str_Tips and starts its countdown.
    virtual void OnEnter();
    // Hides the line and lets Plinko drop balls again.
    virtual void OnExit();

private:
    // A new message does not stop a running countdown: the text switches at once, and the first
    // countdown to run out hides the line.
    [[nodiscard]] engine::Routine AutoClose();
};

} // namespace VevozuVuzeve::UI
