// Saves at frame rate while the writer thread commits and checkpoints: the game saves a value
// most frames, and a save must never stall a frame. Ten minutes of play (36,000 frames, one save
// each) are played 33 times faster than real time, with the writer's idle checkpoint interval
// and the interval at which it looks for saves shortened by the same factor, so that commits,
// checkpoints and log restarts fall between saves as often as they do in a real session. The main thread's cost per frame is the save plus the store's
// poll. Targets: worst save <= 2 ms, p99.9 <= 1 ms. Also reported: how many frames a save waits
// until the writer confirms it written (what a marker or a pause waits for).
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int k_frames = 36000;       // ten minutes at 60 frames a second
constexpr double k_speedup = 33.0;    // 16.7 ms frames played every 0.5 ms (an argument changes it; 1 is real time)
constexpr int k_keys = 100;

double quantile(const std::vector<double>& sorted, double q) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
}

} // namespace

int main(int argc, char** argv) {
    const double speedup = argc > 1 ? std::atof(argv[1]) : k_speedup;
    if (!(speedup >= 1.0 && speedup <= 1000.0)) {
        std::fprintf(stderr, "usage: bench_store_frames [SPEEDUP]   (1 to 1000, default %.0f)\n", k_speedup);
        return 2;
    }
    engine::Log::set_stderr_level(engine::LogLevel::Warning);
    const fs::path dir = fs::temp_directory_path() / fmt::format("pa-bench-store-frames-{}", getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);

    engine::WalCheckpointerDef checkpoints;
    checkpoints.idle_interval =
        std::chrono::duration_cast<std::chrono::milliseconds>(checkpoints.idle_interval / speedup);
    checkpoints.poll_interval =
        std::chrono::duration_cast<std::chrono::microseconds>(checkpoints.poll_interval / speedup);
    engine::KeyValueStore store;
    if (!store.open(engine::KeyValueStore::file_in(dir), checkpoints).ok) {
        std::fprintf(stderr, "store_frames: the store does not open in %s\n", dir.string().c_str());
        return 1;
    }
    for (int i = 0; i < k_keys; ++i)
        store.set_int(fmt::format("Save_Value_{}", i), i * 37);
    if (!store.save().ok) {
        std::fprintf(stderr, "store_frames: the first save failed in %s\n", dir.string().c_str());
        return 1;
    }

    const auto frame = std::chrono::duration<double>(1.0 / 60.0 / speedup);
    std::vector<double> us;
    us.reserve(k_frames);
    // The same timer around a store in memory (no writer at all): what this machine's
    // scheduler alone costs a frame, to read the worst figures against.
    engine::KeyValueStore memory;
    std::vector<double> floor_us;
    floor_us.reserve(k_frames);
    std::vector<std::pair<std::uint64_t, int>> unconfirmed; // ticket, frame saved
    int worst_lag = 0;
    long long lag_sum = 0, confirmed = 0;
    auto next = Clock::now();
    for (int f = 0; f < k_frames; ++f) {
        // A few keys change from frame to frame, as gold, energy and timers do.
        store.set_int(fmt::format("Save_Value_{}", f % 7), f);
        auto start = Clock::now();
        engine::StoreSaveResult saved = store.save();
        store.poll();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!saved.ok) {
            std::fprintf(stderr, "store_frames: save %d failed: %s\n", f, saved.message.c_str());
            return 1;
        }
        memory.set_int(fmt::format("Save_Value_{}", f % 7), f);
        auto floor_start = Clock::now();
        (void)memory.save();
        memory.poll();
        floor_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - floor_start).count());
        unconfirmed.emplace_back(saved.ticket, f);
        std::size_t done = 0;
        while (done < unconfirmed.size() &&
               store.state_of(unconfirmed[done].first) == engine::StoreSaveState::Written) {
            const int lag = f - unconfirmed[done].second;
            worst_lag = std::max(worst_lag, lag);
            lag_sum += lag;
            ++confirmed;
            ++done;
        }
        unconfirmed.erase(unconfirmed.begin(), unconfirmed.begin() + static_cast<std::ptrdiff_t>(done));
        next += std::chrono::duration_cast<Clock::duration>(frame);
        std::this_thread::sleep_until(next);
    }
    std::sort(us.begin(), us.end());
    const double worst = us.back(), p999 = quantile(us, 0.999), p99 = quantile(us, 0.99), median = quantile(us, 0.5);
    std::printf("store saves at frame rate (%.0fx real time): %d saves, median %.1f us, p99 %.1f us, p99.9 %.1f us, "
                "worst %.1f us, %llu background checkpoints\n",
                speedup, k_frames, median, p99, p999, worst, static_cast<unsigned long long>(store.checkpoints_run()));
    std::printf("  confirmed written while playing: %lld of %d saves (the rest by the flush below); wait from save "
                "to confirmation: mean %.2f frames, worst %d frames\n",
                confirmed, k_frames, confirmed ? static_cast<double>(lag_sum) / static_cast<double>(confirmed) : 0.0,
                worst_lag);
    std::sort(floor_us.begin(), floor_us.end());
    std::printf("  noise floor (a store in memory, same loop): median %.1f us, p99.9 %.1f us, worst %.1f us\n",
                quantile(floor_us, 0.5), quantile(floor_us, 0.999), floor_us.back());
    const bool flushed = store.flush();
    std::printf("  flush at the end: %s\n", flushed ? "everything written" : "NOT WRITTEN");
    std::printf("  worst <= 2000 us: %s\n", worst <= 2000.0 ? "PASS" : "MISS");
    std::printf("  p99.9 <= 1000 us: %s\n", p999 <= 1000.0 ? "PASS" : "MISS");
    store.close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return flushed ? 0 : 1;
}
