// Relay registration and forwarding; see KTQ_Analytics.h.
#include "core/KTQ_Analytics.h"

void KTQ_Analytics::Awake() {
    if (!instance) instance = this;
    gameObject()->DontDestroyOnLoad();
}

void KTQ_Analytics::SendAnalyticEvent(const std::string& EventName, const kit::AnalyticsParameters& dictionary) {
    // The current service is looked up on each call, so events follow whichever one is installed
    // then.
    kit::Analytics::Current().CustomEvent(EventName, dictionary);
}
