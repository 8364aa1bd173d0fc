// Headless frame cost: 500 visible items (350 sprites from five SVG files, 150 unchanging labels)
// drawn into the 1080 x 1920 canvas each frame; the variants split the cost. Prints median ms.
#include "engine/core/Log.h"
#include "engine/platform/SdlRenderDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Art in the house style: thick outline, flat fills with one highlight, gradients in percent.
const char* const kSvgs[5][2] = {
    {"coin.svg",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<defs><radialGradient id="g" cx="40%" cy="35%" r="70%"><stop offset="0%" stop-color="#FFE98A"/>
<stop offset="60%" stop-color="#FFD54A"/><stop offset="100%" stop-color="#F5A623"/></radialGradient></defs>
<circle cx="128" cy="128" r="112" fill="url(#g)" stroke="#4A2C9A" stroke-width="12"/>
<rect x="104" y="70" width="48" height="116" rx="12" fill="#B8741A"/></svg>)svg"},
    {"gem.svg",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<polygon points="128,20 236,100 128,236 20,100" fill="#5BE37D" stroke="#4A2C9A" stroke-width="12"/>
<polygon points="128,40 180,100 128,120 76,100" fill="#FFFFFF" fill-opacity="0.5"/></svg>)svg"},
    {"star.svg",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<path d="M128 14 L162 92 L246 98 L182 152 L202 234 L128 190 L54 234 L74 152 L10 98 L94 92 Z"
 fill="#FFB300" stroke="#4A2C9A" stroke-width="12" stroke-linejoin="round"/></svg>)svg"},
    {"badge.svg",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<circle cx="128" cy="128" r="116" fill="#FFFFFF"/><circle cx="128" cy="128" r="100" fill="#FF3B30"/>
<rect x="112" y="60" width="32" height="90" rx="14" fill="#FFFFFF"/><circle cx="128" cy="182" r="18" fill="#FFFFFF"/></svg>)svg"},
    {"button.svg",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="160" viewBox="0 0 320 160">
<defs><linearGradient id="b" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#3DDC6B"/>
<stop offset="100%" stop-color="#1FA84A"/></linearGradient></defs>
<rect x="4" y="14" width="312" height="142" rx="71" fill="#14803A"/>
<rect x="4" y="4" width="312" height="140" rx="70" fill="url(#b)"/></svg>)svg"},
};

struct Item {
    int texture;
    float size;
};

// A screen as a Plinko board with its HUD would fill it: many small pieces, some icons and
// buttons, a few large pictures. About 1.4 canvases of sprite pixels.
const std::vector<std::pair<float, int>> kMix = {{36, 120}, {48, 100}, {96, 70}, {144, 40}, {220, 20}};
// The harsh case: equal numbers of every size, about 2.8 canvases of sprite pixels.
const std::vector<std::pair<float, int>> kHeavy = {{48, 70}, {64, 70}, {96, 70}, {128, 70}, {200, 70}};

const char* const kLabels[] = {"Gold 12,345", "x5", "Claim", "$1.25", "Level 17", "+250", "Spin!",
                               "FREE", "3:59", "Cash 7,800"};

class BenchScreen {
public:
    // shortcuts: 2 = direct blits and opacity plans (the default), 1 = plans only, 0 = neither.
    BenchScreen(const std::vector<std::pair<float, int>>& mix, int texts, bool images = true, int shortcuts = 2) {
        Log::set_stderr_level(LogLevel::Error);
        RenderDeviceOptions options;
        device = SdlRenderDevice::create(options);
        device->set_direct_blits(shortcuts >= 2);
        device->set_opacity_plans(shortcuts >= 1);
        dir = std::filesystem::temp_directory_path() / "pa_bench_render";
        std::filesystem::create_directories(dir);
        const Texture* textures[5];
        for (int i = 0; i < 5; ++i) {
            std::ofstream(dir / kSvgs[i][0]) << kSvgs[i][1];
            textures[i] = device->load_texture(dir / kSvgs[i][0]);
        }
        std::uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        int n = 0;
        if (images) {
            for (auto [size, count] : mix) {
                for (int i = 0; i < count; ++i, ++n) {
                    ImageDraw d;
                    int t = n % 5;
                    d.texture = textures[t];
                    float w = t == 4 ? size * 2 : size; // the button is a pill, twice as wide as tall
                    d.world = Affine::trs({40 + next() * 1000, 40 + next() * 1840}, 0, {1, 1});
                    d.local_rect = {-w / 2, -size / 2, w, size};
                    draws.push_back(d);
                }
            }
        }
        for (int i = 0; i < texts; ++i) {
            TextDraw t;
            t.text = kLabels[i % 10];
            if (i % 10 == 3)
                t.text = "Win <color=#FFD54A>500</color>";
            t.font_size = i % 3 ? 40 : 56;
            t.bold = i % 3 == 0;
            t.outline = i % 5 == 0 ? 4 : 0;
            t.outline_color = {0x2B / 255.0f, 0x1B / 255.0f, 0x5E / 255.0f, 1};
            t.world = Affine::trs({150 + next() * 780, 40 + next() * 1840}, 0, {1, 1});
            t.local_rect = {-150, -40, 300, 80};
            labels.push_back(t);
        }
        // The first frame of a screen rasterises every sprite and renders every label.
        auto t0 = std::chrono::steady_clock::now();
        frame();
        first_frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    ~BenchScreen() {
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void frame() {
        device->begin_frame({0x2B / 255.0f, 0x1B / 255.0f, 0x5E / 255.0f, 1});
        for (const ImageDraw& d : draws)
            device->draw_image(d);
        for (const TextDraw& t : labels)
            device->draw_text(t);
        device->end_frame();
    }

    std::unique_ptr<SdlRenderDevice> device;
    std::filesystem::path dir;
    std::vector<ImageDraw> draws;
    std::vector<TextDraw> labels;
    double first_frame_ms = 0;
};

void run(benchmark::State& state, BenchScreen& scene) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.frame();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["rasters"] = static_cast<double>(scene.device->stats().rasters_made);
    state.counters["texts_rendered"] = static_cast<double>(scene.device->stats().texts_rendered);
    state.counters["first_frame_ms"] = scene.first_frame_ms;
}

void BM_Frame500(benchmark::State& state) {
    BenchScreen scene(kMix, 150);
    run(state, scene);
}

// The same frame drawn with the software renderer's own copies (with and without the part-by-part
// plans): what the direct blits save.
void BM_Frame500_RendererCopies(benchmark::State& state) {
    BenchScreen scene(kMix, 150, true, 1);
    run(state, scene);
}

void BM_Frame500_PlainRenderer(benchmark::State& state) {
    BenchScreen scene(kMix, 150, true, 0);
    run(state, scene);
}

void BM_Frame500_Heavy(benchmark::State& state) {
    BenchScreen scene(kHeavy, 150);
    run(state, scene);
}

void BM_ClearOnly(benchmark::State& state) {
    BenchScreen scene(kMix, 0, false);
    run(state, scene);
}

void BM_Images350(benchmark::State& state) {
    BenchScreen scene(kMix, 0);
    run(state, scene);
}

void BM_Texts150(benchmark::State& state) {
    BenchScreen scene(kMix, 150, false);
    run(state, scene);
}

} // namespace

BENCHMARK(BM_Frame500)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500_RendererCopies)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500_PlainRenderer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500_Heavy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClearOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Images350)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Texts150)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
