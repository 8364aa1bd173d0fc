#include "engine/runtime/Application.h"

#include "engine/runtime/FramePacer.h"

#include "engine/runner/SessionRecorder.h"

#include "engine/ads/AdKeyFormat.h"
#include "engine/ads/SimulatedAdSdk.h"
#include "engine/analytics/FileAnalyticsClient.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/net/HttpReplay.h"
#include "engine/os/OsServices.h"
#include "engine/platform/EventPump.h"
#include "engine/render/CurrentDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/runner/TapCounter.h"
#include "engine/runtime/EngineServices.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <thread>

namespace engine {

namespace {
// Behind every screen: the deep purple of the game's background.
constexpr Color kClearColor{0x2B / 255.0f, 0x1B / 255.0f, 0x5E / 255.0f, 1.0f};

// The seed of a session's boot N. A restart is a new process, so it gets a fresh random source,
// not the rest of the last one's (nor a repeat of the first boot's draws); drawn from the
// session's seed, a run with its restarts repeats exactly (splitmix64).
std::uint64_t boot_seed(std::uint64_t seed, std::uint64_t boot) {
    if (boot == 0)
        return seed;
    std::uint64_t z = seed + boot * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

const char* kind_word(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }
} // namespace

template <typename F>
void Application::record(F&& write) {
    if (m_recorder)
        write(*m_recorder);
    if (m_journal)
        write(*m_journal);
}

std::filesystem::path make_temporary_data_dir() {
    std::random_device rd;
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "prize-arcade-%08x", rd());
        auto dir = base / name;
        if (std::filesystem::create_directory(dir, ec))
            return dir;
    }
    return base / "prize-arcade-run";
}

Application::Application(ApplicationDef def) : m_def(std::move(def)) {
    const AdModeSetting first{m_def.headless ? AdMode::Fill : AdMode::Normal, 0};
    m_ad_modes[static_cast<int>(AdKind::Rewarded)] = first;
    m_ad_modes[static_cast<int>(AdKind::Interstitial)] = first;
}

Application::~Application() {
    if (m_scene)
        shutdown();
    if (current_audio_device() == m_audio.get())
        set_current_audio_device(nullptr);
    m_audio.reset();
    if (current_analytics_client() == m_analytics.get())
        set_current_analytics_client(nullptr);
    m_analytics.reset(); // waits for a start-up check that is still running
    if (current_render_device() == m_device.get())
        set_current_render_device(nullptr);
    if (m_store && &KeyValueStore::instance() == m_store.get())
        KeyValueStore::set_instance(nullptr);
    if (m_http_listener)
        HttpReplay::instance().set_listener(nullptr);
    Log::close_file();
}

