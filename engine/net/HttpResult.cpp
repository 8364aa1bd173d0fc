/*
 * Turns error kinds into words for messages and decides whether a status line is strict enough to
 * count as an answer. The check eats the line from the front, piece by piece, and stops at the
 * first piece that does not fit.
 */
#include "engine/net/HttpResult.h"

namespace engine {

std::string_view to_string(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "none";
    case HttpError::InvalidUrl:
        return "invalid url";
    case HttpError::Network:
        return "network error";
    case HttpError::Timeout:
        return "time-out";
    case HttpError::TooLarge:
        return "too large";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

bool is_well_formed_status_line(std::string_view line) {
    if (line.ends_with("\r\n"))
        line.remove_suffix(2);
    else if (line.ends_with("\n"))
        line.remove_suffix(1);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!line.starts_with("HTTP/"))
        return false;
    line.remove_prefix(5);
    // HTTP/1.0, HTTP/1.1, and HTTP/2 and HTTP/3 as curl writes them for those protocols.
    if (line.size() >= 3 && digit(line[0]) && line[1] == '.' && digit(line[2]))
        line.remove_prefix(3);
    else if (!line.empty() && digit(line[0]))
        line.remove_prefix(1);
    else
        return false;
    // "HTTP/200 OK" fails here: the version takes the "2" and leaves "00 OK", which has no leading
    // blank. A first digit of 0 is refused, so codes start at 100.
    if (line.size() < 4 || line[0] != ' ' || !digit(line[1]) || !digit(line[2]) || !digit(line[3]) || line[1] == '0')
        return false;
    line.remove_prefix(4);
    if (line.empty())
        return true;
    if (line[0] != ' ')
        return false;
    // Bytes from 0x80 up are accepted; the unsigned cast keeps them from counting as negative.
    for (char c : line.substr(1)) {
        const auto u = static_cast<unsigned char>(c);
        if (u != '\t' && (u < 0x20 || u == 0x7f))
            return false;
    }
    return true;
}

} // namespace engine
