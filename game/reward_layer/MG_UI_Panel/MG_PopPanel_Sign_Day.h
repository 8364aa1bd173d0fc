// One cell of the sign-in calendar: its own image is the background; its children are the day
// label, the reward icon, the reward amount and the check mark, in that order.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Image;
class Node;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Sign_Day : public engine::Component {
public:
    static constexpr const char* DayPrefix = "Day ";

    engine::Image* img_bg = nullptr;
    engine::Text* text_day = nullptr;
    engine::Image* img_rewardIcon = nullptr;
    engine::Text* text_rewardNum = nullptr;
    engine::Node* go_sure = nullptr;

    void on_created() override;

    void SetDay(int day, bool get, const engine::Sprite* bgSp, const engine::Sprite* rewardSp,
                const std::string& rewardNum);
};

} // namespace VevozuVuzeve::UI