bool Application::start() {
    std::error_code ec;
    std::filesystem::create_directories(m_def.data_dir, ec);
    if (ec) {
        log_error("cannot create the data folder {}: {}", m_def.data_dir.string(), ec.message());
        return false;
    }
    if (!Log::open_file(m_def.data_dir / "log.txt"))
        log_warning("cannot write the log file in {}; logging to standard error only", m_def.data_dir.string());

    auto base_settings = Resources::instance().root() / "settings.json";
    (void)settings().load(base_settings, m_def.settings_file);

    // The session's seed is pinned down from entropy when none is given, so that the seeds of
    // its restarts follow from it; a recording must also be able to repeat the clock.
    if (!m_def.seed)
        m_def.seed = std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32);
    if (!m_def.record_file.empty() && !m_def.clock)
        m_def.clock = LocalClock::instance().now();
    m_session_seed = m_def.seed;
    Random::instance().seed(*m_def.seed);
    if (m_def.clock)
        LocalClock::instance().set(*m_def.clock);
    // The session's requests are numbered from 1; a recording writes down each answer.
    HttpReplay::instance().reset();
    HttpReplay::instance().set_replaying(false);
    HttpReplay::instance().set_listener([this](std::uint64_t number, const HttpResult& result) {
        if (m_recorder)
            m_recorder->http_answer(number, result);
    });
    m_http_listener = true;
    if (!m_def.record_file.empty()) {
        m_recorder = std::make_unique<SessionRecorder>();
        if (!m_recorder->open(m_def.record_file, *m_def.seed, *m_def.clock)) {
            m_recorder.reset();
        } else {
            // The replay takes the ad network's decisions from the recording, and starts from
            // the modes this session starts from.
            m_recorder->setting("ads replay on");
            m_recorder->setting("http replay on");
            for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial})
                m_recorder->ad_mode(kind_word(kind), m_ad_modes[static_cast<int>(kind)].to_string());
            // The outcomes come from the recording, but a video's countdown is on screen.
            m_recorder->setting(fmt::format("ads video-seconds {}", settings().get_float("ads_sim_video_seconds")));
        }
    }

    m_store = std::make_unique<KeyValueStore>();
    auto opened = m_store->open(KeyValueStore::file_in(m_def.data_dir));
    if (!opened.ok && !opened.read_only) // a read-only store has said what it does itself
        log_error("the store runs in memory this session; progress will not be kept ({})", opened.message);
    KeyValueStore::set_instance(m_store.get());
    // A player's session starts from their progress; the replay starts from a fresh folder.
    if (m_recorder)
        m_recorder->starting_store(store_all());

    RenderDeviceOptions options;
    options.headless = m_def.headless;
    options.require_display = !m_def.headless;
    options.window_width = settings().get_int("window_width");
    options.window_height = settings().get_int("window_height");
    // Layouts that react to the screen's shape read it from here.
    if (options.window_width > 0 && options.window_height > 0)
        set_screen_size({static_cast<float>(options.window_width), static_cast<float>(options.window_height)});
    options.default_font = settings().font_file(false);
    options.default_bold_font = settings().font_file(true);
    m_device = create_render_device(options);
    if (!m_device) {
        log_error("cannot start the renderer");
        return false;
    }
    set_current_render_device(m_device.get());
    m_canvas = std::make_unique<CanvasRenderer>();
    register_engine_components();
    register_runner_components();
    start_services();
    m_started = true;
    return true;
}

void Application::start_services() {
    // Headless runs open no browser, and the advertising id is kept with the rest of the data.
    os_services().set_headless(m_def.headless);
    os_services().set_data_dir(m_def.data_dir);

    m_audio = create_audio_device(m_def.headless ? AudioBackend::Headless : AudioBackend::Sdl);
    set_current_audio_device(m_audio.get());

    m_analytics = std::make_unique<FileAnalyticsClient>(m_def.data_dir);
    set_current_analytics_client(m_analytics.get());
    set_event_source([client = m_analytics.get()] {
        std::vector<RecordedEvent> out;
        for (const auto& e : client->recorded()) {
            RecordedEvent r{e.name, {}};
            for (const auto& p : e.params) {
                if (const auto* n = std::get_if<std::int64_t>(&p.value))
                    r.params.emplace_back(p.name, static_cast<long long>(*n));
                else
                    r.params.emplace_back(p.name, std::get<std::string>(p.value));
            }
            out.push_back(std::move(r));
        }
        return out;
    });

    // A mangled ad setting turns ads off for the run (the SDK refuses to start with it); saying so
    // here names the setting to fix before any request has failed.
    struct AdSetting {
        const char* key;
        bool (*plausible)(std::string_view);
        const char* rule;
    };
    const AdSetting checks[] = {
        {"ads_sdk_key", is_plausible_sdk_key, "86 letters, digits, '_' or '-'"},
        {"ads_rewarded_unit", is_plausible_ad_unit_id, "16 lowercase hexadecimal digits"},
        {"ads_interstitial_unit", is_plausible_ad_unit_id, "16 lowercase hexadecimal digits"},
    };
    for (const auto& c : checks)
        if (!c.plausible(settings().get_string(c.key)))
            log_error("settings: '{}' is malformed (it must be {}); ads stay off this run", c.key, c.rule);
}

