/*
 * Plays an ad network inside the scene. Calls change the state of a unit or queue a note, and a
 * Late hook moves the loads and the ad on screen forward each frame, then delivers the queued
 * notes to the listeners. A load leads from Idle through Loading to Ready or back to Idle; show
 * uses up the ready ad and opens an AdOverlay, and closing it queues Hidden. Outcomes are reported
 * through decided, and in a replay recorded ones replace the clock and the random draw. The key
 * must be set before initialize, and loads fail until the Initialized note is delivered.
 */
#include "engine/ads/SimulatedAdSdk.h"

#include "engine/ads/AdKeyFormat.h"
#include "engine/ads/AdOverlay.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Keeps a value inside lo..hi and logs when it had to change: a fill rate of 1.5 becomes 1. NaN
// and both infinities become lo; NaN needs this branch because std::clamp would hand it back
// unchanged.
double clamped(const char* field, double value, double lo, double hi) {
    if (std::isfinite(value) && value >= lo && value <= hi)
        return value;
    const double fixed = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    log_warning("ads: the simulated network's {} is {}, outside {}..{}; using {}", field, value, lo, hi,
                fixed);
    return fixed;
}

} // namespace

// The seed is read from m_config because config has already been moved from, so m_config has to be
// declared before m_random.
SimulatedAdSdk::SimulatedAdSdk(Scene& scene, SimulatedAdConfig config)
    : m_scene(scene), m_config(std::move(config)), m_random(m_config.seed),
      m_main_thread(std::this_thread::get_id()) {
    m_config.fill_rate = clamped("fill rate", m_config.fill_rate, 0, 1);
    m_config.load_delay = clamped("load delay", m_config.load_delay, 0, 3600);
    m_config.video_length = clamped("video length", m_config.video_length, 0.1, 3600);
    m_config.interstitial_close_delay =
        clamped("interstitial close delay", m_config.interstitial_close_delay, 0, 3600);
    m_rewarded.id = m_config.rewarded_unit;
    m_interstitial.id = m_config.interstitial_unit;
    // The hook ignores the delta it is given and takes the unscaled one, so ads run in real time
    // even when the game's time scale slows or stops.
    m_hook = m_scene.add_hook(
        FramePhase::Late, [this](float) { frame(Time::instance().unscaled_delta_time()); },
        kHookOrderAdSimulation);
}

SimulatedAdSdk::~SimulatedAdSdk() {
    m_scene.remove_hook(m_hook);
    if (m_overlay) {
        // The callbacks capture this, and on_gone fires from the overlay's destructor. They are
        // cleared before the node is destroyed so that none of them can reach an SDK that is going
        // away.
        m_overlay->on_close = nullptr;
        m_overlay->on_click_ad = nullptr;
        m_overlay->on_gone = nullptr;
        m_overlay->node()->destroy();
    }
}

void SimulatedAdSdk::check_main_thread() const {
    // With NDEBUG defined the assert vanishes, so a call from another thread is caught in debug
    // builds only.
    assert(std::this_thread::get_id() == m_main_thread && "ads: the SDK is called from the main thread only");
}

// Only the first call counts. It judges the key as it stands now, so a key set afterwards is not
// checked. m_initialized stays false until the queued note is delivered.
void SimulatedAdSdk::initialize() {
    check_main_thread();
    if (m_initialize_called)
        return;
    m_initialize_called = true;
    // Each value is checked so that every broken one gets its line; the key itself is never logged.
    const std::pair<bool, const char*> checks[] = {
        {is_plausible_sdk_key(m_key), "the SDK key is malformed"},
        {is_plausible_ad_unit_id(m_rewarded.id), "the rewarded unit id is malformed"},
        {is_plausible_ad_unit_id(m_interstitial.id), "the interstitial unit id is malformed"},
    };
    for (const auto& [ok, reason] : checks) {
        if (ok)
            continue;
        log_error("ads: {}; ads stay off", reason);
        // The first reason is kept for later load errors and the debugger; further ones are only
        // logged.
        if (m_off_reason.empty())
            m_off_reason = reason;
    }
    // Queued even when ads are off, so a game waiting for it still goes on. The kind is a filler
    // that deliver does not read for this note.
    queue(Note::Initialized, AdKind::Rewarded, {});
}

