// The thread that runs every transfer of one HttpClient with libcurl's multi interface, so
// that a cancel or a shutdown wakes it at once instead of waiting for a time-out. Internal to
// engine/net.
#pragma once

#include "engine/net/HttpExchange.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class HttpWorker {
public:
    // Runs on the worker thread for every finished transfer that was not cancelled; the
    // exchange is already marked Answered.
    using Deliver = std::function<void(std::shared_ptr<HttpExchange>, HttpResult)>;

    explicit HttpWorker(Deliver deliver);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void submit(std::shared_ptr<HttpExchange> exchange);
    // Makes the thread look at its transfers now (a cancelled one is dropped).
    void wake();
    // Drops every transfer and joins the thread; nothing is delivered afterwards.
    void stop();

private:
    void run();

    Deliver m_deliver;
    void* m_multi = nullptr; // CURLM*, kept out of this header
    std::mutex m_mutex;
    std::vector<std::shared_ptr<HttpExchange>> m_incoming;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace engine
