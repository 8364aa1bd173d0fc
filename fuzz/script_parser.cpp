// libFuzzer target: see script_parser_check.h.
#include "fuzz/FuzzSupport.h"
#include "fuzz/script_parser_check.h"

// Hands each libFuzzer input to check_script_parser through fuzz::run and returns that call's
// result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::run(fuzz::check_script_parser, data, size);
}
