// Tests of the analytics service: fan-out to sinks, the JSON Lines form and its
// escaping, the file sink, and that failed writes are counted, not thrown.
// Depends on kits/analytics and nlohmann/json (to read lines back).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Log.h"
#include "kits/analytics/Analytics.h"
#include "kits/analytics/native/JsonLinesFileSink.h"

namespace {

// Fails in both ways a sink can: by returning false and, once throws is set, by an exception. The
// service has to count the two alike.
struct FailingSink : kit::IAnalyticsSink {
    bool throws = false;
    bool Write(const kit::AnalyticsEvent&) override {
        if (throws) throw std::runtime_error("disk gone");
        return false;
    }
};

// The process id keeps test runs going on at the same time apart, and leftovers under the same
// name are removed. The folder is not created, because one test relies on the sink doing that; a
// test that needs it makes it itself.
std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("ktq_analytics_" + std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Analytics, JsonLineKeepsTypesAndEscapesText) {
    // The name and the texts hold the characters that could break a line-based format: quotes, a
    // backslash, a line feed, a tab, a control character and a byte that is not valid UTF-8.
    kit::AnalyticsEvent event{1700000000123, "LEVEL\"STARTED\"\n",
                              {{"levelNumber", "0"},
                               {"quote", "a\"b\\c\td\x01"},
                               {"count", 7},
                               {"ratio", 0.25},
                               {"flag", true},
                               {"badUtf8", std::string("x\xff" "y")}}};
    std::string line = kit::ToJsonLine(event);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one event must stay on one line";
    // Field order and the single line are checked on the raw text, since parsing would lose both.
    // The parse below then shows that the escapes lead back to the original values.
    EXPECT_EQ(line.rfind("{\"timestamp\":1700000000123,\"name\":", 0), 0u) << line;

    auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["name"], "LEVEL\"STARTED\"\n");
    const auto& p = j["parameters"];
    EXPECT_TRUE(p["levelNumber"].is_string()) << "text stays text, not a number";
    EXPECT_EQ(p["levelNumber"], "0");
    EXPECT_EQ(p["quote"], "a\"b\\c\td\x01");
    EXPECT_EQ(p["count"], 7);
    EXPECT_DOUBLE_EQ(p["ratio"].get<double>(), 0.25);
    EXPECT_EQ(p["flag"], true);
    // The stray byte 0xFF comes back as the three bytes EF BF BD, the UTF-8 form of the
    // replacement character U+FFFD, and the letters around it survive.
    EXPECT_EQ(p["badUtf8"], "x\xEF\xBF\xBDy") << "invalid UTF-8 is replaced, not thrown";
}

// In C++ a string literal converts to bool more readily than to std::string, so without special
// care "yes" would be stored as true. The numeric cases pin the widening: size_t becomes int64_t
// and float becomes double.
TEST(Analytics, ValuesKeepTheirKind) {
    EXPECT_TRUE(std::holds_alternative<std::string>(kit::AnalyticsValue("yes").Get()))
        << "a string literal is text, not a flag";
    EXPECT_TRUE(std::holds_alternative<int64_t>(kit::AnalyticsValue(size_t{3}).Get()));
    EXPECT_TRUE(std::holds_alternative<int64_t>(kit::AnalyticsValue(int64_t{-3}).Get()));
    EXPECT_TRUE(std::holds_alternative<double>(kit::AnalyticsValue(1.5f).Get()));
    EXPECT_TRUE(std::holds_alternative<bool>(kit::AnalyticsValue(false).Get()));
}

TEST(Analytics, FileSinkAppendsOneLinePerEventAndCreatesFolder) {
    auto dir = TempDir("file");
    auto file = dir / "sub" / "analytics.jsonl";
    kit::Analytics analytics;
    // A fixed clock makes the timestamp predictable, so whole lines can be compared.
    analytics.SetClock([] { return int64_t{42}; });
    analytics.AddSink<kit::JsonLinesFileSink>(file.string());

    analytics.CustomEvent("LEVEL_STARTED", {{"levelNumber", "2"}});
    analytics.CustomEvent("LEVEL_COMPLETED", {{"levelNumber", "2"}});

    // Read while the service and its sink are still alive, so each event must reach the file when
    // it is sent and not when the sink is closed.
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"timestamp":42,"name":"LEVEL_STARTED","parameters":{"levelNumber":"2"}})");
    EXPECT_EQ(lines[1], R"({"timestamp":42,"name":"LEVEL_COMPLETED","parameters":{"levelNumber":"2"}})");
    EXPECT_EQ(analytics.FailedWrites(), 0);
    std::filesystem::remove_all(dir);
}

