// Native part of the analytics service: the default file path and the JSON Lines
// file sink. Depends on the environment ($KTQ_ANALYTICS, $XDG_DATA_HOME, $HOME).
#include <cstdlib>

#include "kits/analytics/Analytics.h"
#include "kits/analytics/native/JsonLinesFileSink.h"

namespace kit {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

std::string Analytics::DefaultPath() {
    std::string explicitPath = Env("KTQ_ANALYTICS");
    if (!explicitPath.empty()) return explicitPath;
    std::string data = Env("XDG_DATA_HOME");
    if (!data.empty()) return data + "/ktq/analytics.jsonl";
    std::string home = Env("HOME");
    if (!home.empty()) return home + "/.local/share/ktq/analytics.jsonl";
    return std::string();  // nowhere to write: the sink counts failed writes
}

void AddPlatformAnalyticsSinks(Analytics& analytics) {
    analytics.AddSink<JsonLinesFileSink>(Analytics::DefaultPath());
}

}  // namespace kit
