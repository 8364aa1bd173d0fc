// TEMPORARY: stands in for the loading screen until it exists. On its first frame it does what the
// loading screen does when its bar is full (loadEnd, the flight's Init, the menu) and removes
// itself. Replace it in the start scene with MG_LoadingPanel.
#pragma once

#include "engine/core/Component.h"

namespace VevozuVuzeve::UI {

class MG_BootStandIn : public engine::Component {
public:
    void on_start() override;
};

} // namespace VevozuVuzeve::UI
