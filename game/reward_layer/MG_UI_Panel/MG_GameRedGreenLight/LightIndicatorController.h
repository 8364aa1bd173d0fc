// The two lights and the title above the money sphere. The lit light is larger and wears the "on"
// sprite, the other the "off" one; the title takes the lit light's colour and words.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {
class Image;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class LightIndicatorController : public engine::Component {
public:
    engine::Text* title = nullptr;
    engine::Image* greenLight = nullptr;
    engine::Image* redLight = nullptr;
    const engine::Sprite* lightOnSprite = nullptr;
    const engine::Sprite* lightOffSprite = nullptr;
    engine::Color lightGreenColor{0, 1, 0, 1};
    engine::Color lightRedColor{1, 0, 0, 1};
    std::string lightGreenTitle;
    std::string lightRedTitle;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    void EnableGreenLight();
    void EnableRedLight();

private:
    void Light(engine::Image* lit, engine::Image* unlit, engine::Color color, const std::string& words);
};

} // namespace VevozuVuzeve::UI
