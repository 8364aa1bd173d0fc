// The outcome of one HTTP exchange as the callback receives it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Cancelled exchanges have no kind of their own: their callback never runs.
enum class HttpError {
    None,       // an answer arrived (look at the status: a 404 is still an answer)
    InvalidUrl, // empty, or not http/https; nothing was sent
    Network,    // no answer: refused, unreachable, DNS, TLS or certificate failure
    Timeout,    // the request's time-out ran out first
    TooLarge,   // the body is longer than the request allows
};

std::string_view to_string(HttpError error);

// "HTTP/1.1 200 OK", "HTTP/2 404", with or without its line end: the version, one blank, three
// digits, then the end or a blank and a reason of printable characters. curl reads the code from
// lines such as "HTTP/1.1 200x OK" too; the client takes only well-formed ones as an answer.
bool is_well_formed_status_line(std::string_view line);

struct HttpResult {
    HttpError error = HttpError::None;
    int status = 0;      // the HTTP status code; 0 when no answer arrived
    std::string body;    // exactly the bytes received
    std::string message; // what went wrong, for the log; empty when ok

    bool ok() const { return error == HttpError::None; }
    // An answer with a 2xx status.
    bool success() const { return ok() && status >= 200 && status < 300; }
};

} // namespace engine
