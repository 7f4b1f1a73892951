// Per-thread log storage: each engine instance runs on one thread, so tests and
// parallel simulations never see each other's lines.
#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace eng {
namespace {
struct LogState {
    std::vector<LogLine> lines;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
    bool echo = true;
    size_t bytes = 0;  // text held in `lines`
};
LogState& State() {
    thread_local LogState s;
    return s;
}
// A long run or a runaway loop must not eat the memory: the newest lines are kept,
// up to a count and a size of text (with what each line costs beside its text);
// past either, the older half goes.
constexpr size_t kMaxLines = 100000;
constexpr size_t kMaxBytes = size_t(4) << 20;
constexpr size_t kLineCost = sizeof(LogLine);

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.lines.size() >= kMaxLines || s.bytes + text.size() + kLineCost > kMaxBytes) {
        size_t drop = s.lines.size() / 2, freed = 0;
        for (size_t i = 0; i < drop; ++i) freed += s.lines[i].text.size() + kLineCost;
        s.lines.erase(s.lines.begin(), s.lines.begin() + long(drop));
        s.bytes -= freed;
    }
    s.lines.push_back({level, std::string(text)});
    s.bytes += text.size() + kLineCost;
    if (s.echo) {
        const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
    }
    const LogLine& line = s.lines.back();
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(line);
}
}  // namespace

namespace Log {
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
const std::vector<LogLine>& Lines() { return State().lines; }
void Clear() {
    State().lines.clear();
    State().bytes = 0;
}
int Count(std::string_view text, LogLevel level) {
    int n = 0;
    for (auto& l : State().lines)
        if (l.level == level && l.text == text) ++n;
    return n;
}
bool Contains(std::string_view text, LogLevel level) { return Count(text, level) > 0; }
int AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextSink, std::move(sink));
    return s.nextSink++;
}
void RemoveSink(int id) {
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) { v.erase(it); return; }
}
void SetEcho(bool on) { State().echo = on; }
}  // namespace Log
}  // namespace eng
