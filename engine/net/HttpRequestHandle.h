// A started request, as its caller sees it. Copyable; all copies name the same request.
#pragma once

#include "engine/net/HttpExchange.h"

#include <memory>

namespace engine {

class HttpRequestHandle {
public:
    HttpRequestHandle() = default;

    // After this returns the callback never runs; the transfer stops soon after. Call it on the
    // main thread (the one that steps the scene). Safe after the client is gone; no effect once
    // the callback has run.
    void cancel();

    // True while the callback is still to come.
    bool pending() const;
    HttpRequestStatus status() const;
    bool valid() const { return m_exchange != nullptr; }

private:
    friend class HttpClient;
    explicit HttpRequestHandle(std::shared_ptr<HttpExchange> exchange) : m_exchange(std::move(exchange)) {}
    std::shared_ptr<HttpExchange> m_exchange;
};

} // namespace engine
