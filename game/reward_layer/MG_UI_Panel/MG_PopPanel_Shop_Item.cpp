/*
 * Fills one shop row: Init sets its two pictures and its line of text, and RefreshProgress turns a
 * balance and a target, both given as strings, into the coloured text, the bar and the flag behind
 * ReachedTarget. The widgets are taken in load_fields and used without null checks, so loading has
 * to come before the other calls.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop_Item.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"

#include <charconv>

namespace VevozuVuzeve::UI {

void MG_PopPanel_Shop_Item::load_fields(engine::FieldReader& fields) {
    img_icon = RequiredComponent<engine::Image>(fields, "img_icon");
    img_rewardIcon = RequiredComponent<engine::Image>(fields, "img_rewardIcon");
    text_des = RequiredComponent<engine::Text>(fields, "text_des");
    text_progress = RequiredComponent<engine::Text>(fields, "text_progress");
    slider_progress = RequiredComponent<engine::Slider>(fields, "slider_progress");
}

void MG_PopPanel_Shop_Item::on_created() {
    // The bar shows progress; a finger on it must not move it.
    slider_progress->set_interactable(false);
    slider_progress->set_range(0, 1);
}

void MG_PopPanel_Shop_Item::Init(const engine::Sprite* icon, const engine::Sprite* rewardicon,
                                 const std::string& des) {
    img_icon->set_sprite(icon);
    img_rewardIcon->set_sprite(rewardicon);
    text_des->set_text(des);
}

// Takes the whole string or nothing: the fixed format leaves an exponent unread and stop must be
// the end, so "12.5x" and "1,000" both fail. A failed call may still have written to value.
bool MG_PopPanel_Shop_Item::ParseDecimal(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    return !text.empty() && ec == std::errc() && stop == end;
}

void MG_PopPanel_Shop_Item::RefreshProgress(const std::string& currentNum, const std::string& targetNum) {
    text_progress->set_text("<color=" + std::string(ProgressColour) + ">" + currentNum + "</color>/" + targetNum);
    double current = 0;
    double target = 0;
    // A target of 0 would divide by zero below.
    if (!ParseDecimal(currentNum, current) || !ParseDecimal(targetNum, target) || target <= 0) {
        engine::log_error("Refresh MG_PopPanel_Shop_Item Error : '{}' of '{}' is not a progress; the bar stays empty.",
                          currentNum, targetNum);
        slider_progress->set_value(0);
        m_reached = false;
        return;
    }
    slider_progress->set_value(static_cast<float>(current / target));
    // Compared as doubles: 4999999.9 of 5000000 rounds to a full bar as a float, yet has not
    // reached the target.
    m_reached = current >= target;
}

} // namespace VevozuVuzeve::UI
