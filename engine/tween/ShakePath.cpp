#include "engine/tween/ShakePath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// SplitMix64: tiny, and unlike the standard distributions it gives the same numbers with every
// standard library, so a seeded shake looks the same on the desktop and on the phone.
class ShakeRandom {
public:
    explicit ShakeRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [a, b).
    float range(float a, float b) { return a + (b - a) * static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

private:
    std::uint64_t m_state;
};

} // namespace

ShakePath::ShakePath(const ShakeSettings& s) {
    const float duration = std::max(0.0f, s.duration);
    const int vibrato = std::max(1, s.vibrato);
    const float randomness = std::clamp(s.randomness, 0.0f, 180.0f);
    // At least one excursion and the way back, however short the shake.
    const int hops = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));

    ShakeRandom rng(s.seed);
    m_points.reserve(static_cast<std::size_t>(hops));
    float angle = rng.range(0.0f, 360.0f);
    for (int i = 0; i < hops - 1; ++i) {
        if (i > 0)
            angle += 180.0f + rng.range(-randomness, randomness);
        float decay = s.fade_out ? 1.0f - static_cast<float>(i) / static_cast<float>(hops - 1) : 1.0f;
        float r = angle * kDegToRad;
        m_points.push_back({std::cos(r) * s.strength.x * decay, std::sin(r) * s.strength.y * decay});
    }
    m_points.push_back({0.0f, 0.0f});
}

Vec2 ShakePath::offset_at(float progress, Ease ease) const {
    if (!(progress > 0.0f) || m_points.empty())
        return {0.0f, 0.0f};
    if (progress >= 1.0f)
        return m_points.back();
    const float scaled = progress * static_cast<float>(m_points.size());
    const std::size_t hop = std::min(m_points.size() - 1, static_cast<std::size_t>(scaled));
    const float t = apply_ease(ease, scaled - static_cast<float>(hop));
    const Vec2 from = hop == 0 ? Vec2{0.0f, 0.0f} : m_points[hop - 1];
    const Vec2 to = m_points[hop];
    return from * (1.0f - t) + to * t;
}

} // namespace engine
