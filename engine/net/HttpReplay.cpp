/*
 * Pairs requests with recorded answers during a replay and passes delivered answers on to a
 * listener. await files an exchange under its number, and answer later finds that number, marks
 * the exchange Answered and calls the function stored with it. The waiting map and the counter
 * carry no lock, and reset clears both together so that old entries cannot meet new numbers.
 */
#include "engine/net/HttpReplay.h"

#include "engine/core/Log.h"
#include "engine/net/HttpExchange.h"

namespace engine {

namespace {
struct ErrorWord {
    HttpError error;
    std::string_view word;
};
constexpr ErrorWord kErrorWords[] = {
    {HttpError::Network, "network"},
    {HttpError::Timeout, "timeout"},
    {HttpError::TooLarge, "too-large"},
    {HttpError::InvalidUrl, "invalid-url"},
};
} // namespace

std::string_view http_error_word(HttpError error) {
    for (const auto& e : kErrorWords)
        if (e.error == error)
            return e.word;
    // HttpError::None has no row in the table, so it comes out as "network" too.
    return "network";
}

std::optional<HttpError> parse_http_error_word(std::string_view word) {
    for (const auto& e : kErrorWords)
        if (e.word == word)
            return e.error;
    return std::nullopt;
}

HttpReplay& HttpReplay::instance() {
    static HttpReplay replay;
    return replay;
}

void HttpReplay::reset() {
    m_numbered = 0;
    m_waiting.clear();
}

void HttpReplay::await(const std::shared_ptr<HttpExchange>& exchange,
                       std::function<void(const std::shared_ptr<HttpExchange>&, HttpResult)> deliver) {
    // Exchanges cancelled while waiting are swept out here, so the map does not hold them until
    // their number comes up.
    std::erase_if(m_waiting, [](const auto& entry) {
        return entry.second.exchange->status.load() != HttpRequestStatus::InFlight;
    });
    m_waiting[exchange->number] = {exchange, std::move(deliver)};
}

bool HttpReplay::answer(std::uint64_t number, HttpResult result) {
    auto it = m_waiting.find(number);
    if (it == m_waiting.end() || it->second.exchange->status.load() != HttpRequestStatus::InFlight) {
        if (it != m_waiting.end())
            m_waiting.erase(it);
        log_warning("http: replay: request {} waits for no answer (not sent, cancelled or answered); the "
                    "replay has left the recording",
                    number);
        return false;
    }
    // The entry is moved out and erased first, so deliver may call await or reset without touching
    // an entry still in use.
    Waiting waiting = std::move(it->second);
    m_waiting.erase(it);
    waiting.exchange->status = HttpRequestStatus::Answered;
    waiting.deliver(waiting.exchange, std::move(result));
    return true;
}

void HttpReplay::delivered(const HttpExchange& exchange, const HttpResult& result) {
    // next_number starts at 1, so 0 marks an exchange that was never numbered.
    if (exchange.number != 0 && m_listener)
        m_listener(exchange.number, result);
}

} // namespace engine