void Application::start_ad_sdk() {
    SimulatedAdConfig config;
    config.rewarded_unit = settings().get_string("ads_rewarded_unit");
    config.interstitial_unit = settings().get_string("ads_interstitial_unit");
    // The network draws from its own generator: a seeded run replays with ads as without them.
    const std::uint64_t seed = boot_seed(*m_def.seed, m_boots - 1);
    config.seed = static_cast<std::uint32_t>(seed ^ (seed >> 32));
    config.load_delay = settings().get_float("ads_sim_load_delay");
    config.fill_rate = settings().get_float("ads_sim_fill_rate");
    config.video_length = m_video_seconds.value_or(settings().get_float("ads_sim_video_seconds"));
    m_ads = std::make_unique<SimulatedAdSdk>(*m_scene, config);
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial})
        if (m_ads->mode(kind) != m_ad_modes[static_cast<int>(kind)])
            m_ads->set_mode(kind, m_ad_modes[static_cast<int>(kind)]);
    for (const auto& [kind, mode] : m_pending_ad_modes)
        m_ads->set_mode(kind, mode);
    m_pending_ad_modes.clear();
    m_ads->set_replaying(m_ads_replaying);
    m_ads->on_outcome = [this](AdKind kind, AdOutcome outcome) {
        record([&](SessionRecorder& r) {
            r.decided(fmt::format("ads outcome {} {}", kind_word(kind), to_string(outcome)));
        });
    };
    set_current_ad_sdk(m_ads.get());
}

void Application::set_ads_replaying(bool on) {
    m_ads_replaying = on;
    if (m_ads)
        m_ads->set_replaying(on);
}

void Application::set_ad_video_seconds(float seconds) {
    record([&](SessionRecorder& r) { r.setting(fmt::format("ads video-seconds {}", seconds)); });
    m_video_seconds = seconds;
    if (m_ads)
        m_ads->set_video_length(seconds);
}

void Application::ad_outcome(AdKind kind, AdOutcome outcome) {
    if (!m_ads) {
        log_warning("ads: replay: the recorded outcome '{}' came while no game runs; it is dropped",
                    to_string(outcome));
        return;
    }
    m_ads->recorded_outcome(kind, outcome);
}

bool Application::start_journal() {
    m_journal = std::make_unique<SessionRecorder>();
    m_journal->open_in_memory();
    m_journal_ads_were_replaying = m_ads_replaying;
    if (!m_ads_replaying)
        m_journal->setting("ads replay on");
    return true;
}

std::string Application::take_journal() { return m_journal ? m_journal->take() : std::string{}; }

std::string Application::stop_journal() {
    if (!m_journal)
        return {};
    if (!m_journal_ads_were_replaying)
        m_journal->setting("ads replay off");
    std::string rest = m_journal->take();
    m_journal.reset();
    return rest;
}

void Application::stop_ad_sdk() {
    if (current_ad_sdk() == m_ads.get())
        set_current_ad_sdk(nullptr);
    m_ads.reset();
}

void Application::set_ad_mode(AdKind kind, const AdModeSetting& mode) {
    record([&](SessionRecorder& r) { r.ad_mode(kind_word(kind), mode.to_string()); });
    if (mode.lasting())
        m_ad_modes[static_cast<int>(kind)] = mode;
    if (m_ads)
        m_ads->set_mode(kind, mode);
    else if (!mode.lasting())
        m_pending_ad_modes.emplace_back(kind, mode);
}

bool Application::boot() {
    if (!m_started)
        return false;
    if (m_scene)
        shutdown();
    // The first boot starts from the seed itself, whatever start-up drew before it, so that a
    // script's `seed N` before its first boot plays exactly as --seed N does; each later one from
    // a seed of its own, as a new process would.
    Random::instance().seed(boot_seed(*m_def.seed, m_boots));
    ++m_boots;
    const bool restart = m_store_reopened;
    m_store_reopened = false;
    record([&](SessionRecorder& r) {
        if (restart)
            r.restart();
        else
            r.boot();
    });
    Time::instance().reset();
    Time::instance().set_target_frame_rate(60);
    m_scene = std::make_unique<Scene>();
    m_events = std::make_unique<EventSystem>(*m_scene);
    if (m_audio)
        m_audio->attach(*m_scene);
    start_ad_sdk();
    if (!m_def.boot || !m_def.boot(*m_scene)) {
        log_error("boot: the game did not start");
        shutdown();
        return false;
    }
    if (!m_def.extra_layout.empty() && !add_layout(m_def.extra_layout))
        log_error("boot: the extra layout {} was rejected", m_def.extra_layout.string());
    if (m_def.after_boot)
        m_def.after_boot(*m_scene);
    return true;
}

