// A scratch card being scratched: per drag frame the brush stamps the segment from the last
// finger point to this one into a 900 x 600 mask, the changed region of the coating is composed
// (cover pixels times coverage) and uploaded to the headless SDL device. Also the frame that then
// draws the coating, and the worst case of a whole new coating uploaded at once.
#include "engine/core/Log.h"
#include "engine/platform/SdlRenderDevice.h"
#include "engine/render/PixelMask.h"
#include "engine/render/PixelTexture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 900;
constexpr int kHeight = 600;
constexpr float kBrush = 55.0f; // the brush radius in pixels, about a fingertip on a phone

// The finger at frame i: a zig-zag across the card, about 40 pixels per frame (a brisk scratch).
Vec2 finger(int i) {
    const int per_leg = 22;
    int leg = (i / per_leg) % 12;
    float t = static_cast<float>(i % per_leg) / per_leg;
    float x = leg % 2 == 0 ? 40 + t * 820 : 860 - t * 820;
    float y = 40 + static_cast<float>(leg) * 47.0f + t * 47.0f;
    return {x, std::fmod(y, 560.0f) + 20};
}

struct Card {
    std::unique_ptr<SdlRenderDevice> device;
    PixelTexture texture;
    PixelMask mask{kWidth, kHeight};
    std::vector<std::uint32_t> cover, pixels;

    Card() {
        Log::set_stderr_level(LogLevel::Error);
        RenderDeviceOptions options;
        options.headless = true;
        device = SdlRenderDevice::create(options);
        texture = PixelTexture::create(*device, "coating", kWidth, kHeight);
        cover.resize(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                cover[static_cast<std::size_t>(y) * kWidth + x] = 0xFF000000u | (0x9A9AA8u + ((x * 7 + y * 3) & 0x1F));
        pixels = cover;
        texture.upload({0, 0, kWidth, kHeight}, pixels.data(), kWidth);
    }
    // One drag frame: stamp, compose the changed part, upload it.
    void drag(Vec2 from, Vec2 to) {
        mask.stamp_segment(from, to, kBrush);
        PixelRect changed = mask.take_dirty();
        if (changed.empty())
            return;
        mask.compose(changed, cover.data(), pixels.data());
        texture.upload(changed, pixels.data() + static_cast<std::size_t>(changed.y) * kWidth + changed.x, kWidth);
    }
    void draw() {
        ImageDraw d;
        d.texture = texture.texture();
        d.world = Affine::trs({90, 660}, 0, {1, 1});
        d.local_rect = {0, 0, kWidth, kHeight};
        d.color = {1, 1, 1, 1};
        device->begin_frame({0.2f, 0.1f, 0.4f, 1});
        device->draw_image(d);
        device->end_frame();
    }
};

// Per-frame times are kept so that the slow frames show too (p50 and p99 in ms).
void BM_StampAndUploadPerDragFrame(benchmark::State& state) {
    Card card;
    std::vector<double> ms;
    ms.reserve(1 << 16);
    int i = 0;
    for (auto _ : state) {
        // A fresh card when this one is scratched bare, so frames keep clearing real coating.
        if (card.mask.cleared_fraction() > 0.9f) {
            state.PauseTiming();
            card.mask.reset();
            card.mask.take_dirty();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        card.drag(finger(i), finger(i + 1));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++i;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))];
}
BENCHMARK(BM_StampAndUploadPerDragFrame)->Unit(benchmark::kMillisecond);

void BM_DragFrameWithDraw(benchmark::State& state) {
    Card card;
    int i = 0;
    for (auto _ : state) {
        card.drag(finger(i), finger(i + 1));
        card.draw();
        ++i;
    }
}
BENCHMARK(BM_DragFrameWithDraw)->Unit(benchmark::kMillisecond);

void BM_WholeCoatingUpload(benchmark::State& state) {
    Card card;
    for (auto _ : state) {
        card.mask.reset();
        PixelRect all = card.mask.take_dirty();
        card.mask.compose(all, card.cover.data(), card.pixels.data());
        card.texture.upload(all, card.pixels.data(), kWidth);
    }
}
BENCHMARK(BM_WholeCoatingUpload)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
