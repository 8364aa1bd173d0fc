// Keeps HTTP answers in step with simulated time. Headless frames run far faster than real time
// while answers come in real time, so the script runner waits, before each frame, for the answers
// to requests in flight (a bounded wait per request): a local server's answer then reaches the
// game on the frame after its request, every run alike. A hold keeps answers back for a number
// of simulated seconds after their request, to play a late answer.
//
// The window build never waits: there frames follow real time anyway.
#pragma once

#include "engine/net/HttpExchange.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class HttpPacing {
public:
    static HttpPacing& instance();

    static constexpr double kDefaultWaitSeconds = 5.0;

    // Answers are delivered no earlier than this many simulated seconds after their request was
    // sent (0: as soon as they arrive). Applies to every answer not yet delivered.
    void set_hold(double simulated_seconds) { m_hold = simulated_seconds > 0 ? simulated_seconds : 0; }
    double hold() const { return m_hold; }

    // How long, in real time, wait_for_answers waits for one request at most (0: never waits).
    void set_wait_limit(double real_seconds) { m_wait_limit = real_seconds > 0 ? real_seconds : 0; }
    double wait_limit() const { return m_wait_limit; }

    // Blocks until no request is in flight, except those already waited for up to the limit
    // (a server that hangs costs that much once, not once a frame). Main thread.
    void wait_for_answers();

    // The client's bookkeeping: a request is sent; an answer arrived (any thread).
    void track(const std::shared_ptr<HttpExchange>& exchange);
    void answered();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::weak_ptr<HttpExchange>> m_exchanges;
    double m_hold = 0;
    double m_wait_limit = kDefaultWaitSeconds;
};

} // namespace engine
