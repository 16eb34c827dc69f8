// The longest completed report, worked out and written from the loan as a
// request hands it over, against the cost of writing its bytes alone. The
// calculation should cost little beyond the write: the ratio is printed at
// the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "loan_state.h"
#include "numbers.h"
#include "report.h"
#include "schedule.h"
#include "temp_dir.h"

namespace {

using namespace drevalon;

// 60150.00 at 0 paying 100.00: 601 regular rows and a final payment row
// 602, the most a report that reaches its totals can hold.
void calculateLongestReport() {
    LoanState s;
    LOAN_VAR(s);
    s.LOAN = NUM_VAL("60150.00");
    s.RATE = NUM_VAL("0");
    s.PMT = NUM_VAL("100.00");
    s.LMONTH = NUM_VAL("");
    s.KYEAR = 2024;
    s.MNTH = 3;
    restartCounters(s);
    writeReport(s);
}

std::string reportBytes;

void Calculation(benchmark::State& state) {
    for (auto _ : state) calculateLongestReport();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reportBytes.size()));
}

// The same bytes to the same file, opened as the report writer opens it,
// in one write.
void Baseline(benchmark::State& state) {
    for (auto _ : state) {
        const int fd = ::open(kReportName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, reportBytes.data(), reportBytes.size()) !=
                          static_cast<ssize_t>(reportBytes.size())) {
            state.SkipWithError("cannot write the report file");
            break;
        }
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reportBytes.size()));
}

// The write's cost swings with whatever else the disk is doing, so each
// runs ten times, interleaved with the other, and the medians are compared.
void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.1)
        ->Repetitions(10)
        ->DisplayAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        });
}
BENCHMARK(Baseline)->Apply(configure);
BENCHMARK(Calculation)->Apply(configure);

// Keeps the median and fastest wall times of each benchmark for the ratio
// printed once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate) continue;
            times[run.aggregate_name][run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // Calculation over baseline for one statistic, 0 when either is missing.
    double ratio(const std::string& statistic) const {
        const auto found = times.find(statistic);
        if (found == times.end()) return 0;
        const auto& t = found->second;
        const auto calculation = t.find("Calculation");
        const auto baseline = t.find("Baseline");
        if (calculation == t.end() || baseline == t.end()) return 0;
        return calculation->second / baseline->second;
    }

  private:
    std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    // Interleaving unless the command line says otherwise: later flags win.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    // Both write "Drevalon.txt" into the same fresh working directory.
    const drevalon::testing::TempWorkDir workDir;
    calculateLongestReport();
    reportBytes = drevalon::testing::readFile(kReportName);
    std::printf("report: %zu bytes in %s\n", reportBytes.size(), workDir.path().c_str());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const double fastest = reporter.ratio("min"); fastest > 0)
        std::printf("fastest runs: calculation/baseline = %.2f\n", fastest);
    if (const double median = reporter.ratio("median"); median > 0)
        std::printf("ratio calculation/baseline = %.2f\n", median);
    return 0;
}