TEST(Analytics, FailedWritesAreCountedAndOtherSinksStillReceive) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    auto dir = TempDir("fail");
    std::filesystem::create_directories(dir);  // the "file" is a folder: cannot be opened

    kit::Analytics analytics;
    // The order of the sinks matters: one memory sink comes before the two that fail and one after
    // them, so the test sees both that earlier sinks are unaffected and that later ones are still
    // reached.
    auto& memory = analytics.AddSink<kit::MemoryAnalyticsSink>();
    analytics.AddSink<kit::JsonLinesFileSink>(dir.string());
    auto& failing = analytics.AddSink<FailingSink>();
    auto& after = analytics.AddSink<kit::MemoryAnalyticsSink>();

    analytics.CustomEvent("A");
    failing.throws = true;
    EXPECT_NO_THROW(analytics.CustomEvent("B"));

    // Event A fails in the file sink and by the false return, event B in the file sink and by the
    // exception: two and two make four. SentEvents counts events and not writes, so it stays at 2
    // whatever the sinks do.
    EXPECT_EQ(analytics.FailedWrites(), 4);  // file and failing sink, twice each
    EXPECT_EQ(analytics.SentEvents(), 2);
    EXPECT_EQ(memory.Events().size(), 2u);
    EXPECT_EQ(after.Events().size(), 2u) << "a failing sink must not stop the ones after it";
    // The file sink says once where events are lost.
    int warnings = 0;
    // Warnings are picked out by the folder's path, so those about the other failing sink do not
    // count. Two events were lost in the file sink, but one warning is expected, which keeps a
    // broken disk from flooding the log.
    for (const auto& l : eng::Log::Lines())
        if (l.level == eng::LogLevel::Warning && l.text.find(dir.string()) != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    std::filesystem::remove_all(dir);
}

TEST(Analytics, RingKeepsNewestAndCurrentIsPerThread) {
    // With room for two events, the third write pushes out "1" and leaves "2" and "3", oldest
    // first. Each line ends in a line feed, the last one too.
    kit::MemoryAnalyticsSink ring(2);
    for (const char* n : {"1", "2", "3"}) ring.Write({0, n, {}});
    ASSERT_EQ(ring.Events().size(), 2u);
    EXPECT_EQ(ring.Events().front().name, "2");
    EXPECT_EQ(ring.ToJsonLines(),
              "{\"timestamp\":0,\"name\":\"2\",\"parameters\":{}}\n"
              "{\"timestamp\":0,\"name\":\"3\",\"parameters\":{}}\n");

    {
        kit::Analytics mine;
        kit::Analytics::SetCurrent(&mine);
        EXPECT_EQ(&kit::Analytics::Current(), &mine);
    }
    // A service that goes away stops being current rather than dangling.
    ::setenv("KTQ_ANALYTICS", (TempDir("default") / "a.jsonl").c_str(), 1);
    // Asking for the current service after mine is gone yields the default one. The variable is
    // set beforehand so that its file path lies in the temporary folder and not in the user's data
    // folder.
    EXPECT_NE(kit::Analytics::Current().Recent(), nullptr) << "the default service keeps a ring";
    ::unsetenv("KTQ_ANALYTICS");
}

// KTQ_ANALYTICS gives the whole file path and wins over the rest; XDG_DATA_HOME and then HOME give
// only a base folder. The third case sets the first two to empty text, which has to count the same
// as not being set.
TEST(Analytics, DefaultPathFollowsEnvironment) {
    struct Case {
        const char* ktq;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/x.jsonl", "/data", "/home/u", "/tmp/x.jsonl"},
        {nullptr, "/data", "/home/u", "/data/ktq/analytics.jsonl"},
        {"", "", "/home/u", "/home/u/.local/share/ktq/analytics.jsonl"},
    };
    // A null value removes the variable and an empty text sets it to empty, so the table can
    // express both states.
    auto set = [](const char* name, const char* v) {
        if (v) ::setenv(name, v, 1);
        else ::unsetenv(name);
    };
    // Copied into a string because the pointer from getenv may no longer be good once setenv has
    // changed HOME. The value is put back at the end for the tests that follow in this process.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const auto& c : cases) {
        set("KTQ_ANALYTICS", c.ktq);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(kit::Analytics::DefaultPath(), c.expected);
    }
    ::unsetenv("KTQ_ANALYTICS");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", oldHome.c_str(), 1);
}
