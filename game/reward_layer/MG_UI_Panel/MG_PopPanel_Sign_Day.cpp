/*
 * Finds the parts of one calendar cell by their position among its children and fills them in when
 * SetDay is called. A part that was not found stays null and is skipped, so an incomplete cell
 * still shows the rest.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Sign_Day.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace VevozuVuzeve::UI {

namespace {

// Gives null past the last child, so a cell with too few children ends in the error below instead
// of a bad access.
engine::Node* Child(engine::Node* node, std::size_t i) {
    return i < node->children().size() ? node->children()[i].get() : nullptr;
}

} // namespace

void MG_PopPanel_Sign_Day::on_created() {
    engine::Node* n = node();
    img_bg = n->get_component<engine::Image>();
    if (engine::Node* c = Child(n, 0))
        text_day = c->get_component<engine::Text>();
    if (engine::Node* c = Child(n, 1))
        img_rewardIcon = c->get_component<engine::Image>();
    if (engine::Node* c = Child(n, 2))
        text_rewardNum = c->get_component<engine::Text>();
    go_sure = Child(n, 3);
    if (!img_bg || !text_day || !img_rewardIcon || !text_rewardNum || !go_sure)
        engine::log_error("Set MG_Sign_Day Error : cell '{}' needs an image and four children (day text, icon, "
                          "amount text, check mark); it stays as the layout draws it.",
                          n->name());
}

void MG_PopPanel_Sign_Day::SetDay(int day, bool get, const engine::Sprite* bgSp, const engine::Sprite* rewardSp,
                                  const std::string& rewardNum) {
    if (text_day)
        text_day->set_text(DayPrefix + std::to_string(day));
    // A null sprite keeps the picture that is there, while texts are replaced on each call.
    if (img_bg && bgSp)
        img_bg->set_sprite(bgSp);
    if (img_rewardIcon && rewardSp)
        img_rewardIcon->set_sprite(rewardSp);
    if (text_rewardNum)
        text_rewardNum->set_text(rewardNum);
    // Switches the mark off as well as on, because the same cell is filled again at each opening.
    if (go_sure)
        go_sure->set_active(get);
}

} // namespace VevozuVuzeve::UI
