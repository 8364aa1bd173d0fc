// libFuzzer target: see config_reader_check.h.
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/config_reader_check.h"

namespace {

// The game manager as the start scene builds it, once per process. The scene is never destroyed:
// it would outlive the engine's own statics at exit.
VevozuVuzeve::MG_Manager& Manager() {
    static VevozuVuzeve::MG_Manager* manager = [] {
        auto* scene = new engine::Scene();
        engine::Node* root = scene->root()->create_child("MG_Manager");
        for (const char* name : {"Background", "GamePanels", "MenuPanel", "PopPanels", "MG_AudioRoot"})
            root->create_child(name);
        auto* m = root->add_component<VevozuVuzeve::MG_Manager>();
        m->isGuid = true;
        return m;
    }();
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::run([](std::string_view input) { return fuzz::check_config_reader(input, Manager()); }, data, size);
}
