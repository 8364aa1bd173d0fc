/*
 * Plays the game day by day as a simulated player and hands a row of balances and counters to a
 * callback after each day. A day is three sessions, each booted at a planned clock time, played
 * through the menu's screens and quit. The screens press buttons through the driver, then let
 * settle poll until the pop-ups are answered. Answers to video offers are shared in m_decisions,
 * so a screen erases the old answer before it asks about a new offer. A pop-up that cannot be
 * declined raises m_restart_wanted, which settle turns into a restart.
 */
#include "sim/BotPlayer.h"

#include "engine/core/Log.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Application.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace sim {

namespace {

// The session plan of a day: three visits (morning, noon, evening), each a third of the day's
// play give or take 30 %.
struct SessionPlan {
    int start_minute; // after midnight, before the jitter
    int jitter_minutes;
};
// The jitter is only ever added: the morning visit starts between 8:00 and about 9:30, the evening
// one between 19:00 and about 21:00.
constexpr std::array<SessionPlan, 3> kSessions{{{8 * 60, 90}, {12 * 60 + 30, 90}, {19 * 60, 120}}};

// The longest a bot waits on one thing before it gives up on it (a stuck pop-up, a slow game).
constexpr double kSettleMax = 40;
constexpr double kLoadingMax = 20;
// How long one mini-game holds the bot before it moves on to the next.
constexpr double kBoutSeconds = 150;
// The slot machine's bet at x1.
constexpr int kSlotsBaseBet = 1000;
// How long a bot that declines looks for a way to decline before it closes the game.
constexpr double kNoDeclineSeconds = 5;

} // namespace

// The bot draws from stream 1 of its seed and play gives the game stream 0, so the bot's choices
// use up none of the game's random numbers, and the same seed and index give the same two streams.
BotPlayer::BotPlayer(engine::Application& app, engine::ScriptRunner& runner, BotPlayerDef def)
    : m_app(app), m_runner(runner), m_def(def), m_driver(app, runner),
      m_random(BotRandom::derive(def.run_seed, static_cast<std::uint64_t>(def.index), 1)) {}

// Returns false as soon as reseeding or a session start fails; rows already handed to on_day stay
// delivered, and the broken day gets none.
bool BotPlayer::play(const std::function<void(const PlayerDay&)>& on_day) {
    // A new install: an empty store and the player's own seed.
    m_app.shutdown();
    // The store is emptied only after the shutdown, since a game still running could write its old
    // values back.
    m_app.key_value_store().delete_all();
    (void)m_app.key_value_store().save();
    if (!m_app.reseed(BotRandom::derive(m_def.run_seed, static_cast<std::uint64_t>(m_def.index), 0)))
        return false;

    const std::int64_t midnight = engine::DateTime{m_def.first_day.year, m_def.first_day.month,
                                                   m_def.first_day.day, 0, 0, 0}
                                      .to_seconds();
    for (int day = 1; day <= m_def.days; ++day) {
        // Day 1 starts at midnight of first_day itself; day 3 starts 2 x 86400 = 172800 seconds
        // later.
        const std::int64_t day_start = midnight + static_cast<std::int64_t>(day - 1) * 86400;
        // The driver's counts run on from day to day, so the day's share is the difference: 12
        // videos at the start and 19 at the end make 7.
        const std::int64_t videos = m_driver.videos(), interstitials = m_driver.interstitials();
        const double seconds = m_driver.seconds();
        m_screens_today = 0;
        for (const SessionPlan& plan : kSessions) {
            const int minute = plan.start_minute + m_random.range(0, plan.jitter_minutes);
            // A third of the day in seconds is minutes x 60 / 3, hence the 20. With 30 minutes a
            // day that is 600 seconds, stretched to between 420 and 780 by the random factor.
            const double length = m_def.minutes_per_day * 20.0 * (0.7 + 0.6 * m_random.uniform());
            if (!start_session(engine::DateTime::from_seconds(day_start + minute * 60)))
                return false;
            play_session(length);
            end_session();
        }
        // Read after the evening session has quit, so the row holds what the store keeps once the
        // game is down.
        PlayerDay row = read_day(day);
        row.videos = m_driver.videos() - videos;
        row.interstitials = m_driver.interstitials() - interstitials;
        row.minutes_played = (m_driver.seconds() - seconds) / 60.0;
        on_day(row);
    }
    return true;
}

