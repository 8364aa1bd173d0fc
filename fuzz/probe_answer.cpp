// libFuzzer target: see probe_answer_check.h.
#include "fuzz/FuzzSupport.h"
#include "fuzz/probe_answer_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scene and one client for the whole run (a client per input would start a worker thread
    // per input); both are left to the end of the process on purpose.
    static engine::Scene* scene = new engine::Scene();
    static engine::HttpClient* client = new engine::HttpClient(*scene);
    return fuzz::run([](std::string_view input) { return fuzz::check_probe_answer(input, *scene, *client); }, data,
                     size);
}
