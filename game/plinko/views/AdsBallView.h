// The extra-balls pop-up: 20 balls for one rewarded video; closing it gives nothing. Either way
// the board takes taps again.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <string>

namespace engine {
class Node;
class Text;
} // namespace engine

namespace Plinko {

class AdsBallView : public VevozuVuzeve::UI::MG_UIBase {
public:
    std::string numberDes = "Get <color=#FFF20A>{0}</color> balls for free!";
    int _number = 20;
    int _count = 20;
    engine::Text* number = nullptr;
    engine::Text* count = nullptr;
    engine::Node* freeBtn = nullptr;
    engine::Node* closeBtn = nullptr;

    void on_created() override;
    void on_start() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void FreeBtnOnClick();
    void CloseBtnOnClick();
    void AdCallback();

private:
    bool m_closing = false;
};

} // namespace Plinko
