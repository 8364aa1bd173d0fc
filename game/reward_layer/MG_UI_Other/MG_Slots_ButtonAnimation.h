// Listens for the finger going down and up on its button and hands both to the panel that owns
// the button (the spin label sinks while the button is held).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"

#include <cstdint>
#include <functional>

namespace engine {
class Button;
}

namespace VevozuVuzeve::UI {

class MG_Slots_ButtonAnimation : public engine::Component {
public:
    std::function<void()> downMethod;
    std::function<void()> upMethod;

    void Init(std::function<void()> _onDown, std::function<void()> _onUp);

    void on_created() override;
    void on_destroyed() override;

private:
    engine::ComponentRef<engine::Button> m_button;
    std::uint64_t m_down = 0;
    std::uint64_t m_up = 0;
};

} // namespace VevozuVuzeve::UI