void Application::shutdown() {
    if (!m_scene)
        return;
    // The start-up event comes from the analytics worker through the game's objects: let it
    // arrive before they go (bounded, so a stuck worker cannot hold the quit).
    if (m_analytics && !m_analytics->drain(std::chrono::seconds(2)))
        log_warning("analytics: events still on their way after 2 s are not waited for");
    if (m_def.before_shutdown)
        m_def.before_shutdown();
    stop_ad_sdk();
    if (m_audio)
        m_audio->detach();
    m_events.reset();
    m_scene.reset();
    if (m_store)
        (void)m_store->flush();
    // Everything in memory is rebuilt on the next boot: cached layouts and atlases too (unless
    // the assets are known not to change between boots, as in a simulation of many boots).
    if (!m_def.keep_resources)
        Resources::instance().clear_cache();
}

void Application::step_frame(double dt) {
    if (!m_scene)
        return;
    update_frame(dt);
    if (!m_def.headless)
        render_now();
}

void Application::update_frame(double dt) {
    if (!m_scene)
        return;
    // A window's frames come at measured lengths: kept to 10 us, a recording writes each in a few
    // digits (an hour of frames stays a few megabytes) and its replay steps the very same lengths.
    if (!m_def.headless)
        dt = std::max(std::round(dt * 1e5) / 1e5, 1e-5);
    record([&](SessionRecorder& r) { r.frame(dt); });
    m_scene->step(dt);
    if (m_store)
        m_store->poll();
    record([](SessionRecorder& r) { r.after_frame(); });
}

void Application::render_now() {
    if (m_scene && m_device && m_canvas)
        m_canvas->render_frame(*m_scene, *m_device, kClearColor);
}

void Application::app_event(RunnerAppEvent e) {
    if (!m_scene)
        return;
    record([&](SessionRecorder& r) { r.app_event(e); });
    switch (e) {
    case RunnerAppEvent::Pause:
        m_scene->send_pause(true);
        // A paused app may be killed without another word: what the game saved must be in the file.
        if (m_store)
            (void)m_store->flush();
        break;
    case RunnerAppEvent::Resume:
        m_scene->send_pause(false);
        break;
    case RunnerAppEvent::FocusLost:
        if (m_events)
            m_events->cancel_all();
        m_scene->send_focus(false);
        break;
    case RunnerAppEvent::FocusGained:
        m_scene->send_focus(true);
        break;
    case RunnerAppEvent::Quit:
        m_scene->send_quit();
        if (m_store)
            (void)m_store->flush();
        break;
    case RunnerAppEvent::Back:
        m_scene->send_back();
        break;
    }
}

void Application::pointer(RunnerPointer phase, Vec2 canvas_point) {
    if (!m_events)
        return;
    record([&](SessionRecorder& r) { r.pointer(phase, canvas_point); });
    PointerPhase p = phase == RunnerPointer::Down ? PointerPhase::Down
                     : phase == RunnerPointer::Move ? PointerPhase::Move
                                                    : PointerPhase::Up;
    m_events->inject(p, canvas_point);
}

Vec2 Application::canvas_center(const Node* node) { return engine::canvas_center(node); }

std::optional<std::string> Application::text_of(const Node* node) {
    if (Text* t = find_text(node))
        return t->text();
    return std::nullopt;
}

bool Application::shown(const Node* node) { return node->active_in_hierarchy() && engine::effective_alpha(node) > 0; }

float Application::effective_alpha(const Node* node) { return engine::effective_alpha(node); }

std::optional<StoredValue> Application::store_get(const std::string& key) {
    if (const StoreValue* v = m_store->find(key))
        return *v;
    return std::nullopt;
}

