#include "reward_layer/MG_ADS/AdjustEventLogger.h"

#include "engine/analytics/AnalyticsClient.h"
#include "engine/os/OsServices.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_Manager.h"

namespace VevozuVuzeve {

void AdjustEventLogger::on_created() {
    engine::AnalyticsClient* client = engine::current_analytics_client();
    if (!client) {
        // No library to check: whatever receives the events gets "open" now.
        MG_Manager::SendAdjustGameStartEvent();
        return;
    }
    client->enable_collection();
    // The completion may run on the library's worker thread: it must touch nothing but the client,
    // which is why it captures nothing and sends through the static operation.
    client->check_dependencies(
        [](const engine::DependencyCheck&) { MG_Manager::SendAdjustGameStartEvent(); });
}

void AdjustEventLogger::on_start() {
    // The platform answers at once here; a phone's identifier service would answer later.
    ifa = engine::os_services().advertising_id();
}

} // namespace VevozuVuzeve
