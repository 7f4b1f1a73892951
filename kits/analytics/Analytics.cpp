// Analytics service: event fan-out to sinks, the JSON form of an event and the
// in-memory sink. Depends on nlohmann/json.
#include "kits/analytics/Analytics.h"

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace kit {

namespace {
// Stamps each custom event once and passes it to the sinks in turn, counting failures instead of
// reporting them to the caller. Sinks are owned by the service; one of them, a memory ring, can
// also be exposed for reading recent events. Each thread uses the service set for it, or a default
// one built on first use.
thread_local Analytics* current = nullptr;
thread_local std::unique_ptr<Analytics> ownedDefault;
constexpr size_t RecentCapacity = 256;
}  // namespace

std::string ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& entry : event.parameters) {
        auto& slot = params[entry.first];
        // Assigns the alternative actually held, so numbers and flags keep their JSON type instead
        // of becoming text.
        std::visit([&slot](const auto& v) { slot = v; }, entry.second.Get());
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["timestamp"] = event.timestampMs;
    line["name"] = event.name;
    line["parameters"] = std::move(params);
    // Replace invalid UTF-8 instead of throwing: a bad byte in a name must not
    // cost the event.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool MemoryAnalyticsSink::Write(const AnalyticsEvent& event) {
    events.push_back(event);
    // A capacity of 0 means no limit. With 256, the 257th event pushes out the first.
    if (capacity > 0 && events.size() > capacity) events.pop_front();
    return true;
}

std::string MemoryAnalyticsSink::ToJsonLines() const {
    std::string out;
    for (const auto& e : events) {
        out += ToJsonLine(e);
        out += '\n';
    }
    return out;
}

Analytics::Analytics() : clock(&Analytics::SystemClockMs) {}

Analytics::~Analytics() {
    if (current == this) current = nullptr;
}

std::unique_ptr<Analytics> Analytics::CreateDefault() {
    auto analytics = std::make_unique<Analytics>();
    // The sink list owns the ring; the recent pointer only refers to it.
    analytics->SetRecent(&analytics->AddSink<MemoryAnalyticsSink>(RecentCapacity));
    AddPlatformAnalyticsSinks(*analytics);
    return analytics;
}

void Analytics::AddSink(std::unique_ptr<IAnalyticsSink> sink) {
    if (sink) sinks.push_back(std::move(sink));
}

void Analytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    AnalyticsEvent event{clock(), std::string(name), parameters};
    ++sent;
    for (auto& sink : sinks) {
        bool ok = false;
        try {
            ok = sink->Write(event);
        } catch (...) {
            ok = false;
        }
        // Counted per sink: one event refused by two sinks adds 1 to sent and 2 here. A throwing
        // sink does not keep the event from the next ones.
        if (!ok) ++failedWrites;
    }
}

// An empty function restores the system clock, since calling an empty one would throw.
void Analytics::SetClock(Clock c) { clock = c ? std::move(c) : Clock(&Analytics::SystemClockMs); }

int64_t Analytics::SystemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Analytics& Analytics::Current() {
    if (current) return *current;
    if (!ownedDefault) ownedDefault = CreateDefault();
    return *ownedDefault;
}

void Analytics::SetCurrent(Analytics* analytics) { current = analytics; }

}  // namespace kit
