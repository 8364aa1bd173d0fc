// HTTP answers for session recordings. Recording, every answer the game receives to a request it
// sent is handed to a listener as it is delivered (the request's number in the session, its status
// and body, or the kind of failure; never the URL, its query or any header, which may carry a key).
// Replaying, requests are not sent at all: each waits until the replay hands it the answer the
// recording holds, which then reaches the game at the start of the next frame, as it did.
//
// Requests are numbered in the order they are sent, from 1 for each session (invalid URLs, which
// send nothing, get no number). Main thread only.
#pragma once

#include "engine/net/HttpResult.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct HttpExchange;

class HttpReplay {
public:
    static HttpReplay& instance();

    using Listener = std::function<void(std::uint64_t number, const HttpResult& result)>;
    void set_listener(Listener listener) { m_listener = std::move(listener); }

    // A session starts: requests are numbered from 1 again, none waits.
    void reset();

    void set_replaying(bool on) { m_replaying = on; }
    bool replaying() const { return m_replaying; }
    // Hands request `number` its recorded answer. False when no request of that number waits for
    // one (not sent yet, cancelled, already answered): the replay has left the recording (logged).
    bool answer(std::uint64_t number, HttpResult result);

    // --- the client's side ---
    std::uint64_t next_number() { return ++m_numbered; }
    // A request of a replay: `deliver` posts its answer to the client's scene.
    void await(const std::shared_ptr<HttpExchange>& exchange,
               std::function<void(const std::shared_ptr<HttpExchange>&, HttpResult)> deliver);
    // An answer reached the game.
    void delivered(const HttpExchange& exchange, const HttpResult& result);

private:
    struct Waiting {
        std::shared_ptr<HttpExchange> exchange;
        std::function<void(const std::shared_ptr<HttpExchange>&, HttpResult)> deliver;
    };
    Listener m_listener;
    bool m_replaying = false;
    std::uint64_t m_numbered = 0;
    std::map<std::uint64_t, Waiting> m_waiting;
};

// "network", "timeout", "too-large" (and the others by their names), as recordings write them.
std::string_view http_error_word(HttpError error);
std::optional<HttpError> parse_http_error_word(std::string_view word);

} // namespace engine
