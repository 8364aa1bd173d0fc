// The state one request shares between the client (main thread), its worker and its handle.
// Internal to engine/net.
#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResult.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class HttpWorker;

enum class HttpRequestStatus {
    InFlight,  // sent, or waiting for the worker to send it
    Answered,  // the result waits for the next frame
    Delivered, // the callback has run
    Cancelled, // the callback will never run
};

using HttpCallback = std::function<void(const HttpResult&)>;

struct HttpExchange {
    HttpRequest request;
    std::string log_url; // the URL without its query, safe to log
    std::atomic<HttpRequestStatus> status{HttpRequestStatus::InFlight};
    // Touched on the main thread only, so that whatever it captures is also released there.
    HttpCallback callback;
    std::weak_ptr<HttpWorker> worker; // woken on cancel so the transfer stops at once
    // When it was sent: on the game's clock (for a hold) and in real time (for the runner's wait).
    double sent_at = 0;
    std::chrono::steady_clock::time_point sent_real;
    bool waited_out = false; // the runner has stopped waiting for it (main thread)
    std::uint64_t number = 0; // in the order of the session's sent requests (HttpReplay); 0: not sent

    // Moves to Cancelled unless the callback already ran; true when this call cancelled it.
    bool mark_cancelled() {
        auto s = status.load();
        while (s == HttpRequestStatus::InFlight || s == HttpRequestStatus::Answered)
            if (status.compare_exchange_weak(s, HttpRequestStatus::Cancelled))
                return true;
        return false;
    }
};

} // namespace engine
