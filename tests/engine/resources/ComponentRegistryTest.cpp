// Components registered by class name and created from it.
#include "engine/core/Component.h"
#include "engine/resources/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

struct RegistryProbeA : Component {};
struct RegistryProbeB : Component {};

TEST(RegistryTest, CreatesByName) {
    ComponentRegistry::add<RegistryProbeA>("RegistryProbe");
    EXPECT_TRUE(ComponentRegistry::has("RegistryProbe"));
    auto c = ComponentRegistry::create("RegistryProbe");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<RegistryProbeA*>(c.get()), nullptr);
    // Each call makes a new component.
    EXPECT_NE(ComponentRegistry::create("RegistryProbe"), c);

    auto names = ComponentRegistry::names();
    EXPECT_NE(std::find(names.begin(), names.end(), "RegistryProbe"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(RegistryTest, UnknownNameGivesNone) {
    EXPECT_FALSE(ComponentRegistry::has("RegistryNeverAdded"));
    EXPECT_EQ(ComponentRegistry::create("RegistryNeverAdded"), nullptr);
    EXPECT_EQ(ComponentRegistry::create(""), nullptr);
}

TEST(RegistryTest, RegisteringAgainReplaces) {
    // The game registers at every boot, the runner's restart boots again in the same process.
    ComponentRegistry::add<RegistryProbeA>("RegistryProbeTwice");
    ComponentRegistry::add<RegistryProbeB>("RegistryProbeTwice");
    auto c = ComponentRegistry::create("RegistryProbeTwice");
    EXPECT_NE(dynamic_cast<RegistryProbeB*>(c.get()), nullptr);
}

} // namespace
