/*
 * Switches a pair of lights and their title between green and red. Both public switches go through
 * Light with the roles of the two images swapped, so exactly one light is meant to be lit after
 * each call. The light colours are set once at creation, and later switches touch only scale,
 * sprite and title.
 */
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/LightIndicatorController.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace VevozuVuzeve::UI {

namespace {

constexpr engine::Vec3 kLitScale{1.2f, 1.2f, 1.0f};
constexpr engine::Vec3 kUnlitScale{1.0f, 1.0f, 1.0f};

} // namespace

void LightIndicatorController::load_fields(engine::FieldReader& fields) {
    for (const char* key : {"title", "greenLight", "redLight"})
        if (!fields.has(key))
            fields.report(key, "is required");
    READ_FIELD(fields, title);
    READ_FIELD(fields, greenLight);
    READ_FIELD(fields, redLight);
    READ_FIELD(fields, lightOnSprite);
    READ_FIELD(fields, lightOffSprite);
    READ_FIELD(fields, lightGreenColor);
    READ_FIELD(fields, lightRedColor);
    READ_FIELD(fields, lightGreenTitle);
    READ_FIELD(fields, lightRedTitle);
}

void LightIndicatorController::on_created() {
    if (greenLight)
        greenLight->set_color(lightGreenColor);
    if (redLight)
        redLight->set_color(lightRedColor);
    // Starts from a defined picture, so the title and both lights agree before the first switch
    // from outside.
    EnableGreenLight();
}

void LightIndicatorController::EnableGreenLight() {
    Light(greenLight, redLight, lightGreenColor, lightGreenTitle);
}

void LightIndicatorController::EnableRedLight() {
    Light(redLight, greenLight, lightRedColor, lightRedTitle);
}

// Sets both images on each call and so needs no memory of which one was lit before. Each of the
// three parts may be null and is then skipped without affecting the others.
void LightIndicatorController::Light(engine::Image* lit, engine::Image* unlit, engine::Color color,
                                     const std::string& words) {
    if (lit) {
        lit->node()->set_local_scale(kLitScale);
        lit->set_sprite(lightOnSprite);
    }
    if (unlit) {
        unlit->node()->set_local_scale(kUnlitScale);
        unlit->set_sprite(lightOffSprite);
    }
    if (title) {
        title->set_color(color);
        title->set_text(words);
    }
}

} // namespace VevozuVuzeve::UI