std::uint64_t SimulatedAdSdk::add_listener(AdKind kind, AdListener listener) {
    check_main_thread();
    const auto id = m_next_listener++;
    m_listeners.push_back({id, kind, std::move(listener)});
    return id;
}

void SimulatedAdSdk::remove_listener(std::uint64_t id) {
    check_main_thread();
    // An id that is unknown or already removed matches nothing and changes nothing.
    std::erase_if(m_listeners, [id](const Subscriber& s) { return s.id == id; });
}

// Nothing is called from here. Notes wait in m_pending and go out in the order they were queued,
// which is what puts Reward before Hidden.
void SimulatedAdSdk::queue(Note note, AdKind kind, const std::string& unit, AdError error) {
    m_pending.push_back({note, kind, unit, std::move(error)});
}

// The checks go from the SDK as a whole down to the unit, so the caller hears the broadest reason
// first. A refused load leaves the unit's state alone, and the note carries the id the caller
// passed, not the configured one.
void SimulatedAdSdk::load(AdKind kind, const std::string& unit_id) {
    check_main_thread();
    Unit& u = unit(kind);
    if (!m_initialized)
        return queue(Note::LoadFailed, kind, unit_id,
                     {ad_error::kNotInitialized, "the SDK is not initialised yet"});
    if (!ads_enabled())
        return queue(Note::LoadFailed, kind, unit_id, {ad_error::kAdsOff, "ads are off: " + m_off_reason});
    if (unit_id != u.id)
        return queue(Note::LoadFailed, kind, unit_id,
                     {ad_error::kUnknownUnit,
                      fmt::format("'{}' is not the {} unit of this app", unit_id, to_string(kind))});
    if (u.state == State::Loading)
        return;
    if (u.state == State::Ready)
        return queue(Note::Loaded, kind, unit_id);
    u.state = State::Loading;
    u.load_frame = m_scene.frames_run();
    // A negative late_next means that no late order is waiting; 0 is a real order that is due in
    // the next frame. It overrides the mode for this one load and is spent here.
    if (u.late_next >= 0) {
        u.late = true;
        u.load_left = u.late_next;
        u.late_next = -1;
    } else {
        u.late = false;
        // Fill and NoFill have nothing to wait for, so the next frame's advance_loads settles
        // them.
        u.load_left = u.mode.mode == AdMode::Normal ? m_config.load_delay : 0;
    }
}

bool SimulatedAdSdk::is_ready(AdKind kind, const std::string& unit_id) const {
    const Unit& u = unit(kind);
    return m_initialized && ads_enabled() && unit_id == u.id && u.state == State::Ready;
}

