// The command line of `prize-arcade simulate`: how many bot players, for how many days, which
// video policy, which configuration, which seed, which shard of the players and where the CSV
// files go. Parsing is pure: it prints nothing and never exits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sim {

// How a bot answers every offered video (rewarded ads: claim x2, unlock, refill).
enum class VideoPolicy { AllVideos, NoVideos, Half };

std::string_view policy_name(VideoPolicy policy);
std::optional<VideoPolicy> policy_from_name(std::string_view name);

struct SimulateOptions {
    int players = 0;
    int days = 0;
    VideoPolicy policy = VideoPolicy::AllVideos;
    std::filesystem::path config_file; // empty: the shipped configuration
    std::uint64_t seed = 1;
    int minutes_per_day = 30; // of play, over three sessions
    // The shard is the contiguous range of player indices [first_player, end_player); shard I of N
    // (I counted from 0) takes players I*P/N up to (I+1)*P/N, so the shards in order are one run.
    int shard_index = 0;
    int shard_count = 1;
    std::filesystem::path out_dir;

    int first_player() const;
    int end_player() const;
};

struct SimulateParse {
    std::optional<SimulateOptions> options; // none: print message and exit with exit_code
    int exit_code = 0;
    std::string message;
};

// args are the words after `simulate`.
SimulateParse parse_simulate_args(std::span<const std::string> args);
std::string simulate_usage();

} // namespace sim
