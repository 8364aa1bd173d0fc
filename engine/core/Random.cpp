/*
 * Keeps one shared 64-bit Mersenne Twister, created and seeded from entropy on first use; both
 * range draws take from it, so each successful draw moves the sequence on for the next caller.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

Random& Random::instance() {
    static Random r;
    return r;
}

Random::Random() { seed_from_entropy(); }

void Random::seed(std::uint64_t seed) {
    m_seed = seed;
    m_gen.seed(seed);
}

void Random::seed_from_entropy() {
    std::random_device rd;
    seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
}

int Random::rand_int(int a, int b) {
    // An empty range returns before the generator is touched, so the sequence does not advance.
    if (b <= a)
        return a;
    std::uniform_int_distribution<long long> dist(a, static_cast<long long>(b) - 1);
    return static_cast<int>(dist(m_gen));
}

float Random::rand_float(float a, float b) {
    if (b <= a)
        return a;
    // A 24-bit draw over [0, 2^24] makes both bounds reachable.
    std::uniform_int_distribution<std::uint32_t> dist(0, 1u << 24);
    float t = static_cast<float>(dist(m_gen)) / static_cast<float>(1u << 24);
    float v = a + (b - a) * t;
    // Rounding in the sum can land just above b, so cap it.
    return v > b ? b : v;
}

} // namespace engine
