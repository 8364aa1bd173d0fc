// Where the game manager's analytics events go: named events with ordered integer and text
// parameters. By default they go to the engine's analytics client (the application's, which
// writes them to the data folder); tests register a recorder instead.
#pragma once

#include "engine/analytics/AnalyticsClient.h"

#include <mutex>
#include <string>
#include <vector>

namespace VevozuVuzeve {

class MG_AnalyticsSink {
public:
    virtual ~MG_AnalyticsSink() = default;

    // May throw, as analytics libraries do; the game manager catches and logs it. May be called
    // from a worker thread (the start-up event).
    virtual void Send(const std::string& name, const engine::AnalyticsParams& params) = 0;

    // The registered sink, or the one that forwards to the engine's analytics client when none is
    // (with no client either, events are dropped).
    static MG_AnalyticsSink& Current();
    // None goes back to the engine's client. The sink must outlive its registration.
    static void SetCurrent(MG_AnalyticsSink* sink);
};

// Keeps every event in memory, oldest first (tests).
class MG_AnalyticsRecorder : public MG_AnalyticsSink {
public:
    struct Event {
        std::string name;
        engine::AnalyticsParams params;
    };

    void Send(const std::string& name, const engine::AnalyticsParams& params) override;
    std::vector<Event> Events() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

} // namespace VevozuVuzeve
