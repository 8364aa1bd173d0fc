// Sits on the die: the roll animation's end event reaches the dice board through it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/ui/FrameAnimator.h"

#include <string_view>

namespace VevozuVuzeve::UI {

class MG_GamePanel_Dice;

class MG_GamePanel_DiceAnimation : public engine::Component, public engine::AnimationEventReceiver {
public:
    static constexpr std::string_view EndEvent = "RollEnd";

    engine::ComponentRef<MG_GamePanel_Dice> parent; // found among the die's parents at creation

    void on_created() override;
    void on_animation_event(std::string_view event) override;
    void RollEnd();
};

} // namespace VevozuVuzeve::UI
