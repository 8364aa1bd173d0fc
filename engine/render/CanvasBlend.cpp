#include "engine/render/CanvasBlend.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {

// x / 255 rounded down, exact for 0 <= x <= 255 * 255 (checked for all of them in the tests'
// comparison with the renderer).
inline std::uint32_t div255(std::uint32_t x) { return ((x + 1) + ((x + 1) >> 8)) >> 8; }

// One picture pixel over one canvas pixel, as the software renderer's blitters do it: tinted,
// premultiplied, then blended, each step rounded down.
inline void blend_pixel(std::uint32_t& d, std::uint32_t s, const BlendTint& tint, bool tinted) {
    std::uint32_t sa = s >> 24;
    if (sa == 0)
        return;
    std::uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
    if (tinted) {
        sr = sr * tint.r / 255;
        sg = sg * tint.g / 255;
        sb = sb * tint.b / 255;
        sa = sa * tint.a / 255;
        if (sa == 0)
            return;
    }
    if (sa == 255) {
        d = 0xFF000000u | (sr << 16) | (sg << 8) | sb;
        return;
    }
    std::uint32_t inv = 255 - sa;
    std::uint32_t dr = sr * sa / 255 + inv * ((d >> 16) & 0xFF) / 255;
    std::uint32_t dg = sg * sa / 255 + inv * ((d >> 8) & 0xFF) / 255;
    std::uint32_t db = sb * sa / 255 + inv * (d & 0xFF) / 255;
    std::uint32_t da = sa + inv * (d >> 24) / 255;
    d = (da << 24) | (dr << 16) | (dg << 8) | db;
}

bool is_tinted(const BlendTint& t) { return t.r != 255 || t.g != 255 || t.b != 255 || t.a != 255; }

} // namespace

void blend_turned(const PicturePixels& picture, int sx, int sy, int sw, int sh, const PicturePlacement& at,
                  const CanvasPixels& canvas, PixelBox clip, BlendTint tint) {
    sx = std::clamp(sx, 0, picture.width);
    sy = std::clamp(sy, 0, picture.height);
    sw = std::clamp(sw, 0, picture.width - sx);
    sh = std::clamp(sh, 0, picture.height - sy);
    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, canvas.width);
    clip.y1 = std::min(clip.y1, canvas.height);
    if (sw <= 0 || sh <= 0 || clip.empty() || tint.a == 0)
        return;
    double det = static_cast<double>(at.ex.x) * at.ey.y - static_cast<double>(at.ex.y) * at.ey.x;
    if (std::fabs(det) < 1e-9)
        return;
    // Canvas to picture: a canvas step along x or y moves the picture point by these.
    double ux = at.ey.y / det, vx = -at.ex.y / det;
    double uy = -at.ey.x / det, vy = at.ex.x / det;

    // The part's corners on the canvas bound the rows and columns to visit.
    double px[4], py[4];
    const double cu[4] = {double(sx), double(sx + sw), double(sx), double(sx + sw)};
    const double cv[4] = {double(sy), double(sy), double(sy + sh), double(sy + sh)};
    double min_x = 1e30, min_y = 1e30, max_x = -1e30, max_y = -1e30;
    for (int i = 0; i < 4; ++i) {
        px[i] = at.origin.x + cu[i] * at.ex.x + cv[i] * at.ey.x;
        py[i] = at.origin.y + cu[i] * at.ex.y + cv[i] * at.ey.y;
        min_x = std::min(min_x, px[i]);
        max_x = std::max(max_x, px[i]);
        min_y = std::min(min_y, py[i]);
        max_y = std::max(max_y, py[i]);
    }
    if (!(std::isfinite(min_x) && std::isfinite(max_x) && std::isfinite(min_y) && std::isfinite(max_y)))
        return;
    int x_lo = std::max(clip.x0, static_cast<int>(std::floor(min_x)));
    int x_hi = std::min(clip.x1, static_cast<int>(std::ceil(max_x)) + 1);
    int y_lo = std::max(clip.y0, static_cast<int>(std::floor(min_y)));
    int y_hi = std::min(clip.y1, static_cast<int>(std::ceil(max_y)) + 1);
    if (x_lo >= x_hi || y_lo >= y_hi)
        return;

    const bool tinted = is_tinted(tint);
    const double u_end = sx + sw, v_end = sy + sh;
    for (int y = y_lo; y < y_hi; ++y) {
        // The picture point under the centre of this row's first pixel.
        double dx = x_lo + 0.5 - at.origin.x, dy = y + 0.5 - at.origin.y;
        double u0 = dx * ux + dy * uy, v0 = dx * vx + dy * vy;
        // The stretch of the row whose centres fall on the part, found from where the row
        // crosses its edges; a pixel either side is checked exactly below.
        double lo = 0, hi = x_hi - x_lo;
        auto narrow = [&](double p0, double dp, double from, double to) {
            if (std::fabs(dp) < 1e-12) {
                if (p0 < from || p0 >= to)
                    hi = -1;
                return;
            }
            double t0 = (from - p0) / dp, t1 = (to - p0) / dp;
            if (t0 > t1)
                std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
        };
        narrow(u0, ux, sx, u_end);
        narrow(v0, vx, sy, v_end);
        if (hi < lo)
            continue;
        int first = std::max(0, static_cast<int>(std::floor(lo)) - 1);
        int last = std::min(x_hi - x_lo, static_cast<int>(std::ceil(hi)) + 1);
        std::uint32_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.stride + x_lo;
        for (int i = first; i < last; ++i) {
            double u = u0 + i * ux, v = v0 + i * vx;
            // Compared as floating point: a cast would take -0.5 for 0, inside the part.
            if (!(u >= sx && v >= sy && u < u_end && v < v_end))
                continue;
            blend_pixel(row[i],
                        picture.pixels[static_cast<std::ptrdiff_t>(v) * picture.stride + static_cast<std::ptrdiff_t>(u)],
                        tint, tinted);
        }
    }
}

