// The script runner's control of the simulated ad network:
//
//   ads rewarded MODE        MODE: fill, nofill, late S, display-fail, quit-early (or normal)
//   ads interstitial MODE
//   ads replay on|off        the network takes its decisions from the lines below (replays)
//   ads outcome KIND WHAT    one decision, for the frame that follows (recordings write them)
//
// Headless runs start with both kinds in fill (every load fills at once, every ad closes itself).
#pragma once

namespace engine {

class Application;
class ScriptRunner;

void add_ad_script_commands(ScriptRunner& runner, Application& app);

} // namespace engine