// A show refused because an ad is on screen or none is ready returns before anything is spent: the
// unit, the one-time flags and the recorded outcomes stay as they were.
void SimulatedAdSdk::show(AdKind kind, const std::string& unit_id, const std::string& placement) {
    check_main_thread();
    if (m_show.active)
        return queue(Note::DisplayFailed, kind, unit_id,
                     {ad_error::kAlreadyShowing, "another ad is on screen"});
    if (!is_ready(kind, unit_id))
        return queue(
            Note::DisplayFailed, kind, unit_id,
            {ad_error::kNotReady, fmt::format("no {} ad is ready for '{}'", to_string(kind), unit_id)});
    Unit& u = unit(kind);
    u.state = State::Idle; // a shown ad is used up, whatever happens next
    bool fails = u.display_fail_next;
    // Cleared before the replay is looked at, so this show spends the flag even when a recorded
    // outcome overrules it.
    u.display_fail_next = false;
    if (m_replaying) {
        if (auto recorded = take_recorded(kind, is_show_outcome))
            fails = *recorded == AdOutcome::DisplayFailed;
        else
            log_warning("ads: replay: no recorded outcome for this {} show; the replay has left the recording",
                        to_string(kind));
    }
    decided(kind, fails ? AdOutcome::DisplayFailed : AdOutcome::Shown);
    if (fails)
        return queue(Note::DisplayFailed, kind, unit_id,
                     {ad_error::kDisplayFailed, "the ad could not be displayed"});

    const bool rewarded = kind == AdKind::Rewarded;
    // Starts from a fresh Show so that no elapsed time, payment or close offer is left over from
    // the previous ad.
    m_show = Show{};
    m_show.active = true;
    m_show.kind = kind;
    m_show.unit = unit_id;
    m_show.start_frame = m_scene.frames_run();
    // For a video this is the time until its reward, for an interstitial the time until its close
    // button.
    m_show.length = rewarded ? m_config.video_length : m_config.interstitial_close_delay;
    m_show.quit_early = rewarded && u.quit_early_next;
    // Length and auto_close are copied for this show, so set_video_length or set_mode called while
    // the ad runs affects later shows only.
    m_show.auto_close = u.mode.mode == AdMode::Fill;
    u.quit_early_next = false;

    m_overlay = AdOverlay::create(m_scene.root(), kind, placement);
    m_overlay->on_close = [this] { close_ad(); };
    m_overlay->on_click_ad = [this] {
        if (m_show.active)
            queue(Note::Clicked, m_show.kind, m_show.unit);
    };
    m_overlay->on_gone = [this] { overlay_gone(); };
    m_overlay->set_seconds_left(static_cast<int>(std::ceil(m_show.length)));
    queue(Note::Displayed, kind, unit_id);
}

// Closes the ad as its close button does; false means that no ad is on screen or that it may not
// be closed yet.
bool SimulatedAdSdk::close_ad() {
    if (!m_show.active || !m_show.closable)
        return false;
    close_show();
    return true;
}

void SimulatedAdSdk::close_show() {
    queue(Note::Hidden, m_show.kind, m_show.unit);
    m_show.active = false;
    if (m_overlay) {
        // Without this, the end of the old overlay would call overlay_gone, which drops m_overlay
        // and would count a newer ad as closed if one were already on screen.
        m_overlay->on_gone = nullptr;
        m_overlay->node()->destroy();
        m_overlay = nullptr;
    }
}

void SimulatedAdSdk::overlay_gone() {
    // Someone else tore the overlay down (the scene was cleared): the ad counts as closed unpaid.
    m_overlay = nullptr;
    // An ad that is no longer active has already queued its Hidden, and a second one must not
    // follow.
    if (!m_show.active)
        return;
    // Not reported through decided, since the network did not choose this end.
    log_warning("ads: the ad overlay was removed while the ad was on screen; the ad counts as closed");
    m_show.active = false;
    queue(Note::Hidden, m_show.kind, m_show.unit);
}

void SimulatedAdSdk::set_mode(AdKind kind, AdModeSetting setting) {
    Unit& u = unit(kind);
    switch (setting.mode) {
    case AdMode::Normal:
        u.mode = setting;
        break;
    case AdMode::Fill:
        u.mode = setting;
        // Zero time left makes the next advance_loads settle the running load. A late load keeps
        // its own time, as it was ordered for a set moment.
        if (u.state == State::Loading && !u.late)
            u.load_left = 0;
        break;
    case AdMode::NoFill:
        u.mode = setting;
        // The ready ad is withdrawn without a note; is_ready just starts to return false.
        if (u.state == State::Ready)
            u.state = State::Idle;
        if (u.state == State::Loading && !u.late)
            u.load_left = 0;
        break;
    case AdMode::Late:
        // With no load running, the seconds are kept and begin to count when load is called.
        if (u.state == State::Idle) {
            u.late_next = setting.seconds;
        } else {
            // A ready ad is withdrawn and a running load starts its wait anew. The unit is now
            // Loading even if nobody called load, and Loaded is queued when the time is up.
            u.state = State::Loading;
            u.late = true;
            u.load_left = setting.seconds;
            u.load_frame = m_scene.frames_run();
        }
        break;
    case AdMode::DisplayFail:
        u.display_fail_next = true;
        break;
    case AdMode::QuitEarly:
        if (kind != AdKind::Rewarded) {
            log_warning("ads: quit-early is for rewarded videos; the interstitial mode stays as it is");
            // Returns instead of breaking, so that the line below does not log a mode that was not
            // taken.
            return;
        }
        u.quit_early_next = true;
        break;
    }
    log_info("ads: {} ads now {}", to_string(kind), setting.to_string());
}

