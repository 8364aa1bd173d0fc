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
    return "unknown";
}

} // namespace engine
