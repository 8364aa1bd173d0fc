/*
 * Each send is noted under a mutex and then fails with the stored message, while a dependency
 * check answers from one worker thread that is joined before it is replaced or destroyed.
 */
#include "engine/analytics/ThrowingAnalyticsClient.h"

namespace engine {

ThrowingAnalyticsClient::ThrowingAnalyticsClient(std::string message) : m_message(std::move(message)) {
}

ThrowingAnalyticsClient::~ThrowingAnalyticsClient() {
    wait_for_check();
}

void ThrowingAnalyticsClient::wait_for_check() {
    if (m_check.joinable())
        m_check.join();
}

void ThrowingAnalyticsClient::check_dependencies(std::function<void(const DependencyCheck&)> done) {
    // Assigning to a std::thread that is still joinable terminates the program, so the previous
    // check is joined first.
    wait_for_check();
    m_check = std::thread([this, done = std::move(done)] {
        if (done)
            done(DependencyCheck{false, m_message});
    });
}

void ThrowingAnalyticsClient::send(const std::string& name, const AnalyticsParams& params) {
    (void)params;
    {
        std::lock_guard lock(m_mutex);
        m_attempts.push_back(name);
    }
    throw AnalyticsError(m_message);
}

std::vector<std::string> ThrowingAnalyticsClient::attempts() const {
    std::lock_guard lock(m_mutex);
    return m_attempts;
}

} // namespace engine
