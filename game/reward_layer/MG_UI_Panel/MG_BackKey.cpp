#include "reward_layer/MG_UI_Panel/MG_BackKey.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiQueries.h"

#include <string_view>
#include <vector>

namespace VevozuVuzeve::UI {

namespace {

bool TakesATapNow(engine::Button* button) {
    engine::Node* node = button->node();
    if (!node->active_in_hierarchy() || !button->is_active_and_enabled() || !button->is_clickable())
        return false;
    if (engine::effective_alpha(node) <= 0.0f)
        return false;
    // Something of it must be drawn: a decline link that has not faded in yet is all clear, while
    // a text link keeps a clear hit area under its visible label.
    std::vector<engine::Graphic*> graphics;
    node->get_components_in_children(graphics, false);
    bool drawn = false;
    for (engine::Graphic* g : graphics)
        drawn = drawn || (g->is_active_and_enabled() && g->color().a > 0.01f);
    if (!drawn)
        return false;
    // Covered by something drawn above it (a loading notice, another pop-up): a tap would not
    // reach it, so neither does the key.
    engine::Scene* scene = engine::Scene::current();
    if (!scene)
        return false;
    engine::Node* hit = engine::hit_test(*scene, engine::canvas_center(node));
    for (engine::Node* n = hit; n; n = n->parent())
        if (n == node)
            return true;
    return false;
}

} // namespace

engine::Button* FindBackButton(engine::Node* panel, std::span<const std::string_view> names) {
    if (!panel || names.empty())
        return nullptr;
    std::vector<engine::Button*> buttons;
    panel->get_components_in_children(buttons);
    for (std::string_view name : names)
        for (engine::Button* b : buttons)
            if (b->node()->name() == name && TakesATapNow(b))
                return b;
    return nullptr;
}

} // namespace VevozuVuzeve::UI
