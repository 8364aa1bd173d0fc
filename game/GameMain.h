// How the application starts the game: the game's components are registered by class name (so
// layouts can name them) and the start scene is instantiated into a fresh scene.
#pragma once

namespace engine {
class Scene;
}

namespace game {

// Registers every game component with the engine's component registry. Safe to call twice.
void register_components();

// Builds the start scene under the scene's root; false (with the reason logged) when it cannot.
bool boot_start_scene(engine::Scene& scene);

// The resource path of the start scene's layout.
inline constexpr const char* kStartScenePath = "MG_Scenes/MG_StartScene";

} // namespace game