void blend_copy(const PicturePixels& picture, int sx, int sy, int sw, int sh, int x, int y,
                const CanvasPixels& canvas, PixelBox clip, BlendTint tint) {
    sx = std::clamp(sx, 0, picture.width);
    sy = std::clamp(sy, 0, picture.height);
    sw = std::clamp(sw, 0, picture.width - sx);
    sh = std::clamp(sh, 0, picture.height - sy);
    int x0 = std::max({x, clip.x0, 0}), y0 = std::max({y, clip.y0, 0});
    int x1 = std::min({x + sw, clip.x1, canvas.width}), y1 = std::min({y + sh, clip.y1, canvas.height});
    if (x0 >= x1 || y0 >= y1 || tint.a == 0)
        return;
    // Rows go in chunks of pixels split into 16-bit channel lanes, where every step of the blend
    // fits (255 * 255 < 65536) and the compiler can use vector code. The sums are written so that
    // a clear pixel leaves the canvas as it was and an opaque one replaces it, as the renderer's
    // blitter does with its branches.
    constexpr int kChunk = 64;
    const std::uint16_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    auto d255 = [](std::uint16_t x) { return static_cast<std::uint16_t>(((x + 1) + ((x + 1) >> 8)) >> 8); };
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* src = picture.pixels + static_cast<std::ptrdiff_t>(sy + row - y) * picture.stride + (sx + x0 - x);
        std::uint32_t* dst = canvas.pixels + static_cast<std::ptrdiff_t>(row) * canvas.stride + x0;
        for (int start = 0; start < x1 - x0; start += kChunk) {
            const int n = std::min(kChunk, x1 - x0 - start);
            std::uint16_t sa[kChunk], sr[kChunk], sg[kChunk], sb[kChunk];
            std::uint16_t da[kChunk], dr[kChunk], dg[kChunk], db[kChunk];
            for (int i = 0; i < n; ++i) {
                std::uint32_t s = src[start + i], d = dst[start + i];
                sa[i] = static_cast<std::uint16_t>(s >> 24);
                sr[i] = static_cast<std::uint16_t>((s >> 16) & 0xFF);
                sg[i] = static_cast<std::uint16_t>((s >> 8) & 0xFF);
                sb[i] = static_cast<std::uint16_t>(s & 0xFF);
                da[i] = static_cast<std::uint16_t>(d >> 24);
                dr[i] = static_cast<std::uint16_t>((d >> 16) & 0xFF);
                dg[i] = static_cast<std::uint16_t>((d >> 8) & 0xFF);
                db[i] = static_cast<std::uint16_t>(d & 0xFF);
            }
            for (int i = 0; i < n; ++i) {
                // Tinted (x * 255 / 255 is x, so an untinted picture goes the same way).
                std::uint16_t a = d255(static_cast<std::uint16_t>(sa[i] * ta));
                std::uint16_t r = d255(static_cast<std::uint16_t>(sr[i] * tr));
                std::uint16_t g = d255(static_cast<std::uint16_t>(sg[i] * tg));
                std::uint16_t b = d255(static_cast<std::uint16_t>(sb[i] * tb));
                std::uint16_t inv = static_cast<std::uint16_t>(255 - a);
                dr[i] = static_cast<std::uint16_t>(d255(static_cast<std::uint16_t>(r * a)) + d255(static_cast<std::uint16_t>(inv * dr[i])));
                dg[i] = static_cast<std::uint16_t>(d255(static_cast<std::uint16_t>(g * a)) + d255(static_cast<std::uint16_t>(inv * dg[i])));
                db[i] = static_cast<std::uint16_t>(d255(static_cast<std::uint16_t>(b * a)) + d255(static_cast<std::uint16_t>(inv * db[i])));
                da[i] = static_cast<std::uint16_t>(a + d255(static_cast<std::uint16_t>(inv * da[i])));
            }
            for (int i = 0; i < n; ++i)
                dst[start + i] = (std::uint32_t{da[i]} << 24) | (std::uint32_t{dr[i]} << 16) | (std::uint32_t{dg[i]} << 8) | db[i];
        }
    }
}

