// Small null-safe steps the menu panel's source files share: the layout may lack a control, and
// the menu must keep running without it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"

#include <string>

namespace VevozuVuzeve::UI::MenuPanelSteps {

inline engine::Node* NodeOf(const engine::Component* c) {
    return c ? c->node() : nullptr;
}

inline void SetShown(engine::Node* node, bool shown) {
    if (node)
        node->set_active(shown);
}

inline void SetScale(engine::Node* node, engine::Vec3 scale) {
    if (node)
        node->set_local_scale(scale);
}

inline void SetSprite(engine::Image* image, const engine::Sprite* sprite) {
    // A missing sprite was reported by the atlas; the face keeps what it showed rather than
    // turning into a blank rectangle.
    if (image && sprite)
        image->set_sprite(sprite);
}

inline void SetText(engine::Text* text, const std::string& value) {
    if (text)
        text->set_text(value);
}

inline MG_Manager* Manager() {
    return MG_Manager::Instance;
}

inline MG_UIManager* UIManager() {
    return MG_UIManager::Instance;
}

inline void ShowPop(MG_PopPanelType type) {
    if (auto* ui = UIManager())
        ui->ShowPopPanelAsync(type);
}

inline void ShowGame(MG_GamePanelType type) {
    if (auto* ui = UIManager())
        ui->ShowGamePanel(type);
}

} // namespace VevozuVuzeve::UI::MenuPanelSteps