// Also used by restart_game. The clock is set before the boot, so that the game already starts at
// the session's time. Only a failed boot returns false; a menu that does not show is logged and
// the session goes on, because settle may still clear a pop-up in front of it.
bool BotPlayer::start_session(const engine::DateTime& when) {
    engine::LocalClock::instance().set(when);
    m_runner.clear_log();
    if (!m_app.boot()) {
        engine::log_error("simulate: player {} could not start the game", m_def.index);
        return false;
    }
    m_driver.forget_nodes();
    // Answers do not outlive a session: under the Half policy a video refused in the morning may
    // be watched at noon.
    m_decisions.clear();
    // The loading screen, then the menu with whatever the game shows a returning player.
    m_driver.set_coarse(true);
    const bool menu = m_driver.wait_shown("MG_MenuPanel", kLoadingMax);
    m_driver.set_coarse(false);
    if (!menu)
        engine::log_warning("simulate: player {}: the menu did not show within {} s", m_def.index, kLoadingMax);
    settle(kSettleMax);
    return true;
}

// The quit event goes out while the game is still up to hear it; after the shutdown it would come
// too late.
void BotPlayer::end_session() {
    m_app.app_event(engine::RunnerAppEvent::Quit);
    m_app.shutdown();
}

// The sign-in and the wheel come once, at the start; the five games then go round in turn until
// the time is up or a whole round plays nothing. The time is checked between steps, so a session
// can run somewhat past its length.
void BotPlayer::play_session(double seconds) {
    const double end = m_driver.seconds() + seconds;
    play_sign();
    play_wheel();
    using Game = bool (BotPlayer::*)(double);
    constexpr std::array<Game, 5> games{&BotPlayer::play_dice, &BotPlayer::play_scratch, &BotPlayer::play_slots,
                                        &BotPlayer::play_plinko, &BotPlayer::play_redgreen};
    while (m_driver.seconds() < end) {
        bool played = false;
        for (Game game : games) {
            if (m_driver.seconds() >= end)
                break;
            // A bout ends at 150 seconds or at the session's end, whichever is first: with 100
            // seconds left the game gets 100.
            const double until = std::min(end, m_driver.seconds() + kBoutSeconds);
            // True means the game was played at least once in this bout; false covers both a panel
            // that did not open and a game with nothing left to spend.
            if ((this->*game)(until)) {
                played = true;
                ++m_screens_today;
            }
        }
        // Nothing left to play (no energy, tickets, balls or gold, everything locked): the player
        // puts the phone away until the next session.
        if (!played)
            break;
    }
}