void SimulatedAdSdk::set_video_length(double seconds) {
    m_config.video_length = clamped("video length", seconds, 0.1, 3600);
}

bool SimulatedAdSdk::draw_fill() {
    // From the top 24 bits, so that the answer is the same with every standard library.
    const double r = static_cast<double>(m_random() >> 8) / 16777216.0;
    // r is at least 0 and below 1, so a rate of 0 never fills and a rate of 1 always does. A rate
    // of 0.25 fills when the 24-bit number is below 4194304.
    return r < m_config.fill_rate;
}

void SimulatedAdSdk::finish_load(AdKind kind, std::optional<AdOutcome> recorded) {
    Unit& u = unit(kind);
    bool fills = false;
    // A late load fills whatever the lasting mode says, NoFill included, and draws no random
    // number.
    if (u.late)
        fills = true;
    else if (u.mode.mode == AdMode::Fill)
        fills = true;
    else if (u.mode.mode == AdMode::Normal)
        fills = draw_fill();
    // Overrules the result only after the draw above, so in Normal mode a replayed load uses up
    // one random number just as a live one does.
    if (recorded)
        fills = *recorded == AdOutcome::Loaded;
    u.late = false;
    decided(kind, fills ? AdOutcome::Loaded : AdOutcome::NoFill);
    if (fills) {
        u.state = State::Ready;
        queue(Note::Loaded, kind, u.id);
    } else {
        u.state = State::Idle;
        queue(Note::LoadFailed, kind, u.id, {ad_error::kNoFill, "no fill"});
    }
}

// Settles the loads whose wait is over. A load asked for in frame 10 with 1.5 s to wait, at 0.5 s
// a frame, drops to 1, 0.5 and 0 in frames 11, 12 and 13 and is settled in 13.
void SimulatedAdSdk::advance_loads(double dt) {
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial}) {
        Unit& u = unit(kind);
        if (u.state != State::Loading)
            continue;
        // A load asked for during this frame has not waited any of it yet.
        if (u.load_frame != m_scene.frames_run())
            u.load_left -= dt;
        // In a replay the time left decides nothing: the load ends in the frame where a recorded
        // outcome for it is found and stays Loading until then.
        if (m_replaying) {
            if (auto recorded = take_recorded(kind, is_load_outcome))
                finish_load(kind, recorded);
        } else if (u.load_left <= 0) {
            finish_load(kind);
        }
    }
}

