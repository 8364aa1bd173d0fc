/*
 * Passes the end event of the roll animation on to the dice board, which is looked up once among
 * the node's parents on creation; events with another name are ignored.
 */
#include "reward_layer/MG_UI_Other/MG_GamePanel_DiceAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Dice.h"

namespace VevozuVuzeve::UI {

void MG_GamePanel_DiceAnimation::on_created() {
    parent = node()->get_component_in_parent<MG_GamePanel_Dice>();
    if (!parent)
        engine::log_error("Create MG_GamePanel_DiceAnimation Error : no MG_GamePanel_Dice above '{}'; the roll "
                          "would never end.",
                          node()->name());
}

void MG_GamePanel_DiceAnimation::on_animation_event(std::string_view event) {
    if (event == EndEvent)
        RollEnd();
}

void MG_GamePanel_DiceAnimation::RollEnd() {
    // With no board found at creation, the end event is dropped here.
    if (MG_GamePanel_Dice* dice = parent)
        dice->RollEnd();
}

} // namespace VevozuVuzeve::UI
