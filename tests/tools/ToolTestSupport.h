// Helpers the tool tests share: paths in the source tree, a per-process scratch
// folder, whole-file reads and writes, and a command run the way the program's
// main runs it (on a thread of its own, with stdout and stderr captured).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/Commands.h"

namespace tooltest {

namespace fs = std::filesystem;

inline std::string Source(const std::string& rel) { return std::string(KTQ_SOURCE_DIR) + "/" + rel; }

// One scratch folder per test process; the tests name their files apart.
inline fs::path TempDir() {
    fs::path d = fs::temp_directory_path() / ("ktq-tools-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Outcome {
    int code;
    std::string err, out;
};

// Runs a command as a start of the program would: on a thread of its own, so the
// game's per-thread static state starts fresh.
inline Outcome RunCommand(int (*command)(const ktq::Args&), const ktq::Args& args) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    int code = -1;
    std::thread([&] { code = command(args); }).join();
    std::string out = testing::internal::GetCapturedStdout();
    return {code, testing::internal::GetCapturedStderr(), out};
}

}  // namespace tooltest
