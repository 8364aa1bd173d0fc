/*
 * Forwards a button's press and release to two callbacks that Init can set or replace at any time.
 * Creation finds the Button on the component's own node and registers one listener for each event.
 */
#include "reward_layer/MG_UI_Other/MG_Slots_ButtonAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace VevozuVuzeve::UI {

void MG_Slots_ButtonAnimation::Init(std::function<void()> _onDown, std::function<void()> _onUp) {
    downMethod = std::move(_onDown);
    upMethod = std::move(_onUp);
}

void MG_Slots_ButtonAnimation::on_created() {
    m_button = node()->get_component<engine::Button>();
    if (!m_button) {
        // Without a Button no listener is registered, so neither callback is called from here.
        engine::log_error("Create MG_Slots_ButtonAnimation Error : '{}' has no Button to listen to.", node()->name());
        return;
    }
    // The listeners read the callbacks when they fire, so Init may come later than creation.
    m_down = m_button->add_press_listener([this] {
        // Calls a copy, so a callback that replaces downMethod through Init doesn't destroy the
        // function still running.
        if (auto fn = downMethod)
            fn();
    });
    m_up = m_button->add_release_listener([this] {
        if (auto fn = upMethod)
            fn();
    });
}

void MG_Slots_ButtonAnimation::on_destroyed() {
    if (engine::Button* button = m_button) {
        button->remove_press_listener(m_down);
        button->remove_press_listener(m_up);
    }
    m_button = nullptr;
}

} // namespace VevozuVuzeve::UI
