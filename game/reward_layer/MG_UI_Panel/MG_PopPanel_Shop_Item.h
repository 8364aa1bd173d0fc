// One row of the shop: the balance's icon, the prize picture, the exchange line and the progress
// towards the row's target as a text and a bar.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Image;
class Slider;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Shop_Item : public engine::Component {
public:
    static constexpr const char* ProgressColour = "#FF780E";

    engine::Image* img_icon = nullptr;
    engine::Image* img_rewardIcon = nullptr;
    engine::Text* text_des = nullptr;
    engine::Text* text_progress = nullptr;
    engine::Slider* slider_progress = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    void Init(const engine::Sprite* icon, const engine::Sprite* rewardicon, const std::string& des);
    void RefreshProgress(const std::string& currentNum, const std::string& targetNum);

    // Whether the balance shown last reached the row's target.
    bool ReachedTarget() const { return m_reached; }

    // A decimal number written with a point ("12.34"); none for anything else.
    static bool ParseDecimal(const std::string& text, double& value);

private:
    bool m_reached = false;
};

} // namespace VevozuVuzeve::UI
