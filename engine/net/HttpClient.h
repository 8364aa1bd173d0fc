// Asynchronous HTTP GET. The transfer runs on a worker thread; the result comes back to the main
// thread through the scene's post queue, so the callback runs inside the next Scene::step.
//
//   HttpRequest req;
//   req.url = settings.get_string("store_review_url");
//   m_probe = http.get(req, [this](const HttpResult& r) { if (r.success()) ... });
//   ...
//   m_probe.cancel(); // the callback never runs from here on
//
// The client must be destroyed before its scene. Destroying it cancels every request it started:
// no callback runs afterwards and its worker thread is joined.
#pragma once

#include "engine/net/HttpExchange.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResult.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class HttpWorker;

class HttpClient {
public:
    explicit HttpClient(Scene& scene);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. An empty or non-http(s) URL sends nothing: the callback gets an InvalidUrl
    // result at the next frame, like any other answer.
    HttpRequestHandle get(HttpRequest request, HttpCallback callback);
    HttpRequestHandle get(std::string url, HttpCallback callback);

    // Cancels every request this client started.
    void cancel_all();

private:
    Scene& m_scene;
    std::shared_ptr<HttpWorker> m_worker;
    std::vector<std::weak_ptr<HttpExchange>> m_exchanges; // to cancel them all on the way out
};

// The URL as it may appear in a log: scheme, host, port and path. User names, passwords, the
// query (which may hold a key) and the fragment are left out.
std::string url_for_log(std::string_view url);

} // namespace engine
