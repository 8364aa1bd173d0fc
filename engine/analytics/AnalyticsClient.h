// The analytics client: named events with an ordered list of integer and text parameters, shaped
// like the client libraries of real analytics services.
//
//   client.enable_collection();
//   client.check_dependencies([&](const DependencyCheck&) { client.send("open", {}); });
//   client.send("ad", {{"value", 1234}, {"id", "wheel unlock"}, {"type", 1}});
//
// send() may throw AnalyticsError (a client that cannot record the event says so that way, as the
// libraries do); callers that must go on regardless catch it. send() and recorded() may be called
// from any thread.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::int64_t, std::string>;

struct AnalyticsParam {
    std::string name;
    AnalyticsValue value;

    // Any integer type (int, long long, ...) is sent as a 64-bit integer; a bool is refused so that
    // a flag must be spelled out as 0 or 1.
    template <std::integral T>
    requires(!std::same_as<T, bool>) AnalyticsParam(std::string n, T v)
        : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    AnalyticsParam(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParam(std::string n, std::string_view v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParam(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    bool operator==(const AnalyticsParam&) const = default;
};

using AnalyticsParams = std::vector<AnalyticsParam>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params; // in the order they were sent
    std::string time;       // local time of sending, "YYYY-MM-DD HH:MM:SS"
};

class AnalyticsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DependencyCheck {
    bool available = false;
    std::string message; // why not, when not available
};

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // Collection is on from the start; a game that waits for the player's consent turns it off
    // first. Events sent while it is off are dropped.
    virtual void enable_collection() = 0;
    virtual void disable_collection() = 0;
    virtual bool collection_enabled() const = 0;

    // Checks, in the background, that the client can deliver events. The callback runs once, on a
    // worker thread or on the calling thread, whatever the outcome.
    virtual void check_dependencies(std::function<void(const DependencyCheck&)> done) = 0;

    // Records one event. Throws AnalyticsError when the event could not be recorded.
    virtual void send(const std::string& name, const AnalyticsParams& params) = 0;

    // Every event accepted so far, oldest first (the script runner's `expect event` reads these).
    virtual std::vector<AnalyticsEvent> recorded() const = 0;
    // Before the application ends: waits, at most `limit`, until events still on their way (from
    // a worker thread) are recorded. True when nothing is left.
    virtual bool drain(std::chrono::milliseconds limit) {
        (void)limit;
        return true;
    }
};

} // namespace engine
