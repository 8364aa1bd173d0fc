// Shared pieces of the fuzz targets. Each target's checks live in <target>_check.h as a function
// that returns what broke (none when everything held), so that the regression tests of the normal
// suite run the very same checks on the inputs the fuzzer once found.
#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// Called once per process before the first input.
inline void quiet_log() {
    static bool done = [] {
        engine::Log::set_stderr_enabled(false);
        return true;
    }();
    (void)done;
}

// A broken promise of the code under test: libFuzzer records the input as a crash.
[[noreturn]] inline void broken(std::string_view what) {
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// The body of every LLVMFuzzerTestOneInput: the log kept quiet (a target may log thousands of
// lines a second), the check run, and a broken promise turned into a crash libFuzzer records.
template <typename Check>
int run(Check check, const std::uint8_t* data, std::size_t size) {
    quiet_log();
    if (std::optional<std::string> what = check(std::string_view(reinterpret_cast<const char*>(data), size)))
        broken(*what);
    return 0;
}

} // namespace fuzz
