// A test double for code that must survive a failing analytics library: every send throws
// AnalyticsError, the dependency check completes on a worker thread and reports the client as not
// available. It counts what it was asked to send.
#pragma once

#include "engine/analytics/AnalyticsClient.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace engine {

class ThrowingAnalyticsClient : public AnalyticsClient {
public:
    explicit ThrowingAnalyticsClient(std::string message = "analytics: simulated failure");
    ~ThrowingAnalyticsClient() override;

    void enable_collection() override { m_collecting = true; }
    void disable_collection() override { m_collecting = false; }
    bool collection_enabled() const override { return m_collecting; }
    void check_dependencies(std::function<void(const DependencyCheck&)> done) override;
    void send(const std::string& name, const AnalyticsParams& params) override;
    // Always empty: nothing was ever recorded.
    std::vector<AnalyticsEvent> recorded() const override { return {}; }

    // The names of every event send() was called with, in order.
    std::vector<std::string> attempts() const;
    // Waits until a started dependency check has called back.
    void wait_for_check();

private:
    const std::string m_message;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_attempts;
    std::atomic<bool> m_collecting{true};
    std::thread m_check;
};

} // namespace engine
