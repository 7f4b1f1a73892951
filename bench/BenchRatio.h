// Benchmark main with ratios: each benchmark named "X/subject" is reported as a
// ratio to "X/baseline" measured in the same run, next to its goal.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchratio {

inline std::map<std::string, double>& Goals() {
    static std::map<std::string, double> g;
    return g;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatios against the baseline of the same run:\n");
        for (auto& [name, t] : times) {
            auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            std::string group = name.substr(0, slash), kind = name.substr(slash + 1);
            if (kind.rfind("baseline", 0) == 0) continue;
            auto base = times.find(group + "/baseline");
            if (base == times.end() || base->second <= 0) continue;
            double ratio = t / base->second;
            auto goal = Goals().find(group);
            if (goal != Goals().end())
                std::printf("  %-28s %6.2fx  (goal: within %.1fx) %s\n", name.c_str(), ratio, goal->second,
                            ratio <= goal->second ? "ok" : "MISSED");
            else
                std::printf("  %-28s %6.2fx\n", name.c_str(), ratio);
        }
    }

private:
    std::map<std::string, double> times;
};

// Prints the table as usual and keeps, per benchmark name (with "/<args>" when it
// has arguments), its median time (its only time when it has no repetitions), in
// the benchmark's unit, for ratios that a benchmark's own main prints.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                medians[run.run_name.function_name +
                        (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime();
    }
    // The median of `name`, or 0 when it did not run.
    double Median(const std::string& name) const {
        auto it = medians.find(name);
        return it == medians.end() ? 0 : it->second;
    }
    std::map<std::string, double> medians;
};

inline int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The common main of a benchmark program: reads the library's arguments, runs
// the benchmarks under `reporter` and shuts the library down. False when an
// argument is not the library's (the program then exits 1).
inline bool RunAll(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

}  // namespace benchratio

#define BENCH_RATIO_MAIN() \
    int main(int argc, char** argv) { return benchratio::Main(argc, argv); }