// The second argument stands in for a key the game has not written yet, so a player who never used
// a wheel ticket reads 15. The row's names differ from the keys in places: diamond is read from
// MG_SlotsToken and amazon from MG_DiceToken.
PlayerDay BotPlayer::read_day(int day) const {
    const engine::KeyValueStore& s = m_app.key_value_store();
    PlayerDay d;
    d.player = m_def.index;
    d.day = day;
    d.cash = s.get_int("MG_Cash", 0);
    d.gold = s.get_int("MG_Gold", 0);
    d.diamond = s.get_int("MG_SlotsToken", 0);
    d.amazon = s.get_int("MG_DiceToken", 0);
    d.fruits = s.get_int("MG_SpecialTokenFruits", 0);
    d.lucky777 = s.get_int("MG_SpecialToken777", 0);
    d.scratch_tickets = s.get_int("MG_ScratchToken", 20);
    d.wheel_tickets = s.get_int("MG_WheelTicket", 15);
    d.dice_energy = s.get_int("MG_DiceLife", 20);
    d.plinko_balls = s.get_int("BallCount", 30);
    d.screens_played = m_screens_today;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Pop-ups

bool BotPlayer::want_video(const std::string& offer) {
    // The first answer to an offer is kept, because the same pop-up is asked about at every poll.
    // Under Half a new coin each time would turn nearly every refusal into a yes within a few
    // polls.
    auto it = m_decisions.find(offer);
    if (it != m_decisions.end())
        return it->second;
    bool watch = false;
    switch (m_def.policy) {
    case VideoPolicy::AllVideos:
        watch = true;
        break;
    case VideoPolicy::NoVideos:
        watch = false;
        break;
    case VideoPolicy::Half:
        watch = m_random.coin();
        break;
    }
    m_decisions.emplace(offer, watch);
    return watch;
}

// Declining links fade in after a moment; until then the bot waits. A pop-up that offers only its
// video (a cash claim has no decline) leaves a player who will not watch one just one way out:
// closing the game and starting it again.
bool BotPlayer::decline(const std::string& popup, const std::string& link, bool by_colour) {
    // Presses the link once it is ready. Until then the call counts as handled and returns true,
    // so settle keeps polling instead of taking the screen for quiet.
    const std::string path = popup + "/" + link;
    if (m_driver.ready(path, by_colour)) {
        m_declining.erase(popup);
        return m_driver.tap(path);
    }
    // emplace keeps the time of the first try, so the 5 seconds run from there and not from the
    // latest poll. The restart is only requested here; settle carries it out at its next turn,
    // outside the pop-up code.
    auto [it, fresh] = m_declining.emplace(popup, m_driver.seconds());
    if (!fresh && m_driver.seconds() - it->second > kNoDeclineSeconds)
        m_restart_wanted = true;
    m_driver.wait(0.25);
    return true;
}

// The clock's present time is passed back in, so the restarted game goes on at the same moment of
// the day. The store is not emptied, unlike at the start of play.
void BotPlayer::restart_game() {
    m_restart_wanted = false;
    m_declining.clear();
    ++m_restarts;
    end_session();
    start_session(engine::LocalClock::instance().now());
}

// Makes at most one move, for the first pop-up in the order below that is shown, and returns
// whether it dealt with one. The order is therefore a priority when several are open. A pop-up
// named in except is left alone and keeps its stored answer.
bool BotPlayer::answer_popup(const char* except) {
    auto is = [&](const char* name) {
        if (except && std::string_view(except) == name)
            return false;
        if (m_driver.shown(name))
            return true;
        // Gone: its next opening is a new offer.
        std::erase_if(m_decisions, [&](const auto& d) { return d.first.starts_with(name); });
        return false;
    };
    // Returns true even when the press fails: the pop-up is still there, and the caller has to
    // come back to it.
    auto tap_or_wait = [&](const std::string& path) {
        if (!m_driver.ready(path) || !m_driver.tap(path))
            m_driver.wait(0.25);
        return true;
    };

    if (is("MG_PopTerms"))
        return tap_or_wait("MG_PopTerms/acceptButton");
    if (is("MG_PopPanel_Rateus"))
        return tap_or_wait("MG_PopPanel_Rateus/btn_no");
    if (is("MG_PopPanel_Gift")) {
        // Without the ad icon the button is free and is pressed at once; want_video is then not
        // asked, so no coin is drawn and no answer stored.
        if (!m_driver.shown("MG_PopPanel_Gift/go_adIcon") || want_video("MG_PopPanel_Gift"))
            return tap_or_wait("MG_PopPanel_Gift/btn_open");
        return decline("MG_PopPanel_Gift", "btn_giveup", true);
    }
    if (is("MG_PopPanel_Reward")) {
        if (!m_driver.shown("MG_PopPanel_Reward/go_adIcon") || want_video("MG_PopPanel_Reward"))
            return tap_or_wait("MG_PopPanel_Reward/btn_");
        return decline("MG_PopPanel_Reward", "btn_claim");
    }
    if (is("MG_PopPanel_CashReward")) {
        if (!m_driver.shown("MG_PopPanel_CashReward/go_adicon") || want_video("MG_PopPanel_CashReward"))
            return tap_or_wait("MG_PopPanel_CashReward/btn_get");
        return decline("MG_PopPanel_CashReward", "btn_giveup", true);
    }
    if (is("MG_PopPanel_DiceSlots")) {
        // The first spin is free, each further one is a video.
        auto [it, fresh] = m_decisions.emplace("MG_PopPanel_DiceSlots spins", false);
        // A fresh marker means the pop-up has not been spun yet, so the free spin goes ahead
        // without asking. The marker's key begins with the pop-up's name, so it is erased along
        // with the answer once the pop-up is gone, and the next opening has its free spin again.
        if (fresh || want_video("MG_PopPanel_DiceSlots")) {
            it->second = true;
            if (m_driver.ready("MG_PopPanel_DiceSlots/btn_Spin") && m_driver.tap("MG_PopPanel_DiceSlots/btn_Spin")) {
                m_driver.wait(2.5);
                if (!fresh)
                    m_decisions.erase("MG_PopPanel_DiceSlots"); // the next "again" is a new offer
                return true;
            }
            // The press did not go through, so the marker is taken back; otherwise the free spin
            // would be counted as used.
            m_decisions.erase(it);
            m_driver.wait(0.25);
            return true;
        }
        return decline("MG_PopPanel_DiceSlots", "text_nothanks", true);
    }
    if (is("MG_PopPanel_BuyEnergy")) {
        if (want_video("MG_PopPanel_BuyEnergy"))
            return tap_or_wait("MG_PopPanel_BuyEnergy/btn_Buy");
        return decline("MG_PopPanel_BuyEnergy", "btn_Close", true);
    }
    if (is("MG_PopPanel_GetMoreGold")) {
        if (want_video("MG_PopPanel_GetMoreGold"))
            return tap_or_wait("MG_PopPanel_GetMoreGold/btn_ad");
        return decline("MG_PopPanel_GetMoreGold", "btn_close", true);
    }
    if (is("AdsBallView")) {
        if (want_video("AdsBallView"))
            return tap_or_wait("AdsBallView/Bg/FreeBtn");
        return decline("AdsBallView", "Bg/CloseBtn");
    }
    if (is("MG_PopPanel_Sign")) {
        // The test runs the other way round here: btn_Sign is pressed only for a video the bot
        // wants, and without the ad icon it takes btn_Nothanks.
        if (m_driver.shown("MG_PopPanel_Sign/go_adIcon") && want_video("MG_PopPanel_Sign"))
            return tap_or_wait("MG_PopPanel_Sign/btn_Sign");
        return decline("MG_PopPanel_Sign", "btn_Nothanks");
    }
    if (is("MG_PopPanel_Offerwall"))
        return decline("MG_PopPanel_Offerwall", "btn_close", true);
    if (is("MG_PopPanel_Setting"))
        return tap_or_wait("MG_PopPanel_Setting/btn_Close");
    if (is("MG_PopPanel_Shop"))
        return tap_or_wait("MG_PopPanel_Shop/btn_back");
    if (is("MG_PopPanel_Wheel"))
        return tap_or_wait("MG_PopPanel_Wheel/btn_Close");
    return false;
}

// Polls every quarter second and returns once 0.75 seconds pass with nothing to answer, or when
// max_seconds run out. Whatever turns up in between sets the quiet time back to zero, so a pop-up
// that follows another is caught too.
void BotPlayer::settle(double max_seconds, const char* except) {
    const double end = m_driver.seconds() + max_seconds;
    double quiet = 0;
    while (m_driver.seconds() < end) {
        // Checked first, because a pop-up may lie beneath the ad and must wait until it is over.
        if (m_driver.ad_showing()) {
            m_driver.wait(0.25);
            quiet = 0;
            continue;
        }
        if (m_restart_wanted) {
            restart_game();
            quiet = 0;
            continue;
        }
        if (answer_popup(except)) {
            m_driver.wait(0.25);
            quiet = 0;
            continue;
        }
        // Tips and flying coins go by themselves (the menu takes no presses meanwhile); a reward
        // can still be on its way.
        if (m_driver.shown("MG_Pop_FlyReward") || m_driver.shown("MG_PopPanel_Tips"))
            quiet = 0;
        if (quiet >= 0.75)
            return;
        m_driver.wait(0.25);
        quiet += 0.25;
    }
}

// ---------------------------------------------------------------------------------------------
// Screens

bool BotPlayer::open_game(const char* button, const char* panel) {
    // Opens a game by its menu button and clears what pops up on entry. The games do not close
    // their panels when a bout ends; the next one is opened from the menu in the same way.
    const std::string path = std::string("MG_MenuPanel/") + button;
    if (!m_driver.tap(path))
        return false;
    if (!m_driver.wait_shown(panel, 3))
        return false;
    m_driver.wait(0.5);
    settle(kSettleMax);
    return true;
}

bool BotPlayer::play_sign() {
    if (!m_driver.shown("MG_MenuPanel/go_signRP"))
        return false;
    if (!m_driver.tap("MG_MenuPanel/btn_Sign") || !m_driver.wait_shown("MG_PopPanel_Sign", 2))
        return false;
    // Its no-thanks link comes after a moment; the video button is there at once.
    m_driver.wait(1.6);
    // The pop-up itself is answered in here, by answer_popup.
    settle(kSettleMax);
    return true;
}

bool BotPlayer::play_wheel() {
    if (!m_driver.tap("MG_MenuPanel/btn_Wheel") || !m_driver.wait_shown("MG_PopPanel_Wheel", 2))
        return false;
    m_driver.wait(0.5);
    bool spun = false;
    const double until = m_driver.seconds() + kBoutSeconds;
    // Unlocking the wheel takes a turn of this loop as well, so 20 turns can be fewer than 20
    // spins.
    for (int spin = 0; spin < 20 && m_driver.seconds() < until; ++spin) {
        if (!m_driver.shown("MG_PopPanel_Wheel/btn_Speedup"))
            break; // no tickets left today
        const bool locked = m_driver.shown("MG_PopPanel_Wheel/go_lock");
        // settle is told to leave the wheel alone, which also keeps its old answer stored; it is
        // erased here so that every lock is a new offer.
        m_decisions.erase("MG_PopPanel_Wheel");
        if (locked && !want_video("MG_PopPanel_Wheel"))
            break;
        m_driver.tap("MG_PopPanel_Wheel/btn_Speedup");
        // With the lock on, the press asks for a video, which settle waits out; without it the
        // wheel needs time to turn and bring up its reward.
        m_driver.wait(locked ? 1 : 4);
        // Without the exception settle would press the wheel's own btn_Close and end the visit
        // after one spin.
        settle(kSettleMax, "MG_PopPanel_Wheel");
        spun = true;
    }
    m_driver.tap("MG_PopPanel_Wheel/btn_Close");
    m_driver.wait_hidden("MG_PopPanel_Wheel", 2);
    settle(kSettleMax);
    if (spun)
        ++m_screens_today;
    return spun;
}

bool BotPlayer::play_dice(double until) {
    if (!open_game("btn_Dice", "MG_GamePanel_Dice"))
        return false;
    bool played = false;
    while (m_driver.seconds() < until) {
        // Read before the roll and used again after it, to tell a refill from a press that changed
        // nothing.
        const int life = m_app.key_value_store().get_int("MG_DiceLife", 20);
        if (life <= 0) {
            // Out of energy: the roll button offers the refill video.
            m_decisions.erase("MG_PopPanel_BuyEnergy");
            // The answer is stored under the pop-up's own name, so answer_popup finds it there
            // when the roll button opens the offer.
            if (!want_video("MG_PopPanel_BuyEnergy"))
                break;
        }
        // The roll button comes back once the marker has landed.
        if (!m_driver.wait_shown("MG_GamePanel_Dice/btn_Roll", 5) || !m_driver.tap("MG_GamePanel_Dice/btn_Roll"))
            break;
        m_driver.wait(1.5);
        settle(kSettleMax);
        // Started empty and still empty: without this exit the loop would go on asking for the
        // refill until its time ran out.
        if (life <= 0 && m_app.key_value_store().get_int("MG_DiceLife", 0) <= 0)
            break; // no video came
        played = true;
    }
    return played;
}

bool BotPlayer::play_scratch(double until) {
    if (!open_game("btn_Scratch", "MG_GamePanel_Scratch"))
        return false;
    bool played = false;
    while (m_driver.seconds() < until) {
        if (m_driver.shown("MG_GamePanel_Scratch/go_Lock")) {
            // This key is no pop-up's name, so answer_popup does not clear it; each lock has to be
            // made a new offer here.
            m_decisions.erase("scratch lock");
            if (!m_driver.shown("MG_GamePanel_Scratch/btn_AD") || !want_video("scratch lock"))
                break;
            m_driver.tap("MG_GamePanel_Scratch/btn_AD");
            m_driver.wait(1);
            settle(kSettleMax);
            if (m_driver.shown("MG_GamePanel_Scratch/go_Lock"))
                break;
            // Unlocking alone is not counted as playing; the next turn checks the lock and the
            // tickets again.
            continue;
        }
        if (m_app.key_value_store().get_int("MG_ScratchToken", 20) <= 0)
            break;
        // The finger zig-zags through the nine fields.
        if (!m_driver.drag("MG_GamePanel_Scratch/img_Card0",
                           {{840, 840}, {840, 640}, {240, 640}, {240, 440}, {840, 440}}, 4))
            break;
        m_driver.wait(1);
        settle(kSettleMax);
        m_driver.wait(0.5);
        played = true;
    }
    return played;
}

bool BotPlayer::play_slots(double until) {
    if (!open_game("btn_Slots", "MG_GamePanel_Slots"))
        return false;
    bool played = false;
    while (m_driver.seconds() < until) {
        const bool locked = m_driver.shown("MG_GamePanel_Slots/go_lock");
        if (locked) {
            m_decisions.erase("slots lock");
            if (!want_video("slots lock"))
                break;
        }
        // The bot keeps the machine's bet; with too little gold for it the spin button plays a
        // video for a spin instead.
        const std::string multiple = m_driver.text("MG_GamePanel_Slots/text_X10");
        // The label's first character is skipped: "x10" gives 10 and a bet of 10000. An empty
        // label gives 0, which max lifts to 1, so the bet is 1000.
        const int bet = kSlotsBaseBet * std::max(1, std::atoi(multiple.c_str() + (multiple.empty() ? 0 : 1)));
        // A locked machine asks for its own video, so the gold is compared only when it is open:
        // 9000 gold against a bet of 10000 makes a video spin.
        const bool video_spin = !locked && m_app.key_value_store().get_int("MG_Gold", 0) < bet;
        if (video_spin) {
            m_decisions.erase("slots adSpin");
            if (!want_video("slots adSpin"))
                break;
        }
        if (!m_driver.tap("MG_GamePanel_Slots/btn_Spin"))
            break;
        m_driver.wait(locked ? 1 : 3);
        settle(kSettleMax);
        // Still locked after the video: the bot leaves. A lock that did open counts as played,
        // unlike in play_scratch.
        if (locked && m_driver.shown("MG_GamePanel_Slots/go_lock"))
            break;
        played = true;
    }
    return played;
}

bool BotPlayer::play_plinko(double until) {
    if (!open_game("btn_Plink", "PlinkoView"))
        return false;
    bool played = false;
    while (m_driver.seconds() < until) {
        // With no balls left the next drop brings up the ball offer, so the bot decides beforehand
        // and settle acts on that answer.
        if (m_app.key_value_store().get_int("BallCount", 30) <= 0) {
            m_decisions.erase("AdsBallView");
            if (!want_video("AdsBallView"))
                break;
        }
        if (!m_driver.tap("DropBallZone"))
            break;
        m_driver.wait(0.6);
        settle(kSettleMax, nullptr);
        // The bot stops only when no ball is left in stock, none is still falling and the offer
        // was refused. count comes first because the index operator would add a missing answer as
        // false.
        if (m_app.key_value_store().get_int("BallCount", 30) <= 0 && !m_driver.exists("BallsRoot/Ball") &&
            m_decisions.count("AdsBallView") && !m_decisions["AdsBallView"])
            break;
        played = true;
    }
    // The balls still falling land before the bot moves on.
    m_driver.wait_hidden("BallsRoot/Ball", 8);
    settle(kSettleMax);
    return played;
}

bool BotPlayer::play_redgreen(double until) {
    if (!open_game("btn_RedGreenLight", "MG_GameRedGreenLight"))
        return false;
    bool played = false;
    // Offers use up steps too, so a bout holds at most eight rounds, saves and unlocks together.
    for (int step = 0; step < 8 && m_driver.seconds() < until; ++step) {
        if (m_driver.shown("saveCashButton")) {
            m_decisions.erase("save cash");
            if (!want_video("save cash"))
                break;
            m_driver.tap("saveCashButton");
            m_driver.wait(1);
            settle(kSettleMax);
            played = true;
            continue;
        }
        if (m_driver.shown("unlockButton")) {
            m_decisions.erase("unlock cash sphere");
            if (!want_video("unlock cash sphere"))
                break;
            m_driver.tap("unlockButton");
            m_driver.wait(1);
            settle(kSettleMax);
            // The button is still there, so the unlock did not come through; going on would offer
            // the same video again.
            if (m_driver.shown("unlockButton"))
                break;
            continue;
        }
        if (!m_driver.tap("playButton"))
            break;
        // Presses through the tutorial page by page, until there is no button left to tap.
        while (m_driver.tap("tutorialButton"))
            m_driver.wait(0.2);
        // The round: taps while the light is green, none while it is red.
        for (double t = 0; t < 80 && !m_driver.shown("gameEndPanel"); t += 0.25) {
            // The light is read anew before every tap, and any text that does not begin with
            // GREEN, an empty one included, holds the finger back. The loop ends with the end
            // panel or after 320 polls (80 / 0.25).
            const std::string light = m_driver.text("LightIndicatorController/title");
            if (light.starts_with("GREEN"))
                m_driver.tap("moneySphereButton");
            m_driver.wait(0.2);
        }
        m_driver.wait(0.5);
        settle(kSettleMax);
        played = true;
    }
    return played;
}

} // namespace sim
