// The bot's own random source (SplitMix64): what it decides never draws from the game's random
// source, and it gives the same numbers on every platform and standard library.
#pragma once

#include <cstdint>

namespace sim {

class BotRandom {
public:
    explicit BotRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // In [lo, hi], both included.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool coin() { return (next() >> 63) != 0; }

    // A seed for stream `stream` of player `player` in a run seeded with `run_seed`: the same
    // player gets the same seeds whichever shard plays it.
    static std::uint64_t derive(std::uint64_t run_seed, std::uint64_t player, std::uint64_t stream) {
        BotRandom r(run_seed ^ (player * 0xD1B54A32D192ED03ull) ^ (stream * 0x8CB92BA72F3D8DD7ull));
        r.next();
        return r.next();
    }

private:
    std::uint64_t m_state;
};

} // namespace sim
