// Sprite textures come from the current render device, once per device.
#include "engine/render/CurrentDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Sprite.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

// Checks when a sprite asks the render device for its texture and when it reuses the answer it
// already has. Each test sets a current device, builds a sprite with sprite_of, and compares the
// pointers and the load count that come back. The fake device owns its textures and keeps one per
// path, so its pointers are valid only while it lives.
class FakeTexture : public Texture {
public:
    explicit FakeTexture(std::string source) : m_source(std::move(source)) {}
    Vec2 natural_size() const override { return {1, 1}; }
    const std::string& source() const override { return m_source; }

private:
    std::string m_source;
};

// Counts loads; "bad.svg" fails the way a broken file does.
class CountingDevice : public RenderDevice {
public:
    int loads = 0;
    const Texture* load_texture(const std::filesystem::path& file) override {
        // Counted before the failure check, so a failed load counts as a try too.
        ++loads;
        if (file.filename() == "bad.svg")
            return nullptr;
        auto& t = m_textures[file.string()];
        if (!t)
            t = std::make_unique<FakeTexture>(file.string());
        return t.get();
    }
    void begin_frame(Color) override {}
    void draw_image(const ImageDraw&) override {}
    void draw_text(const TextDraw&) override {}
    void end_frame() override {}
    Vec2 measure_text(const TextDraw&) override { return {}; }
    bool save_screenshot(const std::filesystem::path&) override { return false; }
    Color read_pixel(int, int) override { return {}; }
    Vec2 window_to_canvas(Vec2 p) const override { return p; }
    bool is_headless() const override { return true; }

private:
    std::map<std::string, std::unique_ptr<FakeTexture>> m_textures;
};

struct DeviceReset {
    // Runs even when an ASSERT leaves the test early, so the current device does not stay set to a
    // device local to a finished test.
    ~DeviceReset() { set_current_render_device(nullptr); }
};

Sprite sprite_of(const char* file) {
    Sprite s;
    s.atlas = "atlases/Dice";
    s.name = "face";
    s.file = file;
    return s;
}

TEST(SpriteTest, NoDeviceMeansNoTextureUntilOneIsSet) {
    DeviceReset reset;
    set_current_render_device(nullptr);
    Sprite s = sprite_of("face1.svg");
    EXPECT_EQ(s.texture(), nullptr);

    // A device that appears later (boot order) still gets asked.
    CountingDevice device;
    set_current_render_device(&device);
    const Texture* t = s.texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->source(), "face1.svg");
    EXPECT_EQ(s.texture(), t);
    // The device gives the same pointer for the same path, so only the count shows that the second
    // call never reached it.
    EXPECT_EQ(device.loads, 1);
}

TEST(SpriteTest, BadFileIsTriedOncePerDevice) {
    DeviceReset reset;
    CountingDevice device;
    set_current_render_device(&device);
    Sprite s = sprite_of("bad.svg");
    EXPECT_EQ(s.texture(), nullptr);
    EXPECT_EQ(s.texture(), nullptr);
    EXPECT_EQ(device.loads, 1);
}

TEST(SpriteTest, NewDeviceLoadsAgain) {
    // After a restart the old device's textures are gone; the sprite must not hand one out.
    DeviceReset reset;
    Sprite s = sprite_of("face1.svg");
    auto first = std::make_unique<CountingDevice>();
    set_current_render_device(first.get());
    ASSERT_NE(s.texture(), nullptr);
    set_current_render_device(nullptr);
    first.reset();

    CountingDevice second;
    set_current_render_device(&second);
    const Texture* t = s.texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(second.loads, 1);
    // The direct call finds the entry the sprite's load made. It comes after the count check
    // because it raises loads to 2.
    EXPECT_EQ(t, second.load_texture("face1.svg"));
}

} // namespace
