#include "engine/net/HttpRequestHandle.h"

#include "engine/core/Log.h"
#include "engine/net/HttpWorker.h"

namespace engine {

void HttpRequestHandle::cancel() {
    if (!m_exchange)
        return;
    if (m_exchange->mark_cancelled()) {
        log_info("http: GET {} cancelled", m_exchange->log_url);
        if (auto worker = m_exchange->worker.lock())
            worker->wake();
    }
    // Released here, on the main thread, rather than wherever the last reference happens to go.
    m_exchange->callback = nullptr;
}

bool HttpRequestHandle::pending() const {
    auto s = status();
    return s == HttpRequestStatus::InFlight || s == HttpRequestStatus::Answered;
}

HttpRequestStatus HttpRequestHandle::status() const {
    return m_exchange ? m_exchange->status.load() : HttpRequestStatus::Cancelled;
}

} // namespace engine
