// One bot player: it plays the real game day after day the way a keen player would, a few
// sessions a day. Each session boots the game, passes the loading screen and whatever pop-ups
// come, signs in, spins the wheel, then goes round the mini-games (dice, scratch cards, slots,
// Plinko, Red Light Green Light) until its time for the session is up or nothing is left to play.
// Every offered video is taken or declined as the video policy says.
#pragma once

#include "engine/core/LocalClock.h"
#include "sim/BotRandom.h"
#include "sim/GameDriver.h"
#include "sim/PlayerDay.h"
#include "sim/SimulateOptions.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {
class Application;
class ScriptRunner;
} // namespace engine

namespace sim {

struct BotPlayerDef {
    int index = 0;
    std::uint64_t run_seed = 1;
    VideoPolicy policy = VideoPolicy::AllVideos;
    int days = 1;
    int minutes_per_day = 30;
    engine::DateTime first_day{2026, 1, 5, 0, 0, 0}; // only the date is used
};

class BotPlayer {
public:
    BotPlayer(engine::Application& app, engine::ScriptRunner& runner, BotPlayerDef def);

    // Plays every day from a new install; on_day gets each finished day. False when the game
    // could not boot (logged).
    bool play(const std::function<void(const PlayerDay&)>& on_day);
    // The frames the bot runs while it waits (taps and drags always run 1/60 s frames).
    void set_frame_time(double dt) { m_driver.set_frame_time(dt); }

private:
    bool start_session(const engine::DateTime& when);
    void end_session();
    void play_session(double seconds);
    PlayerDay read_day(int day) const;

    // Answers the pop-ups until none has been up for a moment (at most max_seconds). `except` is
    // a pop-up the caller deals with itself.
    void settle(double max_seconds, const char* except = nullptr);
    // Deals with the frontmost known pop-up; false when none is up.
    bool answer_popup(const char* except);
    // Whether to watch the video a pop-up offers; asked once per opening of that pop-up.
    bool want_video(const std::string& offer);
    bool decline(const std::string& popup, const std::string& link, bool by_colour = false);
    // Closes the game and starts it again at once (the way out of a pop-up with no decline).
    void restart_game();

    bool open_game(const char* button, const char* panel);
    bool play_sign();
    bool play_wheel();
    bool play_dice(double until);
    bool play_scratch(double until);
    bool play_slots(double until);
    bool play_plinko(double until);
    bool play_redgreen(double until);

    engine::Application& m_app;
    engine::ScriptRunner& m_runner;
    BotPlayerDef m_def;
    GameDriver m_driver;
    BotRandom m_random;
    std::unordered_map<std::string, bool> m_decisions; // per pop-up on screen: watch its video?
    std::unordered_map<std::string, double> m_declining; // pop-up -> when the bot began to look for its decline
    bool m_restart_wanted = false;
    std::int64_t m_restarts = 0;
    std::int64_t m_screens_today = 0;
};

} // namespace sim
