// Shared by the render device tests: a headless device, a scratch folder for picture files and
// pixel checks.
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/SdlRenderDevice.h"
#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
} // namespace engine

namespace render_test {

using engine::Affine;
using engine::Color;
using engine::Rect;
using engine::Vec2;

inline bool near_within(const Color& a, const Color& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}
inline bool near(const Color& a, const Color& b) { return near_within(a, b, 0.02f); }

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBackground{0.2f, 0.1f, 0.4f, 1};

// A plain rectangle or texture in canvas units: lower-left corner (x, y), size w x h.
inline engine::ImageDraw box(float x, float y, float w, float h, Color c, const engine::Texture* t = nullptr) {
    engine::ImageDraw d;
    d.texture = t;
    d.world = Affine::trs({x, y}, 0, {1, 1});
    d.local_rect = {0, 0, w, h};
    d.color = c;
    return d;
}

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RenderDeviceOptions options;
        options.headless = true;
        device = engine::SdlRenderDevice::create(options);
        ASSERT_TRUE(device) << "no headless render device";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("pa_render_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_'; // parameterised tests have slashes in their names
        // The process id keeps two test runs on one machine (two checkouts) out of each other's folders.
        name += "_" + std::to_string(::getpid());
        dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path write_file(const std::string& name, const std::string& content) {
        std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // An SVG of the given size with the given body.
    std::filesystem::path write_svg(const std::string& name, int w, int h, const std::string& body) {
        return write_file(name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                                    "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                                    " " + std::to_string(h) + "\">" + body + "</svg>");
    }

    // Reads a pixel given in canvas units (y up).
    Color at(float x, float y) { return device->read_pixel(static_cast<int>(x), 1919 - static_cast<int>(y)); }

    std::unique_ptr<engine::SdlRenderDevice> device;
    std::filesystem::path dir;
};

} // namespace render_test
