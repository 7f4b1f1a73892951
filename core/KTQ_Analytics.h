// The one relay through which the game reports to the analytics service. The first
// live relay registers itself; every relay is carried across scene changes.
// Depends on the engine (components) and kits/analytics.
#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "kits/analytics/Analytics.h"

class KTQ_Analytics : public eng::Component {
public:
    static inline thread_local eng::Ref<KTQ_Analytics> instance;

    // Registers this relay unless a live one is registered; in either case the
    // relay's object survives scene changes.
    void Awake() override;

    // Hands a custom event to the analytics service; its answer is not examined.
    // A missing (null) name is sent as the empty string.
    void SendAnalyticEvent(const std::string& EventName, const kit::AnalyticsParameters& dictionary);
    void SendAnalyticEvent(const char* EventName, const kit::AnalyticsParameters& dictionary) {
        SendAnalyticEvent(std::string(EventName ? EventName : ""), dictionary);
    }
};