void blend_fill(const CanvasPixels& canvas, PixelBox box, BlendTint colour) {
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, canvas.width);
    box.y1 = std::min(box.y1, canvas.height);
    if (box.empty() || colour.a == 0)
        return;
    const int n = box.x1 - box.x0;
    if (colour.a == 255) {
        std::uint32_t v = 0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
        for (int y = box.y0; y < box.y1; ++y)
            std::fill_n(canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.stride + box.x0, n, v);
        return;
    }
    // The colour premultiplied once; each channel keeps (255 - a) / 255 of itself. Four pixels
    // at a time as sixteen bytes in 16-bit lanes, which the compiler turns into vector code.
    const std::uint16_t inv = static_cast<std::uint16_t>(255 - colour.a);
    const std::uint8_t add[4] = {static_cast<std::uint8_t>(div255(std::uint32_t{colour.b} * colour.a)),
                                 static_cast<std::uint8_t>(div255(std::uint32_t{colour.g} * colour.a)),
                                 static_cast<std::uint8_t>(div255(std::uint32_t{colour.r} * colour.a)), colour.a};
    std::uint8_t add16[16];
    for (int k = 0; k < 16; ++k)
        add16[k] = add[k & 3]; // bytes of a little-endian ARGB word: blue, green, red, alpha
    static_assert(std::endian::native == std::endian::little, "the fill reads canvas words as bytes");
    for (int y = box.y0; y < box.y1; ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.stride + box.x0);
        const int bytes = n * 4;
        int i = 0;
        for (; i + 16 <= bytes; i += 16)
            for (int k = 0; k < 16; ++k) {
                std::uint16_t t = static_cast<std::uint16_t>(row[i + k] * inv + 1);
                row[i + k] = static_cast<std::uint8_t>(((t + (t >> 8)) >> 8) + add16[k]);
            }
        for (; i < bytes; ++i) {
            std::uint16_t t = static_cast<std::uint16_t>(row[i] * inv + 1);
            row[i] = static_cast<std::uint8_t>(((t + (t >> 8)) >> 8) + add[i & 3]);
        }
    }
}

} // namespace engine
