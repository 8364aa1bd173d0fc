/*
 * Drives one ad unit through a cycle of subscribing, loading and, after a failure, waiting and
 * loading again. Initialize has to come first, since Load does nothing until an SDK is set; the
 * derived controller's listener then decides when RetryAfterFailure runs.
 */
#include "reward_layer/MG_ADS/AdUnitLoader.h"

#include "engine/core/Log.h"
#include "engine/runtime/EngineServices.h"
#include "reward_layer/MG_ADS/RetryDelay.h"

namespace VevozuVuzeve {

void AdUnitLoader::Initialize(std::string adUnitId) {
    _adUnitId = std::move(adUnitId);
    m_sdk = engine::current_ad_sdk();
    if (!m_sdk) {
        engine::log_warning("Init {} Error : no ad SDK in this run.", m_name);
        return;
    }
    // A repeated Initialize replaces the old subscription, so no notification is handled twice.
    // Subscribing comes before Load so that even an immediate answer is heard.
    if (m_listener)
        m_sdk->remove_listener(m_listener);
    m_listener = m_sdk->add_listener(m_kind, MakeListener());
    Load();
}

void AdUnitLoader::Load() {
    if (m_sdk)
        m_sdk->load(m_kind, _adUnitId);
}

void AdUnitLoader::RetryAfterFailure() {
    _retryAttempt += 1;
    start_routine(LoadAfter(AdRetryDelaySeconds(_retryAttempt)));
}

engine::Routine AdUnitLoader::LoadAfter(double seconds) {
    co_await engine::wait_seconds(seconds);
    Load();
}

void AdUnitLoader::on_destroyed() {
    // The application destroys the SDK before the scene; only a controller that goes first unhooks.
    if (m_sdk && m_listener && engine::current_ad_sdk() == m_sdk)
        m_sdk->remove_listener(m_listener);
    m_sdk = nullptr;
    m_listener = 0;
}

} // namespace VevozuVuzeve
