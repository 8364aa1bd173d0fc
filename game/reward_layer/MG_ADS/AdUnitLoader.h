// What the rewarded and interstitial controllers share: one ad unit of one kind kept loading,
// the SDK's notifications routed to the controller, a reload after a delay that grows with each
// failure in a row, and unhooking when the controller goes before the SDK.
#pragma once

#include "engine/ads/AdSdk.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace VevozuVuzeve {

class AdUnitLoader : public engine::Component {
public:
    std::string _adUnitId;
    int _retryAttempt = 0; // consecutive load failures

    // Stores the unit, subscribes to the SDK's notifications of this kind and loads.
    void Initialize(std::string adUnitId);
    void Load();

    void on_destroyed() override;

protected:
    // name: the controller's class, for the log. kind: which of the SDK's ad kinds it loads.
    AdUnitLoader(const char* name, engine::AdKind kind) : m_name(name), m_kind(kind) {}

    // The notifications this controller handles.
    virtual engine::AdListener MakeListener() = 0;
    // A failed load counts and loads again after the retry delay.
    void RetryAfterFailure();

private:
    [[nodiscard]] engine::Routine LoadAfter(double seconds);

    const char* m_name;
    engine::AdKind m_kind;
    engine::AdSdk* m_sdk = nullptr;
    std::uint64_t m_listener = 0;
};

} // namespace VevozuVuzeve
