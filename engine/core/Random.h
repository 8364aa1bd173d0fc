// The engine's one random generator. Seeded from entropy unless the runner or a test seeds it.
// The game reaches it through game/framework/Random.h, by the names of its rules.
// The game reaches it through game/framework/Random.h, by the names of its rules.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

class Random {
public:
    static Random& instance();

    void seed(std::uint64_t seed);
    void seed_from_entropy();
    std::uint64_t last_seed() const { return m_seed; }

    // An integer in [a, b): b excluded; a when b is not above a.
    int rand_int(int a, int b);
    // A float in [a, b], both included.
    float rand_float(float a, float b);
    // One element of a non-empty list, uniformly.
    template <typename T>
    const T& pick(const std::vector<T>& list) {
        return list[static_cast<std::size_t>(rand_int(0, static_cast<int>(list.size())))];
    }

    std::mt19937_64& generator() { return m_gen; }

private:
    Random();
    std::mt19937_64 m_gen;
    std::uint64_t m_seed = 0;
};

inline Random& random() { return Random::instance(); }

} // namespace engine
