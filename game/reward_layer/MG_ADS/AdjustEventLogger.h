// Sends the start-up event "open" once per start, when the analytics library's readiness check has
// completed (whatever its outcome), and keeps the device's advertising identifier.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace VevozuVuzeve {

class AdjustEventLogger : public engine::Component {
public:
    std::string ifa; // the advertising identifier; nothing else uses it

    void on_created() override;
    void on_start() override;
};

} // namespace VevozuVuzeve
