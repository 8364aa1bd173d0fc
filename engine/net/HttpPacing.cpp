/*
 * Holds up the calling thread in real time until each tracked request has left InFlight or passed
 * its own deadline. The client adds requests through track and signals through answered, which
 * wakes the wait for another look at the statuses.
 */
#include "engine/net/HttpPacing.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace engine {

HttpPacing& HttpPacing::instance() {
    static HttpPacing pacing;
    return pacing;
}

void HttpPacing::track(const std::shared_ptr<HttpExchange>& exchange) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_exchanges, [](const auto& weak) { return weak.expired(); });
    m_exchanges.push_back(exchange);
}

void HttpPacing::answered() {
    { std::lock_guard lock(m_mutex); }
    m_changed.notify_all();
}

void HttpPacing::wait_for_answers() {
    if (m_wait_limit <= 0)
        return;
    using clock = std::chrono::steady_clock;
    const auto limit = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(m_wait_limit));
    std::unique_lock lock(m_mutex);
    // Each wake-up rescans the whole list, so a spurious one or an unrelated answer does no harm.
    for (;;) {
        std::erase_if(m_exchanges, [](const auto& weak) { return weak.expired(); });
        // The earliest moment a request still worth waiting for gives up.
        std::optional<clock::time_point> until;
        const auto now = clock::now();
        for (auto& weak : m_exchanges) {
            auto exchange = weak.lock();
            if (!exchange || exchange->status.load() != HttpRequestStatus::InFlight)
                continue;
            // Counted from the sending, not from this call. With a limit of 5, requests sent at 0
            // and 3 expire at 5 and 8; the first wait ends at 5, the next at 8.
            auto deadline = exchange->sent_real + limit;
            if (deadline <= now) {
                if (!exchange->waited_out) {
                    // Only limits the message to one per request; the request itself goes on and
                    // may still be answered.
                    exchange->waited_out = true;
                    log_info("http: no answer from {} after {} s of real time; frames go on without it",
                             exchange->log_url, m_wait_limit);
                }
                continue;
            }
            until = until ? std::min(*until, deadline) : deadline;
        }
        if (!until)
            return;
        m_changed.wait_until(lock, *until);
    }
}

} // namespace engine
