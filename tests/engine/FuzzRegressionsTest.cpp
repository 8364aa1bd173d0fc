// The inputs the fuzzers once broke the engine with (and a few answers that matter), run through
// the fuzz targets' own checks: tests/engine/fuzz_regressions/<target>/ holds one file per case.
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "fuzz/probe_answer_check.h"
#include "fuzz/script_parser_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Looks only at the folder itself, not at folders inside it. A missing folder throws, which fails
// the test.
std::vector<std::filesystem::path> cases_of(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(PA_TESTS_DIR) / "engine" / "fuzz_regressions" / target))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

// Binary mode hands the check the exact bytes of the case, line endings included.
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The check returns a description of what broke, or nothing when the input is handled well.
void run_cases(const std::string& target, const std::function<std::optional<std::string>(std::string_view)>& check) {
    auto files = cases_of(target);
    // Without this an empty folder would pass without testing anything.
    ASSERT_FALSE(files.empty()) << "no cases for " << target;
    for (const auto& file : files) {
        // Names the case file in the failure message, as one test covers them all.
        SCOPED_TRACE(file.filename().string());
        auto broken = check(read_all(file));
        EXPECT_FALSE(broken) << *broken;
    }
}

TEST(FuzzRegressionsTest, ScriptParser) { run_cases("script_parser", fuzz::check_script_parser); }

TEST(FuzzRegressionsTest, ProbeAnswer) {
    // One scene and one client serve all the cases. The scene is declared first, so it outlives
    // the client built on it.
    engine::Scene scene;
    engine::HttpClient client(scene);
    run_cases("probe_answer", [&](std::string_view input) { return fuzz::check_probe_answer(input, scene, client); });
}

} // namespace
