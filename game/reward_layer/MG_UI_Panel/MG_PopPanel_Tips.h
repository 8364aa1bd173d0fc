// The short tips line: shows the game manager's str_Tips for time_Tips seconds, outside the
// pop-up queue. A first version; the tips pop-up work may extend it.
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
    engine::Text* text_content = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    virtual void OnEnter();
    virtual void OnExit();

private:
    // A new message does not stop a running countdown: the first one to run out hides the line.
    [[nodiscard]] engine::Routine AutoClose();
};

} // namespace VevozuVuzeve::UI
