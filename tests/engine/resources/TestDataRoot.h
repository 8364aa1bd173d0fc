// Points the resource cache at tests/data for one test and back at the game's assets afterwards.
#pragma once

#include "engine/resources/Resources.h"

#include <filesystem>

struct TestDataRoot {
    TestDataRoot() { engine::resources().set_root(std::filesystem::path(PA_TESTS_DIR) / "data"); }
    ~TestDataRoot() { engine::resources().set_root(PA_ASSETS_DIR); }
    TestDataRoot(const TestDataRoot&) = delete;
    TestDataRoot& operator=(const TestDataRoot&) = delete;
};
