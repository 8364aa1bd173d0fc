/*
 * Registers the `ads` family of script commands, which steer the application's simulated ad
 * network. Each command pairs a check, which returns an error text or nothing, with an action that
 * calls the Application and returns 0. The actions dereference parsed values untested, so they
 * rely on the check having accepted the same line. The helper lambdas are captured by value
 * because they are used after this function returns, while `app` is held by reference and must
 * outlive the commands.
 */
#include "engine/runtime/AdScriptCommands.h"

#include "engine/ads/AdMode.h"
#include "engine/ads/AdOutcome.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Application.h"

#include <charconv>
#include <ostream>

namespace engine {

void add_ad_script_commands(ScriptRunner& runner, Application& app) {
    // The words after "ads": the kind, then the mode as the debug settings write it.
    auto read = [](const ScriptLine& line, std::string& error) -> std::optional<AdModeSetting> {
        const auto& w = line.words;
        if (w.size() < 3 || (w[1].text != "rewarded" && w[1].text != "interstitial")) {
            error = "ads needs rewarded|interstitial MODE (fill, nofill, late S, display-fail, quit-early)";
            return std::nullopt;
        }
        // The mode may span several words: `ads rewarded late 2` is parsed as "late 2", with no
        // space in front.
        std::string text;
        for (std::size_t i = 2; i < w.size(); ++i)
            text += (i > 2 ? " " : "") + w[i].text;
        return AdModeSetting::parse(text, error);
    };
    runner.add_command({"ads", "rewarded|interstitial fill|nofill|late S|display-fail|quit-early",
                        [read](const ScriptLine& line) -> std::optional<std::string> {
                            std::string error;
                            if (!read(line, error))
                                return error;
                            return std::nullopt;
                        },
                        [&app, read](ScriptRunner&, const ScriptLine& line) {
                            std::string error;
                            // Parsed a second time because the check hands back only an error, not
                            // the mode.
                            auto mode = read(line, error);
                            // Works before a boot too: a lasting mode is kept for later boots, any
                            // other waits for the next one.
                            app.set_ad_mode(line.words[1].text == "rewarded" ? AdKind::Rewarded : AdKind::Interstitial,
                                            *mode);
                            return 0;
                        }});

    // Recordings start with it; a video shown counts down from it.
    auto read_seconds = [](const ScriptLine& line) -> std::optional<float> {
        const auto& w = line.words;
        if (w.size() != 3)
            return std::nullopt;
        const std::string& t = w[2].text;
        float s = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), s);
        // from_chars stops at the first character that doesn't fit, so the `end` test turns down
        // "5s". The negated range also rejects NaN, for which both comparisons are false.
        if (ec != std::errc() || end != t.data() + t.size() || !(s >= 0.1f && s <= 3600))
            return std::nullopt;
        return s;
    };
    runner.add_command({"ads video-seconds", "S",
                        [read_seconds](const ScriptLine& line) -> std::optional<std::string> {
                            if (!read_seconds(line))
                                return std::string("ads video-seconds needs the seconds a video plays, 0.1 to 3600");
                            return std::nullopt;
                        },
                        [&app, read_seconds](ScriptRunner&, const ScriptLine& line) {
                            // Also kept for later boots; an SDK already running gets the new
                            // length at once.
                            app.set_ad_video_seconds(*read_seconds(line));
                            return 0;
                        }});

    // What a recording writes down: the replay's network takes its decisions from these lines.
    runner.add_command({"ads replay", "on|off",
                        [](const ScriptLine& line) -> std::optional<std::string> {
                            const auto& w = line.words;
                            if (w.size() != 3 || (w[2].text != "on" && w[2].text != "off"))
                                return std::string("ads replay needs on or off");
                            return std::nullopt;
                        },
                        [&app](ScriptRunner&, const ScriptLine& line) {
                            // The flag may be set before any boot, as recordings do; start_ad_sdk
                            // passes it on to each new SDK.
                            app.set_ads_replaying(line.words[2].text == "on");
                            return 0;
                        }});
    runner.add_command({"ads outcome",
                        "rewarded|interstitial loaded|no-fill|shown|display-failed|reward|close-offered|"
                        "closed-early|closed",
                        [](const ScriptLine& line) -> std::optional<std::string> {
                            const auto& w = line.words;
                            // Four words exactly: the two of the command's name, the kind and the
                            // outcome.
                            if (w.size() != 4 || (w[2].text != "rewarded" && w[2].text != "interstitial"))
                                return std::string("ads outcome needs rewarded|interstitial and an outcome");
                            if (!parse_ad_outcome(w[3].text))
                                return "unknown ad outcome '" + w[3].text + "'";
                            return std::nullopt;
                        },
                        [&app](ScriptRunner& r, const ScriptLine& line) {
                            // Tested here because it depends on the state when the line runs,
                            // while the check sees only the words. Without a running game there is
                            // no ad SDK to take the outcome.
                            if (!r.host().booted())
                                return r.malformed(line, "the game is not running (use boot first)");
                            app.ad_outcome(line.words[2].text == "rewarded" ? AdKind::Rewarded : AdKind::Interstitial,
                                           *parse_ad_outcome(line.words[3].text));
                            return 0;
                        }});
}

} // namespace engine
