/*
 * Runs HTTP transfers on one thread that owns every curl easy handle. submit queues an exchange
 * under the mutex and wakes the thread; run takes the queue over, drops cancelled transfers, lets
 * curl work, turns finished ones into results and sleeps until there is more to do. The header and
 * body callbacks fill a Transfer, which make_result reads once curl reports the end. An exchange's
 * atomic status decides whether its result is still delivered.
 */
#include "engine/net/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// curl's global setup belongs to the process, so all workers share this flag and the first one
// built does the work.
std::once_flag g_curl_init;

// curl keeps raw pointers to this struct and to its error buffer. It must therefore stay at one
// address while the handle lives, which is why run holds each one through a unique_ptr.
struct Transfer {
    std::shared_ptr<HttpExchange> exchange;
    CURL* easy = nullptr;
    std::string body;
    bool too_large = false;
    // The first line of every header block curl read (1xx, redirects, the final answer).
    bool body_started = false;
    bool at_block_start = true;
    bool bad_status_line = false; // one of them is not well-formed
    char error[CURL_ERROR_SIZE] = {};
};

// Returns n even for a bad status line, so the transfer runs on and make_result turns the flag
// into an error at the end.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    if (t->body_started) // trailers of a chunked body are no status lines
        return n;
    if (t->at_block_start && !is_well_formed_status_line(line))
        t->bad_status_line = true;
    // A blank line ends a header block, so the next header line must be a status line again. With
    // "100 Continue", a blank line and then "200 OK", both status lines are checked.
    t->at_block_start = line == "\r\n" || line == "\n";
    return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->body_started = true;
    // Checked before appending, so the stored body never exceeds the limit. With a limit of 10 and
    // 8 bytes held, a chunk of 2 is kept and a chunk of 3 aborts.
    if (t->body.size() + n > t->exchange->request.max_body_bytes) {
        t->too_large = true;
        return 0; // anything but n aborts the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

// Rounds up and never gives less than 1, because curl reads 0 as no limit or as its own default.
// 0.0004 seconds becomes 1 ms.
long to_millis(double seconds) { return std::max(1L, static_cast<long>(std::ceil(seconds * 1000.0))); }

bool configure(Transfer& t) {
    const HttpRequest& req = t.exchange->request;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, req.follow_redirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, to_millis(req.timeout_seconds));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     to_millis(std::min(req.connect_timeout_seconds, req.timeout_seconds)));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L); // signals and threads do not mix
    // Lets curl refuse an answer by its announced length before reading the body; on_body counts
    // the bytes of answers that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.max_body_bytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "prize-arcade");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    return curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
}

// Needs the easy handle still open, since the status is read from it, and moves the body out of
// the transfer on success.
HttpResult make_result(Transfer& t, CURLcode code) {
    HttpResult r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // The error buffer stays empty when curl has nothing specific to say; the general text for the
    // code is used then.
    const std::string detail = t.error[0] ? t.error : curl_easy_strerror(code);
    if (code == CURLE_OK && (status < 100 || status > 999)) {
        // curl takes a status line it cannot read ("HTTP/200 OK" gives 0, "HTTP/2001e" gives 1) as
        // an answer; no answer arrived as far as the caller can tell.
        r.error = HttpError::Network;
        r.message = "the server's answer has no readable HTTP status line";
        return r;
    }
    if (code == CURLE_OK && t.bad_status_line) {
        r.error = HttpError::Network;
        // A code read from a malformed line is not passed on.
        r.status = 0;
        r.message = "the server's answer has a malformed HTTP status line";
        return r;
    }
    if (code == CURLE_OK) {
        r.body = std::move(t.body);
        return r;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = HttpError::Timeout;
        r.message = "timed out: " + detail;
    } else if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && t.too_large)) {
        r.error = HttpError::TooLarge;
        r.message = "the body is longer than " + std::to_string(t.exchange->request.max_body_bytes) + " bytes";
    } else {
        r.error = HttpError::Network;
        r.message = detail;
    }
    return r;
}

} // namespace

HttpWorker::HttpWorker(Deliver deliver) : m_deliver(std::move(deliver)) {
    std::call_once(g_curl_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    // Started last, because run uses m_multi at once.
    m_thread = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
    // The thread must be joined before the multi handle it works on is freed.
    stop();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void HttpWorker::submit(std::shared_ptr<HttpExchange> exchange) {
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(exchange));
    }
    // Called after the lock is released, so the woken thread can take the mutex straight away.
    wake();
}

void HttpWorker::wake() { curl_multi_wakeup(static_cast<CURLM*>(m_multi)); }

// A second call, such as the destructor's after an explicit stop, finds nothing to join. It must
// not be called from the worker thread, for instance inside the deliver function, as a thread
// cannot join itself.
void HttpWorker::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_incoming.clear();
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
}

void HttpWorker::run() {
    auto* multi = static_cast<CURLM*>(m_multi);
    std::vector<std::unique_ptr<Transfer>> active;

    // The handle leaves the multi before it is cleaned up, as curl requires, and the Transfer goes
    // last because curl points into it.
    auto finish = [&](std::size_t index) {
        curl_multi_remove_handle(multi, active[index]->easy);
        curl_easy_cleanup(active[index]->easy);
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(index));
    };
    // The exchange moves from InFlight to Answered in one atomic step. If a cancel changed the
    // status first, the swap fails and the result is dropped.
    auto deliver = [&](std::shared_ptr<HttpExchange> exchange, HttpResult result) {
        auto expected = HttpRequestStatus::InFlight;
        if (exchange->status.compare_exchange_strong(expected, HttpRequestStatus::Answered))
            m_deliver(std::move(exchange), std::move(result));
    };

    for (;;) {
        std::vector<std::shared_ptr<HttpExchange>> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            // Swapping empties the queue in one move, so the mutex is not held while transfers are
            // set up.
            incoming.swap(m_incoming);
        }
        for (auto& exchange : incoming) {
            auto t = std::make_unique<Transfer>();
            t->exchange = exchange;
            t->easy = curl_easy_init();
            if (!t->easy || !configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                if (t->easy)
                    curl_easy_cleanup(t->easy);
                deliver(exchange, {HttpError::Network, 0, {}, "could not set up the transfer"});
                continue;
            }
            active.push_back(std::move(t));
        }
        // Walks backwards because finish erases: the entries that shift down have already been
        // looked at.
        for (std::size_t i = active.size(); i-- > 0;)
            if (active[i]->exchange->status.load() == HttpRequestStatus::Cancelled)
                finish(i);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            auto it = std::find_if(active.begin(), active.end(), [&](auto& t) { return t->easy == msg->easy_handle; });
            if (it == active.end())
                continue;
            auto index = static_cast<std::size_t>(it - active.begin());
            // The result and the exchange are taken out before finish, which destroys the Transfer
            // and ends the life of msg.
            HttpResult result = make_result(**it, msg->data.result);
            auto exchange = (*it)->exchange;
            finish(index);
            deliver(std::move(exchange), std::move(result));
        }
        // Sleeps until a socket is ready, wake is called or a second has passed. A wake that comes
        // just before the poll is remembered by curl and ends it at once.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Transfers still open at shutdown are closed without a result.
    for (std::size_t i = active.size(); i-- > 0;)
        finish(i);
}

} // namespace engine
