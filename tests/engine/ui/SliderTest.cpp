// Sliders follow the finger and move their fill and handle.
#include "UiTestSupport.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;

namespace {

// Checks a Slider in a Scene from two sides: pointer events passed through an EventSystem, and
// direct setter calls. SetUp() wires up the fill, the handle and a callback that appends reported
// values to changes; send() queues one pointer event and handles it at once. The tests then
// compare the value, the reported changes and the anchors that place the fill and the handle.
class SliderTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so scene comes first: events and track are made from
    // it, and fill and handle under track.
    Scene scene;
    EventSystem events{scene};
    // A 400-wide track centred on the canvas: x 340 is the minimum, 740 the maximum.
    Node* track = make_image(scene, "slider", {540, 960}, {400, 40})->node();
    Node* fill = make_box(track, "fill", {0, 0}, {0, 0});
    Node* handle = make_box(track, "handle", {0, 0}, {40, 40});
    Slider* slider = nullptr;
    std::vector<float> changes;

    void SetUp() override {
        fill->set_anchors({0, 0}, {1, 1});
        slider = track->add_component<Slider>();
        slider->set_fill(fill);
        slider->set_handle(handle);
        slider->on_value_changed = [this](float v) { changes.push_back(v); };
    }
    void send(PointerPhase phase, Vec2 p) {
        events.inject(phase, p);
        events.process_now();
    }
};

TEST_F(SliderTest, ValueFollowsThePressAndTheDrag) {
    send(PointerPhase::Down, {440, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    send(PointerPhase::Move, {443, 960}); // no threshold: small moves count
    EXPECT_FLOAT_EQ(slider->value(), 0.2575f);
    send(PointerPhase::Move, {640, 1200}); // off the track vertically still drags along x
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // The raw position is (1000 - 340) / 400 = 1.65, held to 1. The lift at the same point adds
    // nothing to changes.
    send(PointerPhase::Move, {1000, 960}); // clamped at the end
    send(PointerPhase::Up, {1000, 960});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.2575f, 0.75f, 1.0f}));

    EXPECT_FLOAT_EQ(fill->rect_transform().anchor_max.x, 1.0f);
    EXPECT_FLOAT_EQ(handle->rect_transform().anchor_min.x, 1.0f);
    EXPECT_FLOAT_EQ(handle->rect_transform().anchor_max.x, 1.0f);
}

TEST_F(SliderTest, RangeClampAndQuietSets) {
    slider->set_range(10, 20);
    // Drops whatever set_range() may have reported, so the list holds only the calls below.
    changes.clear();
    slider->set_value(15);
    EXPECT_FLOAT_EQ(slider->normalized_value(), 0.5f);
    EXPECT_FLOAT_EQ(fill->rect_transform().anchor_max.x, 0.5f);
    slider->set_value(25);
    EXPECT_FLOAT_EQ(slider->value(), 20.0f);
    slider->set_value(20); // unchanged: no call
    slider->set_value_without_notify(12);
    EXPECT_EQ(changes, (std::vector<float>{15.0f, 20.0f}));
    // The quiet set still moves the handle: (12 - 10) / (20 - 10) = 0.2.
    EXPECT_FLOAT_EQ(handle->rect_transform().anchor_min.x, 0.2f);
}

TEST_F(SliderTest, AFilledImageTakesTheValueAsFillAmount) {
    auto* bar = fill->add_component<Image>();
    bar->set_mode(ImageDrawMode::FilledHorizontal);
    fill->rect_transform().anchor_max.x = 1; // laid out full width
    // SetUp() handed this node over before it had an Image, so it is passed again now that the bar
    // has a filled mode.
    slider->set_fill(fill);
    slider->set_value(0.3f);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.3f);
    EXPECT_FLOAT_EQ(fill->rect_transform().anchor_max.x, 1.0f); // left as laid out
}

TEST_F(SliderTest, NotInteractableIgnoresTouches) {
    slider->set_interactable(false);
    send(PointerPhase::Down, {440, 960});
    send(PointerPhase::Move, {640, 960});
    send(PointerPhase::Up, {640, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, RotatedTrackMapsAlongItsOwnAxis) {
    track->set_local_rotation(90); // now runs bottom (min) to top (max)
    // 100 above the centre is 100 along the track's turned x axis: (100 + 200) / 400 = 0.75.
    send(PointerPhase::Down, {540, 960 + 100});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

} // namespace
