/*
 * Builds the screen that stands in for an ad and passes its taps on. create adds the node and
 * component and lets build lay out the children, which has to happen before the other methods,
 * since they use the countdown and close button that build stores. The overlay keeps no clock and
 * never closes itself: its owner sets the number or status, offers the close and reacts to the
 * callbacks.
 */
#include "engine/ads/AdOverlay.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF9500 gives red 255/255 = 1, green 149/255 = about
// 0.58 and blue 0.
constexpr Color rgb(int hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

// The defaults centre a box on its parent, so most callers name just a size and an offset from the
// centre.
struct Box {
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
};

Node* make_node(Node* parent, const char* name, const Box& box) {
    Node* n = parent->create_child(name);
    n->set_anchors(box.anchor_min, box.anchor_max);
    n->set_pivot(box.pivot);
    n->set_size_delta(box.size);
    n->set_anchored_position(box.position);
    return n;
}

Text* add_text(Node* node, const std::string& text, float size, bool bold) {
    auto* t = node->add_component<Text>();
    t->set_text(text);
    t->set_font_size(size);
    t->set_bold(bold);
    t->set_color(Color::white());
    t->set_outline(4);
    t->set_outline_color(rgb(0x2B1B5E));
    return t;
}

// A label that fills its parent (a button's caption).
Text* add_label(Node* parent, const std::string& text, float size) {
    Node* label = make_node(parent, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    return add_text(label, text, size, true);
}

} // namespace

AdOverlay* AdOverlay::create(Node* root, AdKind kind, const std::string& placement) {
    Node* n = root->create_child(kNodeName);
    auto* overlay = n->add_component<AdOverlay>();
    overlay->build(kind, placement);
    return overlay;
}

// Runs however the overlay goes, so an owner that destroys it on purpose has to clear on_gone
// first if it does not want the call.
AdOverlay::~AdOverlay() {
    if (on_gone)
        on_gone();
}

void AdOverlay::build(AdKind kind, const std::string& placement) {
    Node* self = node();
    // Stretched over the whole canvas; its backdrop is a raycast target, so no touch reaches the
    // game below while an ad is on screen.
    self->set_anchors({0, 0}, {1, 1});
    self->set_size_delta({0, 0});
    self->set_anchored_position({0, 0});
    auto* backdrop = self->add_component<Image>();
    backdrop->set_color(rgb(0x120B26, 0.96f));

    Node* frame = make_node(self, "AdFrame", {.size = {900, 1240}});
    frame->add_component<Image>()->set_color(rgb(0x2B1B5E));

    const bool rewarded = kind == AdKind::Rewarded;
    add_text(make_node(frame, "text_Title", {.size = {820, 120}, .position = {0, 500}}),
             rewarded ? "Test video" : "Test ad", 72, true);
    add_text(make_node(frame, "text_Placement", {.size = {820, 80}, .position = {0, 400}}), placement, 40,
             false)
        ->set_color(rgb(0xFFFFFF, 0.7f));
    m_countdown = add_text(make_node(frame, "text_Countdown", {.size = {820, 300}, .position = {0, 80}}), "",
                           160, true);

    Node* body = make_node(frame, "btn_Ad", {.size = {560, 160}, .position = {0, -400}});
    body->add_component<Image>()->set_color(rgb(0xFF9500));
    // The callback is looked up at the moment of the tap, so it can be set after build or cleared
    // later; an empty one makes the tap do nothing.
    body->add_component<Button>()->on_click = [this] {
        if (on_click_ad)
            on_click_ad();
    };
    add_label(body, "Learn more", 48);

    // Top right, clear of a notch, and big enough for a thumb.
    m_close = make_node(self, "btn_Close", {{1, 1}, {1, 1}, {1, 1}, {150, 150}, {-40, -150}});
    m_close->add_component<Image>()->set_color(rgb(0xFFFFFF, 0.25f));
    m_close->add_component<Button>()->on_click = [this] {
        if (on_close)
            on_close();
    };
    add_label(m_close, "\u00D7", 96); // the multiplication sign, drawn as a close cross
    // This active flag is the whole state of the close offer: offer_close sets it and
    // close_offered reads it back.
    m_close->set_active(false);
}

// Can be called every frame: the text is rebuilt only when the whole number changes.
void AdOverlay::set_seconds_left(int seconds) {
    if (seconds == m_seconds_shown)
        return;
    m_seconds_shown = seconds;
    m_countdown->set_text(seconds >= 0 ? fmt::format("{}", seconds) : std::string());
}

void AdOverlay::set_status(const std::string& text) {
    // -2 is neither a count nor the -1 that hides the number, so a later set_seconds_left is not
    // taken for a repeat and replaces the status. The smaller font set here stays.
    m_seconds_shown = -2;
    m_countdown->set_text(text);
    m_countdown->set_font_size(72);
}

void AdOverlay::offer_close() {
    m_close->set_active(true);
}

bool AdOverlay::close_offered() const {
    return m_close->active_self();
}

} // namespace engine
