/*
 * Fills in the pop-up's texts, wires its two buttons and adds balls to PlinkoView when a rewarded
 * video pays out. The free button requests a video whose callback is AdCallback; the close button
 * leaves without paying. Both ways out share m_closing, so the panel is asked to close once per
 * opening, and OnEnter clears the flag for the next one.
 */
#include "plinko/views/AdsBallView.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "plinko/views/PlinkoView.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"

namespace Plinko {

using VevozuVuzeve::MG_Manager;
using VevozuVuzeve::UI::MG_PopPanelType;
using VevozuVuzeve::UI::MG_UIManager;

void AdsBallView::on_created() { MG_UIBase::on_created(); }

// _number is the amount the text promises and _count the amount AdCallback pays, so the two have
// to change together.
void AdsBallView::on_start() {
    _number = 20;
    _count = 20;
    auto text_at = [this](const char* path) -> engine::Text* {
        engine::Node* n = node()->find_path(path);
        engine::Text* t = n ? n->get_component<engine::Text>() : nullptr;
        if (!t)
            engine::log_warning("AdsBallView: no text at '{}'", path);
        return t;
    };
    number = text_at("Bg/NumberDes");
    count = text_at("Bg/Count");
    if (number) {
        std::string line = numberDes;
        // The three characters {0} give way to "20" while the colour tags around them stay; a line
        // without the placeholder is shown as it is.
        auto at = line.find("{0}");
        if (at != std::string::npos)
            line.replace(at, 3, std::to_string(_number));
        number->set_text(line);
    }
    if (count)
        count->set_text("");
    freeBtn = node()->find_path("Bg/FreeBtn");
    closeBtn = node()->find_path("Bg/CloseBtn");
    if (auto* b = freeBtn ? freeBtn->get_component<engine::Button>() : nullptr)
        b->on_click = [this] { FreeBtnOnClick(); };
    else
        engine::log_warning("AdsBallView: no button at 'Bg/FreeBtn'");
    if (auto* b = closeBtn ? closeBtn->get_component<engine::Button>() : nullptr)
        b->on_click = [this] { CloseBtnOnClick(); };
    else
        engine::log_warning("AdsBallView: no button at 'Bg/CloseBtn'");
}

void AdsBallView::FreeBtnOnClick() {
    MG_Manager::Play_ButtonClick();
    // The press count passed is 0, and Ads closes the top pop-up only from 2 on, so this panel
    // stays open when the wait for a video is given up.
    MG_Manager::ShowRV([this] { AdCallback(); }, 0, "Get more balls");
}

void AdsBallView::AdCallback() {
    // One reward per opening, whatever the ad service reports twice.
    if (!m_closing && MG_UIManager::Instance)
        MG_UIManager::Instance->ClosePopPanelAsync(MG_PopPanelType::AdsBallView);
    // Read before the flag is raised: the first callback finds it false and pays 20, while a
    // repeated one, or one that arrives after the close button, finds it true and pays nothing.
    const bool paid = !m_closing;
    m_closing = true;
    if (paid && PlinkoView::Instance)
        PlinkoView::Instance->AddBalls(_count);
    PlinkoView::SetDroppable(true);
}

void AdsBallView::CloseBtnOnClick() {
    MG_Manager::Play_ButtonClick();
    if (!m_closing && MG_UIManager::Instance)
        MG_UIManager::Instance->ClosePopPanelAsync(MG_PopPanelType::AdsBallView);
    m_closing = true;
    PlinkoView::SetDroppable(true);
}

engine::Routine AdsBallView::OnEnter() {
    m_closing = false;
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    co_await engine::next_frame();
}

engine::Routine AdsBallView::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_blocks_raycasts(false);
        canvasGroup->set_interactable(false);
    }
    co_await engine::next_frame();
}

} // namespace Plinko