void SimulatedAdSdk::advance_show(double dt) {
    if (!m_show.active)
        return;
    if (m_overlay && m_overlay->node()->sibling_index() + 1 != m_scene.root()->child_count())
        m_overlay->node()->set_as_last_sibling(); // above whatever the game opened since
    // The frame that opened the ad does not count towards its time, as with loads.
    if (m_show.start_frame != m_scene.frames_run())
        m_show.elapsed += dt;
    const double left = m_show.length - m_show.elapsed;
    const AdKind kind = m_show.kind;

    // What happens to the ad on screen this frame: the network's own decisions, or the recorded ones.
    std::vector<AdOutcome> steps;
    if (m_replaying) {
        // Takes all that fit at once, because one frame can hold both Reward and Closed.
        while (auto recorded = take_recorded(kind, [](AdOutcome o) { return !is_load_outcome(o) && !is_show_outcome(o); }))
            steps.push_back(*recorded);
    } else if (kind == AdKind::Rewarded) {
        // Tested before the reward, so even one long frame that jumps past the full length pays
        // nothing. A 30 s video is closed at 15 s.
        if (m_show.quit_early && m_show.elapsed >= m_show.length / 2) {
            steps = {AdOutcome::ClosedEarly}; // the player gave up halfway: no reward
        } else if (!m_show.paid && left <= 0) {
            // The paid test above, like the closable one for interstitials, keeps this from being
            // decided again: the ad can stay on screen for many frames after its time has run out.
            steps = {AdOutcome::Reward};
            if (m_show.auto_close)
                steps.push_back(AdOutcome::Closed);
        }
    } else if (!m_show.closable && left <= 0) {
        steps = {AdOutcome::CloseOffered};
        if (m_show.auto_close)
            steps.push_back(AdOutcome::Closed);
    }
    for (AdOutcome o : steps) {
        // The active flag is tested anew for each step because a step can close the ad, leaving
        // later ones nothing to act on.
        if (!m_show.active || !apply_to_show(o)) {
            log_warning("ads: replay: the recorded outcome '{}' does not fit the {} ad on screen; the replay "
                        "has left the recording",
                        to_string(o), to_string(kind));
            continue;
        }
        // Reported only once applied, so an outcome that did not fit is not passed on.
        decided(kind, o);
    }
    // Rounded up, so 4.2 s left shows 5 and 0 does not appear while time remains. Frames with a
    // step are left out, since the step may have put a status in place of the number.
    if (steps.empty() && m_show.active && !m_show.closable && left > 0 && m_overlay)
        m_overlay->set_seconds_left(static_cast<int>(std::ceil(left)));
}

// Carries out one outcome on the ad on screen, live or replayed. False means that it does not fit
// the kind of ad or comes a second time, and then nothing has changed.
bool SimulatedAdSdk::apply_to_show(AdOutcome outcome) {
    const bool rewarded = m_show.kind == AdKind::Rewarded;
    switch (outcome) {
    case AdOutcome::Reward:
        if (!rewarded || m_show.paid)
            return false;
        m_show.paid = true;
        m_show.closable = true;
        queue(Note::Reward, m_show.kind, m_show.unit);
        if (m_overlay) {
            m_overlay->set_status("Reward earned");
            m_overlay->offer_close();
        }
        return true;
    case AdOutcome::CloseOffered:
        if (rewarded || m_show.closable)
            return false;
        m_show.closable = true;
        if (m_overlay) {
            // Hides the number, as an interstitial has no status text to put in its place.
            m_overlay->set_seconds_left(-1);
            m_overlay->offer_close();
        }
        return true;
    case AdOutcome::ClosedEarly:
        if (!rewarded || m_show.paid)
            return false;
        m_show.closable = true;
        close_show();
        return true;
    case AdOutcome::Closed:
        close_show();
        return true;
    default:
        return false;
    }
}

void SimulatedAdSdk::decided(AdKind kind, AdOutcome outcome) {
    if (on_outcome)
        on_outcome(kind, outcome);
}

void SimulatedAdSdk::recorded_outcome(AdKind kind, AdOutcome outcome) {
    check_main_thread();
    m_recorded.push_back({kind, outcome});
}

// Takes the oldest recorded outcome of this kind that passes fits. Entries of the other kind or of
// another sort are stepped over and keep their order, so a waiting show outcome does not block a
// load.
std::optional<AdOutcome> SimulatedAdSdk::take_recorded(AdKind kind, bool (*fits)(AdOutcome)) {
    for (auto it = m_recorded.begin(); it != m_recorded.end(); ++it) {
        if (it->kind != kind || !fits(it->outcome))
            continue;
        AdOutcome o = it->outcome;
        m_recorded.erase(it);
        return o;
    }
    return std::nullopt;
}

