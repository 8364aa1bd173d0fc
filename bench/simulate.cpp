// How fast the economy simulator plays: player-days per second on one core, and how many times
// faster than real time that is (a player-day being about 30 minutes of play in three sessions).
// The goal is 10,000 player-days in under a minute on 15 cores: about 11 player-days a second per
// core, or 20,000 times real time.
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "sim/Simulation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The minutes_played column summed over a player_days.csv.
double minutes_played(const std::filesystem::path& csv) {
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line); // header
    double total = 0;
    while (std::getline(in, line)) {
        const auto comma = line.rfind(',');
        if (comma != std::string::npos)
            total += std::atof(line.c_str() + comma + 1);
    }
    return total;
}

void BM_PlayerDays(benchmark::State& state) {
    const auto policy = static_cast<sim::VideoPolicy>(state.range(0));
    const int players = 6;
    const std::filesystem::path out = engine::make_temporary_data_dir();
    double seconds = 0, minutes = 0;
    int days = 0;
    for (auto _ : state) {
        sim::SimulateOptions options;
        options.players = players;
        options.days = 2;
        options.policy = policy;
        options.seed = 1;
        options.out_dir = out;
        std::ostringstream quiet;
        // The processor time of the run, not the wall clock: on a shared machine the wall clock
        // also counts the time other programs had the core.
        const std::clock_t start = std::clock();
        if (sim::run_simulation(options, quiet, quiet) != 0) {
            state.SkipWithError("the simulation failed");
            break;
        }
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        minutes += minutes_played(out / "player_days.csv");
        days += players * options.days;
    }
    std::filesystem::remove_all(out);
    if (seconds <= 0)
        return;
    const double per_second = days / seconds;
    const double ratio = minutes * 60 / seconds;
    state.counters["player_days_per_s"] = per_second;
    state.counters["x_real_time"] = ratio;
    std::printf("simulate %s: %d player-days (%.1f min of play each) in %.2f s: %.2f player-days/s per core, "
                "%.0fx real time; 10,000 on 15 cores: %.0f s %s\n",
                std::string(sim::policy_name(policy)).c_str(), days, minutes / days, seconds, per_second, ratio,
                10000.0 / (per_second * 15), 10000.0 / (per_second * 15) < 60 ? "PASS" : "MISS");
}
BENCHMARK(BM_PlayerDays)
    ->Arg(static_cast<int>(sim::VideoPolicy::AllVideos))
    ->Arg(static_cast<int>(sim::VideoPolicy::NoVideos))
    ->Arg(static_cast<int>(sim::VideoPolicy::Half))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    engine::Log::set_stderr_level(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
