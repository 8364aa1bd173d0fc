// Controls read their layout fields; bad values are reported and leave the defaults.
#include "UiTestSupport.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;
using nlohmann::json;

namespace {

// Feeds JSON layout fields to UI components through load_fields() and reads the results back
// through their getters. Good input must leave the reader's problems list empty; bad input must be
// reported there and leave a usable value. References starting with "@" are looked up under the
// node given to the reader, and sprites in the map given to it. The button and the slider also get
// run_created_hook() after loading, so the effect on other nodes can be checked. A first test
// covers building components by class name.
TEST(UiFieldsTest, EngineComponentsAreRegisteredByClassName) {
    Scene scene; // components reach for the running scene when they go
    register_engine_components();
    // Each component made here lives only until the end of its own check, well inside the life of
    // the scene.
    auto made_as = [](const char* name) { return ComponentRegistry::create(name); };
    EXPECT_TRUE(dynamic_cast<Image*>(made_as("Image").get()));
    EXPECT_TRUE(dynamic_cast<Text*>(made_as("Text").get()));
    EXPECT_TRUE(dynamic_cast<Button*>(made_as("Button").get()));
    EXPECT_TRUE(dynamic_cast<CanvasGroup*>(made_as("CanvasGroup").get()));
    EXPECT_TRUE(dynamic_cast<Slider*>(made_as("Slider").get()));
    EXPECT_TRUE(dynamic_cast<PointerListener*>(made_as("PointerListener").get()));
}

TEST(UiFieldsTest, ImageFields) {
    Scene scene;
    Sprite gold;
    gold.size = {128, 128};
    Node* n = scene.root()->create_child("n");
    auto* img = static_cast<Image*>(n->attach_component(std::make_unique<Image>(), false));
    // No node is given, as none of these fields is an "@" reference; the sprite's name is looked
    // up in the map of the third argument.
    JsonFieldReader fields(json{{"color", "#FF000080"},
                                {"raycast_target", false},
                                {"sprite", "MG_SpriteAltas/MG_Common:gold"},
                                {"mode", "filled_vertical"},
                                {"fill_amount", 0.4},
                                {"uv_offset", {0.5, 0}},
                                {"preserve_aspect", true}},
                           nullptr, {{"MG_SpriteAltas/MG_Common:gold", &gold}});
    img->load_fields(fields);
    EXPECT_TRUE(fields.problems.empty());
    EXPECT_FLOAT_EQ(img->color().r, 1);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(img->color().a, 128 / 255.0f, 1e-6);
    EXPECT_FALSE(img->raycast_target());
    EXPECT_EQ(img->sprite(), &gold);
    EXPECT_EQ(img->mode(), ImageDrawMode::FilledVertical);
    EXPECT_FLOAT_EQ(img->fill_amount(), 0.4f);
    EXPECT_EQ(img->texture_offset(), (Vec2{0.5f, 0}));
    EXPECT_TRUE(img->preserve_aspect());

    Image bad;
    // An unknown mode and an amount above 1 are reported separately, and they read back as Simple
    // and 1.
    JsonFieldReader bad_fields(json{{"mode", "tiled"}, {"fill_amount", 2}});
    bad.load_fields(bad_fields);
    EXPECT_EQ(bad.mode(), ImageDrawMode::Simple);
    EXPECT_FLOAT_EQ(bad.fill_amount(), 1);
    ASSERT_EQ(bad_fields.problems.size(), 2u);
    EXPECT_NE(bad_fields.problems[0].find("'tiled' is not a draw mode"), std::string::npos);
}

TEST(UiFieldsTest, TextFieldsAndAlignments) {
    // Not used by name, but it has to be there while the Text objects are; being declared first,
    // it is destroyed last.
    Scene scene;
    Text t;
    EXPECT_FALSE(t.raycast_target()); // labels let taps through by default
    EXPECT_EQ(t.align(), TextAlign::MiddleCenter);
    JsonFieldReader fields(json{{"text", "Claim"},
                                {"font", "fonts/Quicksand-Bold.ttf"},
                                {"font_size", 56},
                                {"bold", true},
                                {"color", "#4A2C9A"},
                                {"align", "lower_right"},
                                {"wrap", false},
                                {"line_spacing", 1.1},
                                {"outline", 4},
                                {"outline_color", "#2B1B5E"},
                                {"raycast_target", true}});
    t.load_fields(fields);
    EXPECT_TRUE(fields.problems.empty());
    EXPECT_EQ(t.text(), "Claim");
    EXPECT_EQ(t.font(), "fonts/Quicksand-Bold.ttf");
    EXPECT_FLOAT_EQ(t.font_size(), 56);
    EXPECT_TRUE(t.bold());
    EXPECT_EQ(t.align(), TextAlign::LowerRight);
    EXPECT_FALSE(t.wrap());
    EXPECT_FLOAT_EQ(t.line_spacing(), 1.1f);
    EXPECT_FLOAT_EQ(t.outline(), 4);
    // 0x2B is 43, so red is 43 / 255, about 0.169.
    EXPECT_NEAR(t.outline_color().r, 0x2B / 255.0f, 1e-6);
    EXPECT_TRUE(t.raycast_target());

    const std::pair<const char*, TextAlign> names[] = {
        {"upper_left", TextAlign::UpperLeft},     {"upper_center", TextAlign::UpperCenter},
        {"upper_right", TextAlign::UpperRight},   {"middle_left", TextAlign::MiddleLeft},
        {"middle_center", TextAlign::MiddleCenter}, {"middle_right", TextAlign::MiddleRight},
        {"lower_left", TextAlign::LowerLeft},     {"lower_center", TextAlign::LowerCenter},
        {"lower_right", TextAlign::LowerRight}};
    for (auto& [name, align] : names) {
        TextAlign parsed = TextAlign::MiddleCenter;
        // parse_align() returns whether it knows the name and writes the alignment through its
        // second argument.
        EXPECT_TRUE(Text::parse_align(name, parsed)) << name;
        EXPECT_EQ(parsed, align) << name;
    }

    Text bad;
    // "centre" is not a known alignment and a font size of 0 is refused, so the alignment stays
    // MiddleCenter and the size 40.
    JsonFieldReader bad_fields(json{{"align", "centre"}, {"font_size", 0}});
    bad.load_fields(bad_fields);
    EXPECT_EQ(bad.align(), TextAlign::MiddleCenter);
    EXPECT_FLOAT_EQ(bad.font_size(), 40);
    EXPECT_EQ(bad_fields.problems.size(), 2u);
}

TEST(UiFieldsTest, ButtonGroupAndSliderFields) {
    Scene scene;
    Node* root = scene.root()->create_child("panel");
    Node* body = root->create_child("body");
    auto* body_image = body->add_component<Image>();
    Node* btn = root->create_child("btn_Claim");
    btn->add_component<Image>();
    // The button is attached, then loaded, and only then given its created hook: by that time its
    // target and its interactable flag are known, so the disabled tint can go to the right image.
    auto* button = static_cast<Button*>(btn->attach_component(std::make_unique<Button>(), false));
    JsonFieldReader button_fields(json{{"interactable", false}, {"target", "@body"}}, root);
    button->load_fields(button_fields);
    button->run_created_hook();
    EXPECT_TRUE(button_fields.problems.empty());
    EXPECT_EQ(button->target(), body_image);
    // The tint lands on the body's image because the target field names that node instead of the
    // button's own.
    EXPECT_EQ(body_image->tint(), Button::kDisabledTint);

    // Without a target the button drives its own node's graphic.
    Node* plain = root->create_child("plain");
    auto* plain_image = plain->add_component<Image>();
    EXPECT_EQ(plain->add_component<Button>()->target(), plain_image);

    CanvasGroup group;
    JsonFieldReader group_fields(json{{"alpha", 0}, {"interactable", false}, {"blocks_raycasts", false}});
    group.load_fields(group_fields);
    EXPECT_FLOAT_EQ(group.alpha(), 0);
    EXPECT_FALSE(group.interactable());
    EXPECT_FALSE(group.blocks_raycasts());

    Node* fill = root->create_child("fill");
    Node* handle = root->create_child("handle");
    auto* slider = static_cast<Slider*>(root->attach_component(std::make_unique<Slider>(), false));
    JsonFieldReader slider_fields(
        json{{"min", 0}, {"max", 10}, {"value", 4}, {"fill", "@fill"}, {"handle", "@handle"}, {"interactable", false}},
        root);
    slider->load_fields(slider_fields);
    slider->run_created_hook();
    EXPECT_TRUE(slider_fields.problems.empty());
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(slider->max(), 10);
    EXPECT_EQ(slider->fill(), fill);
    EXPECT_EQ(slider->handle(), handle);
    EXPECT_FALSE(slider->interactable());
    // (4 - 0) / (10 - 0) = 0.4, so the loaded value has reached the fill's anchor.
    EXPECT_FLOAT_EQ(fill->rect_transform().anchor_max.x, 0.4f);

    Slider bad;
    // min equal to max gives an empty range, which is refused with one problem, and max stays at
    // 1. The value 3 is then clamped to 1, which is not reported as a second problem.
    JsonFieldReader bad_fields(json{{"min", 5}, {"max", 5}, {"value", 3}});
    bad.load_fields(bad_fields);
    EXPECT_FLOAT_EQ(bad.max(), 1);
    EXPECT_FLOAT_EQ(bad.value(), 1); // clamped into the range kept
    EXPECT_EQ(bad_fields.problems.size(), 1u);
}

} // namespace
