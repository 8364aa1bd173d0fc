// The loading screen's store-review probe as it meets the network: whatever bytes a server sends
// back (a broken status line, odd headers, a body longer than allowed, a connection cut short),
// the HTTP client must deliver one result on the main thread that holds together, and the
// probe's rule (status 200 and the exact body) must only ever see a complete answer. The same
// bytes, read as an address, go through the log's address filter.
//
// A server thread on 127.0.0.1 answers each request with the fuzz input as the raw response.
// POSIX sockets: the fuzz targets build on Linux only.
#pragma once

#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace fuzz {

namespace probe_answer {

constexpr std::size_t kMaxAnswerBytes = 4096; // the probe's own limit is far below this

class RawServer {
public:
    RawServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
            std::abort(); // no loopback: nothing here can run
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        std::thread([this] { serve(); }).detach();
    }
    int port() const { return m_port; }
    void set_answer(std::string bytes) {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(bytes);
    }

private:
    void serve() {
        for (;;) {
            int c = ::accept(m_listen, nullptr, nullptr);
            if (c < 0)
                continue;
            // Read the request up to its blank line, then answer and hang up.
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard lock(m_mutex);
                answer = m_answer;
            }
            std::size_t sent = 0;
            while (sent < answer.size()) {
                ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(c, SHUT_RDWR);
            ::close(c);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_answer;
};

} // namespace probe_answer

// `client` runs its exchanges through `scene`, which the check steps; both may serve many inputs.
inline std::optional<std::string> check_probe_answer(std::string_view input, engine::Scene& scene,
                                                     engine::HttpClient& client) {
    using probe_answer::kMaxAnswerBytes;
    static probe_answer::RawServer server;
    const std::string bytes(input);

    // The query may hold a key: it never reaches the log.
    std::string logged = engine::url_for_log(bytes);
    if (logged.find_first_of("?#") != std::string::npos)
        return std::string("the log's address kept a query or a fragment");

    server.set_answer(bytes);
    std::optional<engine::HttpResult> answer;
    int callbacks = 0;
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/review";
    request.max_body_bytes = kMaxAnswerBytes;
    request.timeout_seconds = 2;
    auto handle = client.get(std::move(request), [&](const engine::HttpResult& r) {
        answer = r;
        ++callbacks;
    });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answer && std::chrono::steady_clock::now() < give_up) {
        scene.step(1.0 / 60.0);
        if (!answer)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    scene.step(1.0 / 60.0); // a second delivery would come now
    handle.cancel();
    if (!answer)
        return std::string("no result within 5 s of a 2 s time-out");
    if (callbacks != 1)
        return std::string("the callback ran more than once");
    const engine::HttpResult& r = *answer;
    if (r.ok() && (r.status < 100 || r.status > 999))
        return "an answer without a plausible status (" + std::to_string(r.status) + ")";
    if (!r.ok() && r.message.empty())
        return std::string("a failed exchange without a message");
    if (r.body.size() > kMaxAnswerBytes)
        return std::string("a body beyond the request's limit was delivered");
    // Only a well-formed status line makes an answer: curl reads "HTTP/1.1 200x OK" as 200.
    const std::string_view first_line = std::string_view(bytes).substr(0, bytes.find('\n') + 1);
    if (r.ok() && !engine::is_well_formed_status_line(first_line))
        return std::string("an answer whose status line is not well-formed");
    // The probe's rule: B mode only for a full 200 answer with the exact body.
    const bool b_mode = r.ok() && r.status == 200 && r.body == R"({"store_review":true})";
    if (b_mode && bytes.find(R"({"store_review":true})") == std::string::npos)
        return std::string("B mode from an answer that never held the body");
    return std::nullopt;
}

} // namespace fuzz
