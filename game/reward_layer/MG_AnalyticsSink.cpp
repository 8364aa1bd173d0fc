#include "reward_layer/MG_AnalyticsSink.h"

#include "engine/runtime/EngineServices.h"

#include <atomic>

namespace VevozuVuzeve {

namespace {

// The analytics library of the build. Its own errors (AnalyticsError) reach the caller, who logs
// them; a run without a client (unit tests of other parts) simply sends nothing.
class ClientSink : public MG_AnalyticsSink {
public:
    void Send(const std::string& name, const engine::AnalyticsParams& params) override {
        if (engine::AnalyticsClient* client = engine::current_analytics_client())
            client->send(name, params);
    }
};

ClientSink s_client;
// Read from the start-up event's worker thread too.
std::atomic<MG_AnalyticsSink*> s_current{nullptr};

} // namespace

MG_AnalyticsSink& MG_AnalyticsSink::Current() {
    MG_AnalyticsSink* sink = s_current.load();
    return sink ? *sink : s_client;
}

void MG_AnalyticsSink::SetCurrent(MG_AnalyticsSink* sink) {
    s_current = sink;
}

void MG_AnalyticsRecorder::Send(const std::string& name, const engine::AnalyticsParams& params) {
    std::lock_guard lock(m_mutex);
    m_events.push_back({name, params});
}

std::vector<MG_AnalyticsRecorder::Event> MG_AnalyticsRecorder::Events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

void MG_AnalyticsRecorder::Clear() {
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

} // namespace VevozuVuzeve
