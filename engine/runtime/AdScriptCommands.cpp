#include "engine/runtime/AdScriptCommands.h"

#include "engine/ads/AdMode.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Application.h"

#include <ostream>

namespace engine {

void add_ad_script_commands(ScriptRunner& runner, Application& app) {
    runner.add_command("ads", [&app](ScriptRunner& r, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() < 3 || (w[1].text != "rewarded" && w[1].text != "interstitial"))
            return r.malformed(line,
                               "ads needs rewarded|interstitial MODE (fill, nofill, late S, display-fail, "
                               "quit-early)");
        std::string text;
        for (std::size_t i = 2; i < w.size(); ++i)
            text += (i > 2 ? " " : "") + w[i].text;
        std::string error;
        auto mode = AdModeSetting::parse(text, error);
        if (!mode)
            return r.malformed(line, error);
        app.set_ad_mode(w[1].text == "rewarded" ? AdKind::Rewarded : AdKind::Interstitial, *mode);
        return 0;
    });
}

} // namespace engine
