// The script runner's control of the simulated ad network:
//
//   ads rewarded MODE        MODE: fill, nofill, late S, display-fail, quit-early (or normal)
//   ads interstitial MODE
//
// Headless runs start with both kinds in fill (every load fills at once, every ad closes itself).
#pragma once

namespace engine {

class Application;
class ScriptRunner;

void add_ad_script_commands(ScriptRunner& runner, Application& app);

} // namespace engine
