#include "reward_layer/MG_UI_Other/MG_ScratchCoating.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace VevozuVuzeve::UI {

namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

std::uint32_t Pack(float r, float g, float b, float a) {
    auto c = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

} // namespace

std::vector<std::uint32_t> MG_ScratchCoating::MakeFoil(int width, int height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)));
    if (out.empty())
        return out;
    const float radius = 36.0f, edge = 7.0f, cell = 64.0f;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // Distance inside the rounded rectangle (negative outside).
            const float qx = std::max(radius - fx, fx - (w - radius)), qy = std::max(radius - fy, fy - (h - radius));
            float inside;
            if (qx > 0 && qy > 0)
                inside = radius - std::hypot(qx, qy);
            else
                inside = std::min({fx, fy, w - fx, h - fy});
            const float alpha = std::clamp(inside + 0.5f, 0.0f, 1.0f);

            // Brushed silver: light at the top-left, darker to the bottom-right, with fine streaks
            // along the diagonal and a little grain.
            const float t = fx / w * 0.55f + fy / h * 0.45f;
            float v = 0.86f - 0.22f * t;
            v += 0.035f * std::sin((fx * 0.8f + fy * 1.6f) * 0.11f) + 0.02f * std::sin((fx - fy) * 0.37f);
            v += (static_cast<float>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) & 0xFF) / 255.0f - 0.5f) * 0.05f;
            // A quilted pattern of diamonds: a dark groove with a light lip beside it.
            const float u = (fx + fy) / cell, s = (fx - fy) / cell;
            const float du = u - std::floor(u), ds = s - std::floor(s);
            const float groove = std::min(du, ds);
            if (groove < 0.035f)
                v -= 0.10f;
            else if (groove < 0.07f)
                v += 0.07f;
            // A broad sheen band across the card.
            const float band = (fx * 0.45f - fy * 0.9f + h * 0.55f) / w;
            v += 0.10f * std::exp(-band * band * 40.0f);
            // The frame: a darker rim just inside the edge.
            if (inside < edge)
                v = 0.52f + 0.04f * inside / edge;
            // A cool tint keeps it from looking grey.
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                Pack(v * 0.97f, v * 0.98f, v * 1.04f + 0.02f, alpha);
        }
    }
    return out;
}

void MG_ScratchCoating::Attach(engine::Image* image) {
    m_image = image;
    if (!image)
        return;
    const engine::Vec2 size = image->node()->rect_size();
    const int w = std::max(1, static_cast<int>(std::lround(size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(size.y)));
    m_mask = engine::PixelMask(w, h);
    // Every card of a size has the same foil; it is painted once (it costs milliseconds) and
    // copied for the cards after.
    static std::map<std::pair<int, int>, std::vector<std::uint32_t>> foils;
    auto foil = foils.find({w, h});
    if (foil == foils.end())
        foil = foils.emplace(std::make_pair(w, h), MakeFoil(w, h)).first;
    m_foil = foil->second;
    m_pixels = m_foil;
    m_texture = engine::PixelTexture::create("scratch coating", w, h);
    // Without a device (headless tests) the image keeps drawing nothing; the mask still tracks.
    image->set_texture(m_texture.texture());
    Reset();
}

void MG_ScratchCoating::Reset() {
    m_mask.reset();
    SetAlpha(1.0f);
    Upload();
}

engine::Vec2 MG_ScratchCoating::ToPixel(engine::Vec2 canvasPoint) const {
    const engine::Vec2 local = engine::screen_point_to_local(m_image->node(), canvasPoint);
    const engine::Rect r = m_image->node()->local_rect();
    if (r.width <= 0 || r.height <= 0)
        return {-1e6f, -1e6f};
    const float sx = static_cast<float>(m_mask.width()) / r.width, sy = static_cast<float>(m_mask.height()) / r.height;
    return {(local.x - r.x) * sx, (r.y + r.height - local.y) * sy};
}

void MG_ScratchCoating::Scratch(engine::Vec2 fromCanvas, engine::Vec2 toCanvas) {
    if (!m_image)
        return;
    m_mask.stamp_segment(ToPixel(fromCanvas), ToPixel(toCanvas), BrushRadius);
    Upload();
}

void MG_ScratchCoating::SetAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (m_image) {
        engine::Color c = m_image->color();
        c.a = m_alpha;
        m_image->set_color(c);
    }
}

void MG_ScratchCoating::Upload() {
    const engine::PixelRect changed = m_mask.take_dirty();
    if (changed.empty() || m_pixels.empty())
        return;
    m_mask.compose(changed, m_foil.data(), m_pixels.data());
    if (!m_texture)
        return;
    const int w = m_mask.width();
    m_texture.upload(changed, m_pixels.data() + static_cast<std::size_t>(changed.y) * static_cast<std::size_t>(w) + changed.x, w);
}

} // namespace VevozuVuzeve::UI
