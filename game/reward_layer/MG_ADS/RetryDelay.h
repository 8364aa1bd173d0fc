// How long the ad controllers wait before loading again after a failed load: 2, 4, 8, 16, 32 s,
// then 64 s for every further failure in a row.
#pragma once

#include <algorithm>

namespace VevozuVuzeve {

inline double AdRetryDelaySeconds(int retryAttempt) {
    return static_cast<double>(1 << std::clamp(retryAttempt, 0, 6));
}

} // namespace VevozuVuzeve
