// Saving one value (set_int + save): the SQLite store against a naive store that rewrites a text
// file of every key and fsyncs it on each save, the way many phone preference stores work.
// After the Google Benchmark runs, a summary times 100,000 single saves one by one and checks
// them against the targets: median at most 25 us, at least 15x faster than the naive store, and
// no save slower than 1 ms at the 99.9th percentile (a save must never cost a frame).
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int k_keys = 100;
constexpr int k_timed_saves = 100000;
constexpr int k_naive_timed_saves = 2000;

const fs::path& bench_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / fmt::format("pa-bench-store-{}", getpid());
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// About 3 KB of progress, the size of a real player's store.
template <typename Store> void fill(Store& store) {
    for (int i = 0; i < k_keys; ++i) {
        if (i % 3 == 0)
            store.set_string(fmt::format("Save_Text_{}", i), "0110010");
        else
            store.set_int(fmt::format("Save_Value_{}", i), i * 37);
    }
}

// The naive store: every save writes the whole map as text and fsyncs the file.
class NaiveFileStore {
public:
    explicit NaiveFileStore(fs::path file) : m_file(std::move(file)) {}

    void set_int(const std::string& key, int value) { m_values[key] = "int:" + std::to_string(value); }
    void set_string(const std::string& key, const std::string& value) { m_values[key] = "text:" + value; }

    bool save() {
        m_text.clear();
        for (const auto& [key, value] : m_values) {
            m_text += key;
            m_text += '=';
            m_text += value;
            m_text += '\n';
        }
        int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        bool ok = ::write(fd, m_text.data(), m_text.size()) == static_cast<ssize_t>(m_text.size());
        ok = ::fsync(fd) == 0 && ok;
        return ::close(fd) == 0 && ok;
    }

private:
    fs::path m_file;
    std::map<std::string, std::string> m_values;
    std::string m_text;
};

struct Stores {
    engine::KeyValueStore sqlite;
    NaiveFileStore naive{bench_dir() / "naive-prefs.txt"};
    int next = 0;

    Stores() {
        engine::StoreOpenResult opened = sqlite.open(engine::KeyValueStore::file_in(bench_dir()));
        if (!opened.ok || opened.recovered) {
            std::fprintf(stderr, "bench_store: cannot open the store: %s\n", opened.message.c_str());
            std::exit(1);
        }
        fill(sqlite);
        fill(naive);
        if (!sqlite.save().ok || !naive.save())
            std::exit(1);
    }
};

Stores& stores() {
    static Stores s;
    return s;
}

void BM_SqliteStoreSetIntSave(benchmark::State& state) {
    Stores& s = stores();
    for (auto _ : state) {
        s.sqlite.set_int("Save_Gold", ++s.next);
        if (!s.sqlite.save().ok) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SqliteStoreSetIntSave)->Unit(benchmark::kMicrosecond);

void BM_NaiveFileStoreSetIntSave(benchmark::State& state) {
    Stores& s = stores();
    for (auto _ : state) {
        s.naive.set_int("Save_Gold", ++s.next);
        if (!s.naive.save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_NaiveFileStoreSetIntSave)->Unit(benchmark::kMicrosecond);

// Microseconds of each of `count` single saves.
template <typename Save> std::vector<double> time_saves(int count, Save&& save) {
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!save())
            std::exit(1);
        auto end = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(us.begin(), us.end());
    return us;
}

double quantile(const std::vector<double>& sorted, double q) {
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
}

const char* verdict(bool pass) {
    return pass ? "PASS" : "MISS";
}

void print_summary() {
    Stores& s = stores();
    auto sqlite_save = [&] {
        s.sqlite.set_int("Save_Gold", ++s.next);
        return s.sqlite.save().ok;
    };
    auto naive_save = [&] {
        s.naive.set_int("Save_Gold", ++s.next);
        return s.naive.save();
    };
    time_saves(1000, sqlite_save); // warm-up
    std::vector<double> sqlite_us = time_saves(k_timed_saves, sqlite_save);
    std::vector<double> naive_us = time_saves(k_naive_timed_saves, naive_save);

    double median = quantile(sqlite_us, 0.5);
    double p99 = quantile(sqlite_us, 0.99);
    double p999 = quantile(sqlite_us, 0.999);
    double naive_median = quantile(naive_us, 0.5);
    double ratio = naive_median / median;

    std::printf(
        "\nstore save median %.1f us, naive median %.1f us, ratio %.1f, p99.9 %.1f us over %d saves\n",
        median, naive_median, ratio, p999, k_timed_saves);
    std::printf(
        "  (store p99 %.1f us, max %.1f us; naive p99 %.1f us over %d saves; %llu background checkpoints)\n",
        p99, sqlite_us.back(), quantile(naive_us, 0.99), k_naive_timed_saves,
        static_cast<unsigned long long>(s.sqlite.checkpoints_run()));
    std::printf("  median <= 25 us: %s\n", verdict(median <= 25.0));
    std::printf("  ratio >= 15: %s\n", verdict(ratio >= 15.0));
    std::printf("  p99.9 <= 1000 us: %s\n", verdict(p999 <= 1000.0));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    print_summary();
    benchmark::Shutdown();
    stores().sqlite.close();
    std::error_code ec;
    fs::remove_all(bench_dir(), ec);
    return 0;
}
