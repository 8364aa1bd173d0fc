#include "engine/runtime/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/EventPump.h"
#include "engine/render/CurrentDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/runner/TapCounter.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace engine {

namespace {
// Behind every screen: the deep purple of the game's background.
constexpr Color kClearColor{0x2B / 255.0f, 0x1B / 255.0f, 0x5E / 255.0f, 1.0f};
} // namespace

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

Application::Application(ApplicationDef def) : m_def(std::move(def)) {}

Application::~Application() {
    if (m_scene)
        shutdown();
    if (current_render_device() == m_device.get())
        set_current_render_device(nullptr);
    if (m_store && &KeyValueStore::instance() == m_store.get())
        KeyValueStore::set_instance(nullptr);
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

    if (m_def.seed)
        Random::instance().seed(*m_def.seed);
    if (m_def.clock)
        LocalClock::instance().set(*m_def.clock);

    m_store = std::make_unique<KeyValueStore>();
    auto opened = m_store->open(KeyValueStore::file_in(m_def.data_dir));
    if (!opened.ok)
        log_error("the store runs in memory this session; progress will not be kept ({})", opened.message);
    KeyValueStore::set_instance(m_store.get());

    RenderDeviceOptions options;
    options.headless = m_def.headless;
    options.window_width = settings().get_int("window_width");
    options.window_height = settings().get_int("window_height");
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
    m_started = true;
    return true;
}

bool Application::boot() {
    if (!m_started)
        return false;
    if (m_scene)
        shutdown();
    Time::instance().reset();
    Time::instance().set_target_frame_rate(60);
    m_scene = std::make_unique<Scene>();
    m_events = std::make_unique<EventSystem>(*m_scene);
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
    if (m_def.before_shutdown)
        m_def.before_shutdown();
    m_events.reset();
    m_scene.reset();
    // Everything in memory is rebuilt on the next boot: cached layouts and atlases too.
    Resources::instance().clear_cache();
}

void Application::step_frame(double dt) {
    if (!m_scene)
        return;
    m_scene->step(dt);
    if (!m_def.headless)
        render_now();
}

void Application::render_now() {
    if (m_scene && m_device && m_canvas)
        m_canvas->render_frame(*m_scene, *m_device, kClearColor);
}

void Application::app_event(RunnerAppEvent e) {
    if (!m_scene)
        return;
    switch (e) {
    case RunnerAppEvent::Pause:
        m_scene->send_pause(true);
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
        break;
    }
}

void Application::pointer(RunnerPointer phase, Vec2 canvas_point) {
    if (!m_events)
        return;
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
    if (auto* i = std::get_if<int>(&value))
        m_store->set_int(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        m_store->set_float(key, *f);
    else
        m_store->set_string(key, std::get<std::string>(value));
    (void)m_store->save();
}

void Application::store_delete(const std::string& key) {
    m_store->delete_key(key);
    (void)m_store->save();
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

bool Application::add_layout(const std::filesystem::path& file) {
    if (!m_scene)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log_error("layout {}: cannot read the file", file.string());
        return false;
    }
    nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
    if (layout.is_discarded()) {
        log_error("layout {}: not valid JSON", file.string());
        return false;
    }
    return Resources::instance().instantiate_layout(layout, m_scene->root(), file.string()) != nullptr;
}

int Application::run_window() {
    if (!boot())
        return 1;
    using clock = std::chrono::steady_clock;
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
        int fps = Time::instance().target_frame_rate();
        if (fps > 0) {
            auto frame_end = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frame_end);
        }
    }
    if (m_scene) {
        app_event(RunnerAppEvent::Quit);
        shutdown();
    }
    return 0;
}

} // namespace engine
