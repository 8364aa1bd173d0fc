// What to fetch and how patient to be about it. Filled by the caller and handed to HttpClient::get.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct HttpRequest {
    std::string url;                          // http:// or https:// only
    double timeout_seconds = 10.0;            // the whole exchange, connect included
    double connect_timeout_seconds = 5.0;     // capped by timeout_seconds
    bool follow_redirects = false;            // unless set, a redirect comes back as its 3xx status
    std::size_t max_body_bytes = 1024 * 1024; // a longer answer fails with HttpError::TooLarge
};

} // namespace engine
