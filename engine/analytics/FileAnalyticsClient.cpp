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

// A line cut short (the disk filled up mid-write, the process died) would join the next
// start's first line into one that is not JSON: drop the piece after the last line break.
void drop_partial_last_line(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0)
        return;
    std::ifstream in(file, std::ios::binary);
    std::uintmax_t keep = 0; // bytes up to and with the last line break
    std::uintmax_t end = size;
    char chunk[4096];
    bool found = false;
    while (end > 0 && !found) {
        const std::uintmax_t start = end > sizeof chunk ? end - sizeof chunk : 0;
        in.seekg(static_cast<std::streamoff>(start));
        in.read(chunk, static_cast<std::streamsize>(end - start));
        if (in.gcount() != static_cast<std::streamsize>(end - start))
            return; // cannot read it: leave it as it is
        for (std::uintmax_t i = end - start; i-- > 0;)
            if (chunk[i] == '\n') {
                keep = start + i + 1;
                found = true;
                break;
            }
        end = start;
    }
    if (keep == size)
        return;
    in.close();
    std::filesystem::resize_file(file, keep, ec);
    if (ec)
        log_error("analytics: {} ends in a line cut short, which could not be removed: {}", file.string(),
                  ec.message());
    else
        log_warning("analytics: {} ended in a line cut short ({} bytes); it was removed", file.string(),
                    size - keep);
}

} // namespace

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path data_dir)
    : m_file(data_dir / "analytics.jsonl") {
    std::lock_guard lock(m_mutex);
    drop_partial_last_line(m_file);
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
    {
        std::lock_guard lock(m_idle_mutex);
        m_checking = true;
    }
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
        {
            std::lock_guard lock(m_idle_mutex);
            m_checking = false;
        }
        m_idle.notify_all();
    });
}

bool FileAnalyticsClient::drain(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_idle_mutex);
    return m_idle.wait_for(lock, limit, [this] { return !m_checking; });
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
        // The line goes out whole or not at all: a write the disk took only part of is cut back,
        // so the file never holds half a line.
        std::error_code ec;
        const std::uintmax_t before = std::filesystem::file_size(m_file, ec);
        errno = 0;
        const std::string whole = line + '\n';
        m_out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
        m_out.flush();
        if (m_out) {
            m_failing = false;
            return;
        }
        error = errno ? errno_text() : "write failed";
        m_out.close(); // opened afresh at the next send
        m_out.clear();
        if (!ec)
            std::filesystem::resize_file(m_file, before, ec);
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
