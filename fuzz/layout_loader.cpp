// libFuzzer target: see layout_loader_check.h.
#include "fuzz/FuzzSupport.h"
#include "fuzz/layout_loader_check.h"

// The check builds its own scene for each parsed input, so none is kept here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::run(fuzz::check_layout_loader, data, size);
}
