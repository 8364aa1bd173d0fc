// libFuzzer target: see save_texts_check.h.
#include "fuzz/FuzzSupport.h"
#include "fuzz/save_texts_check.h"

// Hands each libFuzzer input to check_save_texts through fuzz::run and returns that call's result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::run(fuzz::check_save_texts, data, size);
}
