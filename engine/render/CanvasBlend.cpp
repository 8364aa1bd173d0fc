#include "engine/render/CanvasBlend.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// x / 255 rounded down, exact for 0 <= x <= 255 * 255 (checked for all of them in the tests'
// comparison with the renderer).
inline std::uint32_t div255(std::uint32_t x) { return ((x + 1) + ((x + 1) >> 8)) >> 8; }

// x / 255 rounded down in 16 bits, exact for x <= 255 * 255: every step is cast back to 16 bits
// (x + 1 + (x + 1) / 256 stays below 65536) so that the compiler keeps eight lanes to a vector
// instead of widening to 32.
inline std::uint16_t div255_16(std::uint16_t x) {
    const auto t = static_cast<std::uint16_t>(x + 1);
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(t + (t >> 8)) >> 8);
}

// One row of a tinted copy. Pixels go in chunks split into 16-bit channel lanes, where every
// step of the blend fits (255 * 255 < 65536) and the compiler can use vector code. The sums are
// written so that a clear pixel leaves the canvas as it was and an opaque one replaces it, as
// the renderer's blitter does with its branches: tinted (x * 255 / 255 is x, so an untinted
// picture goes the same way), then each colour channel takes a / 255 of the picture and
// (255 - a) / 255 of the canvas, and alpha a + (255 - a) / 255 of the canvas' alpha.
void blend_row_lanes(const std::uint32_t* src, std::uint32_t* dst, int count, const BlendTint& tint) {
    constexpr int kChunk = 64;
    const std::uint16_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    for (int start = 0; start < count; start += kChunk) {
        const int n = std::min(kChunk, count - start);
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
            std::uint16_t a = div255_16(static_cast<std::uint16_t>(sa[i] * ta));
            std::uint16_t r = div255_16(static_cast<std::uint16_t>(sr[i] * tr));
            std::uint16_t g = div255_16(static_cast<std::uint16_t>(sg[i] * tg));
            std::uint16_t b = div255_16(static_cast<std::uint16_t>(sb[i] * tb));
            std::uint16_t inv = static_cast<std::uint16_t>(255 - a);
            dr[i] = static_cast<std::uint16_t>(div255_16(static_cast<std::uint16_t>(r * a)) +
                                               div255_16(static_cast<std::uint16_t>(inv * dr[i])));
            dg[i] = static_cast<std::uint16_t>(div255_16(static_cast<std::uint16_t>(g * a)) +
                                               div255_16(static_cast<std::uint16_t>(inv * dg[i])));
            db[i] = static_cast<std::uint16_t>(div255_16(static_cast<std::uint16_t>(b * a)) +
                                               div255_16(static_cast<std::uint16_t>(inv * db[i])));
            da[i] = static_cast<std::uint16_t>(a + div255_16(static_cast<std::uint16_t>(inv * da[i])));
        }
        for (int i = 0; i < n; ++i)
            dst[start + i] = (std::uint32_t{da[i]} << 24) | (std::uint32_t{dr[i]} << 16) | (std::uint32_t{dg[i]} << 8) | db[i];
    }
}

#if defined(__SSE2__)
// The same sums with the channels left where they are: two pixels to a register as eight 16-bit
// lanes (blue, green, red, alpha, twice), each pixel's alpha spread over its own four lanes.
// The alpha lane's "colour times alpha" is alpha times 255, which leaves it alpha as it must be.
inline __m128i div255_epu16(__m128i x) {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(1));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i blend_two(__m128i s, __m128i d, __m128i tint, __m128i alpha_lanes) {
    s = div255_epu16(_mm_mullo_epi16(s, tint));
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    __m128i times = _mm_or_si128(_mm_andnot_si128(alpha_lanes, a), _mm_and_si128(alpha_lanes, _mm_set1_epi16(255)));
    return _mm_add_epi16(div255_epu16(_mm_mullo_epi16(s, times)), div255_epu16(_mm_mullo_epi16(inv, d)));
}

void blend_row(const std::uint32_t* src, std::uint32_t* dst, int count, const BlendTint& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_setr_epi16(tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a);
    const __m128i alpha_lanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = blend_two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), t, alpha_lanes);
        __m128i hi = blend_two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), t, alpha_lanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    if (i < count)
        blend_row_lanes(src + i, dst + i, count - i, tint);
}
#else
void blend_row(const std::uint32_t* src, std::uint32_t* dst, int count, const BlendTint& tint) {
    blend_row_lanes(src, dst, count, tint);
}
#endif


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

    const double u_end = sx + sw, v_end = sy + sh;
    // A row's picture pixels are gathered (a clear pixel where a canvas pixel's centre misses the
    // part) and blended as a copy is.
    constexpr int kRun = 256;
    std::uint32_t run[kRun];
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
        for (int begin = first; begin < last; begin += kRun) {
            const int n = std::min(kRun, last - begin);
            for (int k = 0; k < n; ++k) {
                const int i = begin + k;
                double u = u0 + i * ux, v = v0 + i * vx;
                // Compared as floating point: a cast would take -0.5 for 0, inside the part.
                run[k] = u >= sx && v >= sy && u < u_end && v < v_end
                             ? picture.pixels[static_cast<std::ptrdiff_t>(v) * picture.stride + static_cast<std::ptrdiff_t>(u)]
                             : 0;
            }
            blend_row(run, row + begin, n, tint);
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
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* src = picture.pixels + static_cast<std::ptrdiff_t>(sy + row - y) * picture.stride + (sx + x0 - x);
        std::uint32_t* dst = canvas.pixels + static_cast<std::ptrdiff_t>(row) * canvas.stride + x0;
        blend_row(src, dst, x1 - x0, tint);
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
