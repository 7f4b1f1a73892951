// Information, warning and error log of the engine.
// Lines go to stderr (unless muted) and to every sink; the last lines are kept
// per thread so that tests can read what the game wrote (the newest 100,000 or
// 4 MiB of text, whichever is less). Depends on nothing.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

// Lines written on this thread since the last Clear(), oldest first.
const std::vector<LogLine>& Lines();
void Clear();
// True when a line of the given level with exactly this text was written.
bool Contains(std::string_view text, LogLevel level = LogLevel::Info);
int Count(std::string_view text, LogLevel level = LogLevel::Info);

// Sinks see every line written on this thread, after it is stored.
using Sink = std::function<void(const LogLine&)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Echo to stderr (on by default; tests and tools may mute it).
void SetEcho(bool on);
}  // namespace Log

}  // namespace eng
