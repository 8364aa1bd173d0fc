// Shared pieces of the fuzz targets: a quiet log (a target may log thousands of lines a second)
// and a failure that stops the fuzzer with a message, as a sanitizer report would.
#pragma once

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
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

} // namespace fuzz
