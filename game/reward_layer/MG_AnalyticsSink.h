// Where the game manager's analytics events go: named events with ordered integer and text
// parameters. Until the real analytics client is wired in, a recorder keeps them in memory.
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

    // The registered sink, or the built-in recorder when none is.
    static MG_AnalyticsSink& Current();
    // None goes back to the recorder. The sink must outlive its registration.
    static void SetCurrent(MG_AnalyticsSink* sink);
};

// Keeps every event in memory, oldest first.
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
