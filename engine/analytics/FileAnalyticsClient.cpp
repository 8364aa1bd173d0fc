#include "engine/analytics/FileAnalyticsClient.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <system_error>

namespace engine {

namespace {

std::string errno_text() {
    return std::generic_category().message(errno);
}

} // namespace

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path data_dir)
    : m_file(data_dir / "analytics.jsonl") {
    std::lock_guard lock(m_mutex);
    std::string error;
    if (!ensure_open(error)) {
        log_error("analytics: cannot write {}: {}; events are kept in memory only", m_file.string(), error);
        m_failing = true;
    }
}

FileAnalyticsClient::~FileAnalyticsClient() {
    if (m_check.joinable())
        m_check.join();
}

bool FileAnalyticsClient::ensure_open(std::string& error) {
    if (m_out.is_open())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    errno = 0;
    m_out.open(m_file, std::ios::app | std::ios::binary);
    if (!m_out.is_open()) {
        error = errno ? errno_text() : "cannot be opened";
        m_out.clear();
        return false;
    }
    return true;
}

void FileAnalyticsClient::check_dependencies(std::function<void(const DependencyCheck&)> done) {
    if (m_check.joinable())
        m_check.join();
    m_check = std::thread([this, done = std::move(done)] {
        DependencyCheck result;
        {
            std::lock_guard lock(m_mutex);
            std::string error;
            result.available = ensure_open(error);
            if (!result.available)
                result.message = "cannot write " + m_file.string() + ": " + error;
        }
        // Outside the lock: the completion usually sends an event straight away.
        if (done)
            done(result);
    });
}

std::string FileAnalyticsClient::to_json_line(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& p : event.params)
        std::visit([&](const auto& v) { params.push_back({p.name, v}); }, p.value);
    nlohmann::ordered_json line = {
        {"event", event.name}, {"params", std::move(params)}, {"time", event.time}};
    // A text that is not valid UTF-8 (a damaged placement name) is repaired rather than refused.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void FileAnalyticsClient::send(const std::string& name, const AnalyticsParams& params) {
    if (!m_collecting)
        return;
    // NOTE: the local clock is read here on whatever thread sends; only "open" comes from a worker,
    // at start-up, before anything moves the clock.
    AnalyticsEvent event{name, params, LocalClock::instance().now().to_string()};
    const std::string line = to_json_line(event);

    std::lock_guard lock(m_mutex);
    m_recorded.push_back(std::move(event));
    std::string error;
    if (ensure_open(error)) {
        errno = 0;
        m_out << line << '\n';
        m_out.flush();
        if (m_out) {
            m_failing = false;
            return;
        }
        error = errno ? errno_text() : "write failed";
        m_out.close(); // opened afresh at the next send
        m_out.clear();
    }
    const std::string message = "analytics: cannot write " + m_file.string() + ": " + error;
    if (!m_failing)
        log_error("{}; events are kept in memory only", message);
    m_failing = true;
    throw AnalyticsError(message);
}

std::vector<AnalyticsEvent> FileAnalyticsClient::recorded() const {
    std::lock_guard lock(m_mutex);
    return m_recorded;
}

} // namespace engine
