// A frame's draws kept as a list: two frames compare equal only when every draw is the same, so
// a window never skips a frame that would have shown something new.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::Affine;
using engine::Color;
using engine::DrawList;
using engine::ImageDraw;
using engine::ImageDrawMode;
using engine::TextDraw;
using engine::Vec2;

// Stands in for a device's texture: only its address matters here.
class FakeTexture final : public engine::Texture {
public:
    Vec2 natural_size() const override { return {10, 10}; }
    const std::string& source() const override { return m_source; }

private:
    std::string m_source = "fake.svg";
};

FakeTexture g_coin, g_note;

ImageDraw coin() {
    ImageDraw d;
    d.texture = &g_coin;
    d.world = Affine::trs({100, 200}, 15, {1, 1});
    d.local_rect = {-40, -40, 80, 80};
    d.color = {1, 1, 1, 1};
    return d;
}

TextDraw label() {
    TextDraw t;
    t.text = "Gold 1,250";
    t.world = Affine::trs({540, 1800}, 0, {1, 1});
    t.local_rect = {-200, -40, 400, 80};
    t.color = {1, 1, 1, 1};
    return t;
}

// A small frame: a backdrop, a clipped strip with a coin, a label and a debug line.
struct Frame {
    Color clear{0, 0, 0, 1};
    ImageDraw backdrop = [] {
        ImageDraw d;
        d.world = Affine::trs({0, 0}, 0, {1, 1});
        d.local_rect = {0, 0, 1080, 1920};
        d.color = {0.1f, 0.1f, 0.3f, 1};
        return d;
    }();
    Affine clip_world = Affine::trs({0, 400}, 0, {1, 1});
    engine::Rect clip_rect{0, 0, 1080, 300};
    ImageDraw piece = coin();
    TextDraw text = label();
    Vec2 line_to{300, 300};
    bool with_line = true;

    void into(DrawList& list) const {
        list.begin(clear);
        list.add(backdrop);
        list.push_clip(clip_world, clip_rect);
        list.add(piece);
        list.pop_clip();
        list.add(text);
        if (with_line)
            list.add_line({0, 0}, line_to, {1, 0, 0, 1});
    }
};

TEST(DrawList, KeepsTheDrawsInOrderWithTheClipsInForce) {
    DrawList list;
    Frame{}.into(list);
    ASSERT_EQ(list.size(), 6u);
    const DrawList::Kind kinds[] = {DrawList::Kind::Image, DrawList::Kind::PushClip, DrawList::Kind::Image,
                                    DrawList::Kind::PopClip, DrawList::Kind::Text, DrawList::Kind::Line};
    const int depths[] = {0, 0, 1, 1, 0, 0};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.entry(i).kind, kinds[i]) << "entry " << i;
        EXPECT_EQ(list.clip_depth(i), depths[i]) << "entry " << i;
    }
    EXPECT_EQ(list.image(list.entry(2)).texture, &g_coin);
    EXPECT_EQ(list.text(list.entry(4)).text, "Gold 1,250");
    EXPECT_EQ(list.clip(list.entry(1)).local_rect.height, 300);
    EXPECT_EQ(list.open_clips(), 0);
    list.push_clip(Affine{}, {0, 0, 10, 10});
    EXPECT_EQ(list.open_clips(), 1);
}

// Each change a player could see makes another frame; the same draws make the same frame.
TEST(DrawList, AnyChangeOfADrawMakesAnotherFrame) {
    DrawList shown, next;
    Frame{}.into(shown);
    Frame{}.into(next);
    EXPECT_TRUE(shown == next);

    const std::pair<const char*, std::function<void(Frame&)>> changes[] = {
        {"clear colour", [](Frame& f) { f.clear.g = 0.5f; }},
        {"backdrop colour", [](Frame& f) { f.backdrop.color.b = 0.31f; }},
        {"a coin a little further", [](Frame& f) { f.piece.world.tx += 0.25f; }},
        {"a coin turned", [](Frame& f) { f.piece.world = Affine::trs({100, 200}, 16, {1, 1}); }},
        {"another picture", [](Frame& f) { f.piece.texture = &g_note; }},
        {"a coin fading", [](Frame& f) { f.piece.color.a = 0.99f; }},
        {"a bar filling", [](Frame& f) { f.piece.mode = ImageDrawMode::FilledHorizontal; f.piece.fill_amount = 0.5f; }},
        {"a strip scrolling", [](Frame& f) { f.piece.uv_offset.x = 0.01f; }},
        {"a counter ticking", [](Frame& f) { f.text.text = "Gold 1,251"; }},
        {"a text outlined", [](Frame& f) { f.text.outline = 2; }},
        {"a text in bold", [](Frame& f) { f.text.bold = true; }},
        {"the clip moving", [](Frame& f) { f.clip_rect.height = 301; }},
        {"the clip's node moving", [](Frame& f) { f.clip_world.ty = 401; }},
        {"a debug line moving", [](Frame& f) { f.line_to.x = 301; }},
        {"a debug line gone", [](Frame& f) { f.with_line = false; }},
    };
    for (const auto& [what, change] : changes) {
        Frame f;
        change(f);
        f.into(next);
        EXPECT_FALSE(shown == next) << what;
    }
}

// Lists are kept between frames (a device swaps two): a frame with fewer draws than the one
// before in the same list compares as a list made afresh does.
TEST(DrawList, AReusedListHoldsOnlyItsOwnFrame) {
    DrawList reused, fresh;
    Frame busy;
    busy.into(reused);
    reused.add(label());
    reused.add(coin());

    Frame quiet;
    quiet.with_line = false;
    quiet.into(reused);
    quiet.into(fresh);
    EXPECT_TRUE(reused == fresh);
    EXPECT_EQ(reused.size(), 5u);

    // Order matters: the label over the coin is another frame than the coin over the label.
    DrawList a, b;
    a.begin({0, 0, 0, 1});
    a.add(coin());
    a.add(label());
    b.begin({0, 0, 0, 1});
    b.add(label());
    b.add(coin());
    EXPECT_FALSE(a == b);
}

} // namespace
