// Analytics service: custom events (a name and parameters) handed to pluggable sinks.
// A sink that fails is counted, never reported to the caller. Natively the default
// service writes JSON Lines to a file (native/JsonLinesFileSink.h); every platform
// keeps the last events in memory, which the browser front end reads.
// Depends on nlohmann/json (for the JSON form of an event).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kit {

// A parameter value: text, integer, floating point or flag. Built implicitly from
// the usual literals ("x" is text, never a flag).
class AnalyticsValue {
public:
    using Storage = std::variant<std::string, int64_t, double, bool>;
    AnalyticsValue() : value(std::string()) {}
    AnalyticsValue(const char* v) : value(std::string(v ? v : "")) {}
    AnalyticsValue(std::string v) : value(std::move(v)) {}
    AnalyticsValue(std::string_view v) : value(std::string(v)) {}
    // Any integer type (int, size_t, int64_t, ...) is kept as a 64-bit integer.
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    AnalyticsValue(T v) : value(static_cast<int64_t>(v)) {}
    AnalyticsValue(float v) : value(double(v)) {}
    AnalyticsValue(double v) : value(v) {}
    AnalyticsValue(bool v) : value(v) {}
    const Storage& Get() const { return value; }
    bool operator==(const AnalyticsValue& other) const { return value == other.value; }

private:
    Storage value;
};

using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

struct AnalyticsEvent {
    int64_t timestampMs = 0;  // wall clock, milliseconds since the Unix epoch
    std::string name;
    AnalyticsParameters parameters;
};

// One line of JSON without the newline:
// {"timestamp":1700000000000,"name":"...","parameters":{"key":value,...}}
// Text is escaped; invalid UTF-8 bytes become U+FFFD; non-finite numbers become null.
std::string ToJsonLine(const AnalyticsEvent& event);

// Where events go. Write answers false when the event could not be kept; it must
// not throw.
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual bool Write(const AnalyticsEvent& event) = 0;
};

// Keeps events in memory: all of them, or with a capacity the newest `capacity`
// (a ring: the oldest is dropped first). Tests read it; the browser front end reads
// the service's recent ring.
class MemoryAnalyticsSink : public IAnalyticsSink {
public:
    explicit MemoryAnalyticsSink(size_t capacity = 0) : capacity(capacity) {}
    bool Write(const AnalyticsEvent& event) override;
    const std::deque<AnalyticsEvent>& Events() const { return events; }
    // Events as JSON Lines (one per line, each ending with '\n'), oldest first.
    std::string ToJsonLines() const;
    void Clear() { events.clear(); }

private:
    size_t capacity;
    std::deque<AnalyticsEvent> events;
};

class Analytics {
public:
    using Clock = std::function<int64_t()>;  // milliseconds since the Unix epoch

    Analytics();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // The platform's default service: a ring of the last 256 events (Recent()) and,
    // natively, the JSON Lines file at DefaultPath().
    static std::unique_ptr<Analytics> CreateDefault();
    // $KTQ_ANALYTICS, else $XDG_DATA_HOME/ktq/analytics.jsonl, else
    // ~/.local/share/ktq/analytics.jsonl; empty where there is no file (browser).
    static std::string DefaultPath();

    // Sinks receive every later event in the order they were added. The service owns them.
    template <class Sink, class... Args>
    Sink& AddSink(Args&&... args) {
        auto sink = std::make_unique<Sink>(std::forward<Args>(args)...);
        Sink& ref = *sink;
        sinks.push_back(std::move(sink));
        return ref;
    }
    void AddSink(std::unique_ptr<IAnalyticsSink> sink);

    // Sends a custom event, stamped with the clock, to every sink. Returns nothing:
    // a sink that fails (answers false or throws) is counted in FailedWrites().
    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters = {});

    int SentEvents() const { return sent; }
    int FailedWrites() const { return failedWrites; }

    // The ring of recent events that the front end reads; null unless the service
    // was made by CreateDefault() or SetRecent() was called.
    const MemoryAnalyticsSink* Recent() const { return recent; }
    void SetRecent(MemoryAnalyticsSink* ring) { recent = ring; }

    void SetClock(Clock clock);
    static int64_t SystemClockMs();

    // The service of this thread. When none was set, CreateDefault() is made on first
    // use and owned by the thread. The caller keeps ownership of what it sets.
    static Analytics& Current();
    static void SetCurrent(Analytics* analytics);

private:
    std::vector<std::unique_ptr<IAnalyticsSink>> sinks;
    MemoryAnalyticsSink* recent = nullptr;
    Clock clock;
    int sent = 0;
    int failedWrites = 0;
};

// Adds the platform's own sinks (natively the JSON Lines file); defined per platform.
void AddPlatformAnalyticsSinks(Analytics& analytics);

}  // namespace kit