void Application::store_set(const std::string& key, const StoredValue& value) {
    record([&](SessionRecorder& r) { r.store_set(key, value); });
    if (auto* i = std::get_if<int>(&value))
        m_store->set_int(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        m_store->set_float(key, *f);
    else
        m_store->set_string(key, std::get<std::string>(value));
    m_last_save_ticket = m_store->save().ticket;
}

void Application::store_delete(const std::string& key) {
    record([&](SessionRecorder& r) { r.store_delete(key); });
    m_store->delete_key(key);
    m_last_save_ticket = m_store->save().ticket;
}

bool Application::store_last_save_written() {
    return m_store->state_of(m_last_save_ticket) == StoreSaveState::Written;
}

bool Application::store_last_save_pending() {
    return m_store->state_of(m_last_save_ticket) == StoreSaveState::Writing;
}

std::optional<std::vector<std::string>> Application::store_unsaved_keys() {
    if (m_store->cleared_since_save())
        return std::nullopt;
    return m_store->unsaved_keys();
}

bool Application::reopen_store() {
    if (m_scene)
        return false;
    m_store_reopened = true;
    if (!m_store->persistent())
        return false;
    const std::filesystem::path file = m_store->path(); // open() starts by closing, which forgets it
    auto opened = m_store->open(file);
    if (!opened.ok)
        log_error("the store runs in memory this session; progress will not be kept ({})", opened.message);
    return opened.ok;
}

std::vector<std::pair<std::string, StoredValue>> Application::store_all() {
    std::vector<std::pair<std::string, StoredValue>> out;
    for (auto& e : m_store->keys())
        out.emplace_back(e.key, e.value);
    return out;
}

std::vector<RecordedEvent> Application::events() { return m_event_source ? m_event_source() : std::vector<RecordedEvent>{}; }

bool Application::screenshot(const std::filesystem::path& png) {
    if (!m_device)
        return false;
    render_now();
    return m_device->save_screenshot(png);
}

std::optional<Color> Application::pixel(Vec2 canvas_point) {
    if (!m_device)
        return std::nullopt;
    render_now();
    int x = static_cast<int>(canvas_point.x);
    int y = static_cast<int>(kCanvasHeight - 1 - canvas_point.y);
    if (x < 0 || y < 0 || x >= static_cast<int>(kCanvasWidth) || y >= static_cast<int>(kCanvasHeight))
        return std::nullopt;
    return m_device->read_pixel(x, y);
}

bool Application::reseed(std::uint64_t seed) {
    m_def.seed = seed;
    m_boots = 0;
    Random::instance().seed(seed);
    return true;
}

bool Application::add_layout(const std::filesystem::path& file) {
    if (!m_scene)
        return false;
    record([&](SessionRecorder& r) { r.layout(file); });
    FileText read = read_text_file(file, FileKind::Layout);
    if (!read.ok()) {
        log_error("layout {}: cannot read the file: it {}", file.string(), read.error);
        return false;
    }
    JsonParse parsed = parse_json(read.text);
    if (!parsed.ok) {
        log_error("layout {}: not valid JSON", file.string());
        return false;
    }
    for (const JsonNumberOutOfRange& number : parsed.out_of_range)
        log_error("layout {}: {}; the value is left out", file.string(), describe(number));
    return Resources::instance().instantiate_layout(parsed.value, m_scene->root(), file.string()) != nullptr;
}

int Application::run_window() {
    if (!boot())
        return 1;
    using clock = FramePacer::Clock;
    FramePacer pacer;
    auto last = clock::now();
    while (m_scene) {
        // Window events (touch, pause, focus, quit) arrive through the platform pump.
        if (!pump_window_events(*this))
            break;
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall (a breakpoint, a suspended laptop) must not become one giant frame.
        if (dt > 0.25)
            dt = 0.25;
        step_frame(dt);
        pacer.set_target_frame_rate(Time::instance().target_frame_rate());
        auto sleep = pacer.sleep_after_frame(now, clock::now());
        if (sleep > clock::duration::zero())
            std::this_thread::sleep_for(sleep);
    }
    if (m_scene) {
        app_event(RunnerAppEvent::Quit);
        shutdown();
    }
    return 0;
}

} // namespace engine
