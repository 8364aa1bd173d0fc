/*
 * Starts GET requests and brings each answer back to the main thread through the scene's post
 * queue. A valid request goes to the worker, or to HttpReplay when a recording is played; a
 * refused URL skips both and posts its error result directly. The client, the worker and the
 * handle share one HttpExchange, whose atomic status settles whether delivery or cancellation
 * comes first.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/HttpPacing.h"
#include "engine/net/HttpReplay.h"
#include "engine/net/HttpWorker.h"
#include "engine/net/UrlCheck.h"

#include <cassert>

namespace engine {

namespace {

constexpr UrlRules kRequestUrlRules{
    .empty = "empty URL",
    .bad_scheme = "not an http or https URL",
    .no_host = "the URL has no host",
    .control_characters = {},
};

void deliver_on_main_thread(const std::shared_ptr<HttpExchange>& exchange, const HttpResult& result) {
    auto expected = HttpRequestStatus::Answered;
    // Only an exchange still in Answered may deliver. If it was cancelled meanwhile, the swap
    // fails and the callback is dropped unrun, here on the main thread where its captures must be
    // released.
    if (!exchange->status.compare_exchange_strong(expected, HttpRequestStatus::Delivered)) {
        exchange->callback = nullptr;
        return;
    }
    if (result.ok())
        log_info("http: GET {} -> {} ({} bytes)", exchange->log_url, result.status, result.body.size());
    else
        log_warning("http: GET {} failed ({}): {}", exchange->log_url, to_string(result.error), result.message);
    HttpReplay::instance().delivered(*exchange, result);
    // Moved out first: the callback may start another request or cancel this handle.
    HttpCallback callback = std::move(exchange->callback);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly.
    exchange->callback = nullptr;
    if (callback)
        callback(result);
}

// Delivers an answer at the start of a frame, or posts itself to the next frame while a hold
// keeps the answer back.
struct Delivery {
    Scene* scene;
    std::shared_ptr<HttpExchange> exchange;
    HttpResult result;

    void operator()() const {
        // With a request sent at 10.0 and a hold of 2, the answer is posted again each frame until
        // the unscaled clock reaches 12.0. The hold is read anew every time, so changing it
        // affects waiting answers. A cancelled exchange stops waiting at once.
        bool waiting = exchange->status.load() == HttpRequestStatus::Answered &&
                       time().unscaled_time() < exchange->sent_at + HttpPacing::instance().hold();
        if (waiting)
            scene->post(*this);
        else
            deliver_on_main_thread(exchange, result);
    }
};

} // namespace

HttpClient::HttpClient(Scene& scene) : m_scene(scene) {
    m_worker = std::make_shared<HttpWorker>([scene = &m_scene](std::shared_ptr<HttpExchange> exchange, HttpResult result) {
        // Posted before answered() wakes the script runner, so the runner finds the delivery
        // already in the queue. The lambda captures the scene rather than the client.
        scene->post(Delivery{scene, std::move(exchange), std::move(result)});
        HttpPacing::instance().answered();
    });
}

HttpClient::~HttpClient() {
    // Callbacks are dropped here, on the main thread, before the worker lets go of its requests.
    cancel_all();
    m_worker->stop();
}

HttpRequestHandle HttpClient::get(std::string url, HttpCallback callback) {
    HttpRequest request;
    request.url = std::move(url);
    return get(std::move(request), std::move(callback));
}

HttpRequestHandle HttpClient::get(HttpRequest request, HttpCallback callback) {
    assert(request.timeout_seconds > 0 && "HttpClient::get: the time-out must be positive");
    assert(request.connect_timeout_seconds > 0 && "HttpClient::get: the connect time-out must be positive");

    auto exchange = std::make_shared<HttpExchange>();
    exchange->request = std::move(request);
    exchange->log_url = url_for_log(exchange->request.url);
    exchange->callback = std::move(callback);
    exchange->worker = m_worker;
    exchange->sent_at = time().unscaled_time();
    exchange->sent_real = std::chrono::steady_clock::now();

    // The list holds weak references, so finished requests expire by themselves; this keeps their
    // empty entries from piling up.
    std::erase_if(m_exchanges, [](const auto& weak) { return weak.expired(); });
    // Added before the URL check, so cancel_all also reaches a request whose URL is refused.
    m_exchanges.push_back(exchange);

    if (auto problem = url_problem(exchange->request.url, kRequestUrlRules); !problem.empty()) {
        // Set by hand because no worker will do it, and deliver_on_main_thread accepts only
        // Answered.
        exchange->status = HttpRequestStatus::Answered;
        HttpResult result{HttpError::InvalidUrl, 0, {}, problem};
        m_scene.post(Delivery{&m_scene, exchange, result});
        return HttpRequestHandle(exchange);
    }

    HttpReplay& replay = HttpReplay::instance();
    // Taken before the replay branch, so a request gets its number the same way whether it is sent
    // or replayed. Refused URLs use up no number.
    exchange->number = replay.next_number();
    if (replay.replaying()) {
        // The recording holds the answer and the frame it came on; nothing goes out.
        log_info("http: GET {} (answered from the recording)", exchange->log_url);
        // Posts the delivery itself rather than a Delivery, so a hold does not delay recorded
        // answers.
        replay.await(exchange, [scene = &m_scene](const std::shared_ptr<HttpExchange>& e, HttpResult result) {
            scene->post([e, result = std::move(result)] { deliver_on_main_thread(e, result); });
        });
        return HttpRequestHandle(exchange);
    }
    log_info("http: GET {}", exchange->log_url);
    // Only requests handed to the worker are tracked; a replayed one would make wait_for_answers
    // wait for a network answer that never comes.
    HttpPacing::instance().track(exchange);
    m_worker->submit(exchange);
    return HttpRequestHandle(exchange);
}

void HttpClient::cancel_all() {
    for (auto& weak : m_exchanges)
        if (auto exchange = weak.lock())
            HttpRequestHandle(exchange).cancel();
    m_exchanges.clear();
}

std::string url_for_log(std::string_view url) {
    // The query and fragment go first, so an '@' inside them cannot be taken for the end of a user
    // name.
    std::string_view head = url.substr(0, url.find_first_of("?#"));
    auto sep = head.find("://");
    // Without a scheme there is no clear authority part, so everything up to the last '@' is
    // dropped.
    if (sep == std::string_view::npos)
        return std::string(head.substr(head.rfind('@') == std::string_view::npos ? 0 : head.rfind('@') + 1));
    std::string_view scheme = head.substr(0, sep);
    std::string_view rest = head.substr(sep + 3);
    auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    // Searches the authority alone, which leaves an '@' in the path untouched. The last one
    // counts: "a@b@host:80" becomes "host:80".
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string out;
    out.reserve(scheme.size() + 3 + authority.size() + path.size());
    out.append(scheme).append("://").append(authority).append(path);
    return out;
}

} // namespace engine