void SimulatedAdSdk::drop_stale_recorded() {
    // Handed over before frame F, an outcome is used in F: in this hook, or by a show the game
    // asks for later in F. Still here at the end of F + 1, it has nothing left to decide.
    std::erase_if(m_recorded, [](Recorded& r) {
        if (++r.frames_seen < 2)
            return false;
        log_warning("ads: replay: the recorded outcome '{}' found no {} ad to decide; the replay has left "
                    "the recording",
                    to_string(r.outcome), to_string(r.kind));
        return true;
    });
}

void SimulatedAdSdk::deliver(const Pending& p) {
    if (p.note == Note::Initialized) {
        // Set before the listener is called, so that a load made inside it is accepted.
        m_initialized = true;
        if (m_on_initialized)
            m_on_initialized();
        return;
    }
    // The copy keeps the loop valid when the list changes. A listener added during this note first
    // hears the next one, and one removed during it can still be called from the copy.
    const std::vector<Subscriber> listeners = m_listeners; // a listener may subscribe or unsubscribe
    for (const auto& s : listeners) {
        if (s.kind != p.kind)
            continue;
        const AdListener& l = s.listener;
        // The try sits inside the loop, so a listener that throws a std::exception does not keep
        // the others from hearing the note.
        try {
            switch (p.note) {
            case Note::Loaded:
                if (l.on_loaded)
                    l.on_loaded(p.unit);
                break;
            case Note::LoadFailed:
                if (l.on_load_failed)
                    l.on_load_failed(p.unit, p.error);
                break;
            case Note::DisplayFailed:
                if (l.on_display_failed)
                    l.on_display_failed(p.unit, p.error);
                break;
            case Note::Displayed:
                if (l.on_displayed)
                    l.on_displayed(p.unit);
                break;
            case Note::Clicked:
                if (l.on_clicked)
                    l.on_clicked(p.unit);
                break;
            case Note::Hidden:
                if (l.on_hidden)
                    l.on_hidden(p.unit);
                break;
            case Note::Reward:
                if (l.on_received_reward)
                    l.on_received_reward(p.unit, m_config.reward);
                break;
            case Note::Initialized:
                break;
            }
        } catch (const std::exception& e) {
            log_error("ads: a {} ad listener threw: {}", to_string(p.kind), e.what());
        }
    }
}

// The order matters: loads and the show are settled first, so what they decide is delivered in
// this same frame.
void SimulatedAdSdk::frame(double dt) {
    advance_loads(dt);
    advance_show(dt);
    // Notifications raised while these are delivered (a listener that loads again) wait for the
    // next frame, as they would coming from a real network.
    std::vector<Pending> now;
    now.swap(m_pending);
    for (const auto& p : now)
        deliver(p);
    // Runs after delivery, so that a listener which calls show can still use a recorded outcome
    // before it is counted as stale.
    if (!m_recorded.empty())
        drop_stale_recorded();
}

// Only writes to the log; no unit, show or queued note changes.
void SimulatedAdSdk::show_debugger() {
    log_info("ads: debugger: SDK {}, ads {}", m_initialized ? "initialised" : "not initialised",
             ads_enabled() ? "on" : "off (" + m_off_reason + ")");
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial}) {
        const Unit& u = unit(kind);
        const char* state = u.state == State::Ready     ? "ready"
                            : u.state == State::Loading ? "loading"
                                                        : "idle";
        log_info("ads: debugger: {} unit {}: {}, mode {}", to_string(kind), u.id, state, u.mode.to_string());
    }
    if (m_show.active)
        log_info("ads: debugger: a {} ad is on screen ({:.1f} s)", to_string(m_show.kind), m_show.elapsed);
}

} // namespace engine
